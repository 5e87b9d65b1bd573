// Running one of the programs as a real process, for tests.
//
//   ProgramRun run = runProgram(KAV_PATH, board, {.environment = {{"KAV_DRIVE_C", driveC}}});
//   EXPECT_EQ(run.status, 1); EXPECT_EQ(run.standardOutput, "...");
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kav::testing {

struct ProgramRun {
  int status = -1;  // exit status; -1 when the process did not exit normally
  int signal = 0;   // the signal that ended it, if one did
  std::string standardOutput;
  std::string standardError;
};

struct ProgramOptions {
  // Added to the test's environment; an empty value unsets the variable.
  std::vector<std::pair<std::string, std::string>> environment = {};
  std::string input = {};                   // standard input
  std::vector<std::string> arguments = {};  // after the program's own name
  int quietSeconds = 30;                    // a program silent on both outputs this long is taken as hung
  // Standard descriptors (0, 1, 2) the program starts with closed, as a
  // crontab line with '>&-' starts it; what it writes there is lost.
  std::vector<int> closedDescriptors = {};
};

// Runs `program` in `directory`, without arguments unless the options give
// some.  A program that writes nothing for options.quietSeconds is killed.
ProgramRun runProgram(const std::string& program, const std::string& directory, const ProgramOptions& options = {});

}  // namespace kav::testing
