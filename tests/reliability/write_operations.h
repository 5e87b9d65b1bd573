// Every operation that writes to the board, in one table: the crash matrix
// (crash_matrix_test.cpp) and the disk-full and read-only runs on a small
// real file system (disk_full_test.cpp) both go through it.
//
// A row runs one command as the program runs it, on the standard board
// (reliability_board.h): `board` changes the board for the row, `start`
// puts the program where the command starts, `run` is the command itself.  The
// rows name every file the command may change; every other file of the
// board must come out of any failure or crash byte for byte as it was.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "reliability_board.h"

namespace kav::reliability {

struct WriteOperation {
  std::string name;
  // The program state the command starts from: CONFIG.DAT read, DIRS.DAT
  // open, an area entered, a description looked up ...  Runs before faults
  // are armed, so the files it opens are watched by the fault file system.
  std::function<void()> start;
  // The command.  Returns what its result tells the operator of a failure
  // (empty when the result reports none, or when the command reports
  // through a pending failure or by ending the program).
  std::function<std::string()> run;
  // The files it may change, relative to drive C ("WWIV/DATA/DIRS.DAT").
  // A file that does not exist before or after counts as a version too.
  std::vector<std::string> changes;
  // Temporary files it may leave behind when the process is killed,
  // relative to drive C; never read as data afterwards.
  std::vector<std::string> temporaries = {};
  // The data directory lies on another file system than the main directory
  // (the crash matrix then makes every rename between directories fail as
  // across devices).
  bool acrossFileSystems = false;
  // Changes to the standard board for this row (through std::filesystem,
  // below drive C), made before the program starts.
  std::function<void(const std::string& driveC)> board = {};
  // For a command that may rightly stop partly done (a batch that fails
  // between two entries): what a consistent board is after it, as the
  // problems found in the files after it (none: consistent), given the
  // files before it and after a clean run, and whether the process ended
  // in the middle of the command (killed, or ended by a strict failure).
  // The files it may change then need not each be old or new; every other
  // file must still be as it was.
  std::function<std::vector<std::string>(const FileTree& before, const FileTree& clean, const FileTree& after,
                                         bool stoppedHalfway)>
      consistent = {};
  // A command whose work a kill may leave partly done (`consistent` says
  // how): run again after any kill, it gives exactly the new version.
  bool runAgainCompletes = false;
};

// The table.  See write_operations.cpp for how a new command plugs in.
const std::vector<WriteOperation>& writeOperations();

// 0 to the table's size - 1, for parameterised tests over the rows.
std::vector<std::size_t> rowNumbers();
// The row's name as a test name: letters and digits, '_' between words.
std::string testName(const WriteOperation& op);

// The files after a command, against the files before it and after a clean
// run of it.
struct Versions {
  bool allOld = true;  // every file it may change is as before
  bool allNew = true;  // every file it may change is as after a clean run
  bool temporaryLeft = false;
  // A file it may change that is neither, or a file it may not change that
  // changed: one line each, for the test's message.
  std::vector<std::string> problems;
};
Versions compareVersions(const WriteOperation& op, const FileTree& before, const FileTree& clean, const FileTree& after,
                         bool stoppedHalfway = false);

// How a command told of a failure.
struct Outcome {
  bool ended = false;  // the program ended (a strict failure)
  int status = 0;      // its exit status
  // What the operator is told: the runtime error line when the program
  // ended; else the runtime error line the next strict operation would
  // print for a failure left pending; else the result's words.
  std::string told;
  bool failed() const { return ended || !told.empty(); }
};

// Runs `op.start` after forgetting what an earlier command left in the
// file level (tags).
void startCommand(const WriteOperation& op);

// Runs `op.run` and collects its outcome; the pending failure, if any, is
// taken (no longer pending).
Outcome runCommand(const WriteOperation& op);

}  // namespace kav::reliability
