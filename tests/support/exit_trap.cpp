/*
 * Turns an attempt to end the program into a returned value, by throwing from the exit function
 * and catching the throw here.
 */
#include "support/exit_trap.h"

#include <gtest/gtest.h>

#include "platform/io_errors.h"

namespace kav::testing {

ExitOutcome runUntilExit(const std::function<void()>& body) {
  ExitOutcome outcome;
  platform::setExitFunction([](int code) { throw ProgramExit{code}; });
  ::testing::internal::CaptureStderr();
  try {
    body();
  } catch (const ProgramExit& exit) {
    outcome.exited = true;
    outcome.code = exit.code;
  } catch (...) {
    ::testing::internal::GetCapturedStderr();
    // Capture and exit function are both undone before the exception goes on, as gtest allows one
    // stderr capture at a time.
    platform::setExitFunction({});
    throw;
  }
  outcome.standardError = ::testing::internal::GetCapturedStderr();
  platform::setExitFunction({});
  return outcome;
}

}  // namespace kav::testing
