// Watching the program end, for tests.
//
// runUntilExit(fn) runs fn with the process exit replaced by a throw, and
// tells whether fn ended the program, with which status, and what it wrote
// to standard error (the "Runtime error N: ..." line).  The exit hooks run
// as they would for a real end.
//
//   ExitOutcome out = runUntilExit([&] { frame::openAreaListOrEnd(board); });
//   EXPECT_TRUE(out.exited); EXPECT_EQ(out.code, 1);
#pragma once

#include <functional>
#include <string>

namespace kav::testing {

// Thrown in place of the process exit.
struct ProgramExit {
  int code;
};

struct ExitOutcome {
  bool exited = false;
  int code = 0;
  std::string standardError;
};

ExitOutcome runUntilExit(const std::function<void()>& body);

}  // namespace kav::testing
