// Every operation that writes to the board, in one table: the crash matrix
// (crash_matrix_test.cpp) and the disk-full and read-only runs on a small
// real file system (disk_full_test.cpp) both go through it.
//
// A row runs one command as the program runs it, on the standard board
// (reliability_board.h): `setup` changes the board for the row and puts the
// program where the command starts (CONFIG.DAT read, DIRS.DAT open, an area
// entered, a description looked up ...); `run` is the command itself.  The
// rows name every file the command may change; every other file of the
// board must come out of any failure or crash byte for byte as it was.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kav::reliability {

struct WriteOperation {
  std::string name;
  // Board changes for this row (through std::filesystem, below `driveC`),
  // then the program state the command starts from.  Runs before faults
  // are armed, so the files it opens are watched by the fault file system.
  std::function<void(const std::string& driveC)> setup;
  // The command.  Returns what its result tells the operator of a failure
  // (empty when the result reports none, or when the command reports
  // through a pending failure or by ending the program).
  std::function<std::string()> run;
  // The files it may change, relative to drive C ("WWIV/DATA/DIRS.DAT").
  // A file that does not exist before or after counts as a version too.
  std::vector<std::string> changes;
  // Temporary files it may leave behind when the process is killed,
  // relative to drive C; never read as data afterwards.
  std::vector<std::string> temporaries;
  // The data directory lies on another file system than the main directory
  // (the crash matrix then makes every rename between directories fail as
  // across devices).
  bool acrossFileSystems = false;
};

// The table.  See write_operations.cpp for how a new command plugs in.
const std::vector<WriteOperation>& writeOperations();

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

// Runs `op.setup` after forgetting what an earlier command left in the
// file level (tags).
void setUpCommand(const WriteOperation& op, const std::string& driveC);

// Runs `op.run` and collects its outcome; the pending failure, if any, is
// taken (no longer pending).
Outcome runCommand(const WriteOperation& op);

}  // namespace kav::reliability
