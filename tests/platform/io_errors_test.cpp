/*
 * Checks how an I/O failure is put into words and how it ends the run, with exits caught by
 * runUntilExit so that the test can go on.
 */
#include <gtest/gtest.h>

#include "platform/dos_file.h"
#include "platform/io_errors.h"
#include "support/board_fixture.h"
#include "support/exit_trap.h"

namespace kav::platform {
namespace {

class IoErrorsTest : public testing::BoardFixture {};

TEST_F(IoErrorsTest, AFailureThatEndsTheRunEndsItWithItsNumber) {
  // In the last case the DOS byte 0x84 of the path must appear as the two UTF-8 bytes C3 A4.
  const struct {
    const char* path;
    int code;
    // Only a part of what standard error must contain.
    const char* says;
  } cases[] = {
      {"DATA\\DIRS.DAT", dos::fileNotFound, "Runtime error 2: open DATA\\DIRS.DAT (file not found)"},
      {"F:\\BBS\\DIRS.DAT", dos::pathNotFound, "set KAV_DRIVE_F"},
      {"C:\\\x84.DAT", dos::fileNotFound, "open C:\\\xC3\xA4.DAT"},  // shown in UTF-8
  };
  for (const auto& k : cases) {
    testing::ExitOutcome out = testing::runUntilExit([&] {
      DosFile file;
      // If the file did open, nothing would end the run and the check of out.exited would fail.
      if (!file.reset(k.path, 141)) runtimeError(file.lastFailure());
    });
    EXPECT_TRUE(out.exited) << k.path;
    EXPECT_EQ(out.code, k.code) << k.path;
    EXPECT_NE(out.standardError.find(k.says), std::string::npos) << out.standardError;
  }
}

// What the operator reads for a failure: an unmapped drive names the
// variable, a failure that carries no number never reads "no error".
TEST_F(IoErrorsTest, AFailureIsNeverToldAsNoError) {
  DosFile file;
  EXPECT_FALSE(file.reset("F:\\BBS\\DIRS.DAT", 141));
  EXPECT_EQ(failureReason(file.lastFailure()), "Drive F: is not mapped: set KAV_DRIVE_F");
  EXPECT_EQ(failureReason(IoFailure{}), "reason unknown");
  EXPECT_EQ(failureReason(dos::ok), "reason unknown");
  EXPECT_EQ(failureReason(dos::diskWriteError), "disk write error");
}

TEST_F(IoErrorsTest, ExitHooksRunOnceMostRecentFirst) {
  // The hooks hold a reference to this vector, so it has to outlive them.
  std::vector<int> ran;
  addExitHook([&] { ran.push_back(1); });
  addExitHook([&] { ran.push_back(2); });
  testing::ExitOutcome out = testing::runUntilExit([] { exitProgram(7); });
  EXPECT_EQ(out.code, 7);
  runExitHooks();
  // The hook added last comes first. Running them a second time would have left 2, 1, 2, 1.
  EXPECT_EQ(ran, (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace kav::platform
