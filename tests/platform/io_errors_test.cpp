/*
 * Makes real file operations fail and checks where each failure goes. A lenient failure is kept as
 * pending, the first one winning, until a strict operation ends the program with it, an existence
 * test discards it or a FailureCatch takes it. The pending failure lives outside the DosFile
 * objects, so the order of calls inside a test matters. runUntilExit turns the end of the program
 * into a result with code and error text, which lets a test go on and look at what the exit hooks
 * did.
 */
#include <gtest/gtest.h>

#include "platform/dos_file.h"
#include "platform/io_errors.h"
#include "support/board_fixture.h"
#include "support/exit_trap.h"

namespace kav::platform {
namespace {

class IoErrorsTest : public testing::BoardFixture {};

TEST_F(IoErrorsTest, LenientFailureStaysPendingUntilTheNextStrictOperation) {
  // One whole record of 141 bytes, so the strict reset below has no reason of its own to fail.
  writeBytes("DIRS.DAT", std::string(141, 'x'));
  DosFile missing;
  EXPECT_FALSE(missing.reset("NONE.DIR", 146, OnError::lenient));
  EXPECT_FALSE(missing.reset("OTHER.DIR", 146, OnError::lenient));  // the first one is kept
  ASSERT_TRUE(ioPending());
  EXPECT_EQ(pendingIoFailure().path, "NONE.DIR");

  std::vector<std::string> order;
  addExitHook([&] { order.push_back("terminal restored"); });
  testing::ExitOutcome out = testing::runUntilExit([&] {
    DosFile list;
    list.reset("DIRS.DAT", 141, OnError::strict);  // would succeed on its own
    order.push_back("went on");
  });
  EXPECT_TRUE(out.exited);
  EXPECT_EQ(out.code, dos::fileNotFound);
  EXPECT_EQ(out.standardError.rfind("Runtime error 2: open NONE.DIR", 0), 0u) << out.standardError;
  // The missing "went on" shows that the strict reset did not return to its caller; the hook's
  // entry shows that the terminal is restored on this way out too.
  EXPECT_EQ(order, std::vector<std::string>{"terminal restored"});
  EXPECT_FALSE(ioPending());
}

TEST_F(IoErrorsTest, ExistenceTestDiscardsThePendingFailure) {
  writeBytes("DIRS.DAT", "");
  DosFile file;
  EXPECT_FALSE(file.reset("NONE.DIR", 146, OnError::lenient));
  EXPECT_FALSE(fileExists("NONE.DIR"));
  // With the failure of NONE.DIR still pending this would end the program, as in the test before,
  // although DIRS.DAT itself opens.
  testing::ExitOutcome out = testing::runUntilExit([&] { file.reset("DIRS.DAT", 141, OnError::strict); });
  EXPECT_FALSE(out.exited);
  EXPECT_TRUE(file.isOpen());
}

TEST_F(IoErrorsTest, ACatchTakesTheWorksFailureAndSetsAnOlderPendingOneAside) {
  DosFile older;
  EXPECT_FALSE(older.reset("OLDER.DIR", 146, OnError::lenient));
  {
    FailureCatch outer(OlderFailure::setAside);
    {
      FailureCatch inner(OlderFailure::setAside);
      EXPECT_FALSE(eraseFile("NONE.DIR", OnError::lenient));
      EXPECT_FALSE(eraseFile("OTHER.DIR", OnError::lenient));  // the first one is kept
      EXPECT_EQ(inner.take().path, "NONE.DIR");
      EXPECT_FALSE(inner.caught());
    }
    // A failure taken from the inner catch is settled and does not travel on to the outer one.
    EXPECT_FALSE(outer.caught());
    EXPECT_FALSE(eraseFile("UNTAKEN.DIR", OnError::lenient));
    EXPECT_EQ(outer.failure().path, "UNTAKEN.DIR");
  }
  ASSERT_TRUE(ioPending());  // the older failure comes first again
  EXPECT_EQ(pendingIoFailure().path, "OLDER.DIR");

  {
    // Here OLDER.DIR counts as the first failure, so the later one of MINE.DIR does not displace
    // it.
    FailureCatch everything(OlderFailure::takenToo);
    EXPECT_FALSE(eraseFile("MINE.DIR", OnError::lenient));
    EXPECT_EQ(everything.take().path, "OLDER.DIR");  // the first failure, whoever's
  }
  EXPECT_FALSE(ioPending());

  FailureCatch caught(OlderFailure::setAside);
  EXPECT_FALSE(eraseFile("GONE.DIR", OnError::lenient));
  EXPECT_FALSE(fileExists("GONE.DIR"));  // discards the work's failure, as anywhere
  EXPECT_FALSE(caught.caught());
  EXPECT_EQ(caught.take().code, dos::ok);
}

TEST_F(IoErrorsTest, StrictFailureEndsTheProgramWithItsNumber) {
  // The text is searched for anywhere in the error output, so a row may give just the part that
  // matters to it. In the last row byte 84, "ä" in the DOS code page, has to come out as the two
  // bytes C3 A4.
  const struct {
    const char* path;
    int code;
    const char* says;
  } cases[] = {
      {"DATA\\DIRS.DAT", dos::fileNotFound, "Runtime error 2: open DATA\\DIRS.DAT (file not found)"},
      {"F:\\BBS\\DIRS.DAT", dos::pathNotFound, "set KAV_DRIVE_F"},
      {"C:\\\x84.DAT", dos::fileNotFound, "open C:\\\xC3\xA4.DAT"},  // shown in UTF-8
  };
  for (const auto& k : cases) {
    testing::ExitOutcome out = testing::runUntilExit([&] {
      DosFile file;
      file.reset(k.path, 141, OnError::strict);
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
  EXPECT_FALSE(file.reset("F:\\BBS\\DIRS.DAT", 141, OnError::lenient));
  EXPECT_EQ(failureReason(pendingIoFailure()), "Drive F: is not mapped: set KAV_DRIVE_F");
  clearPendingIo();
  EXPECT_EQ(failureReason(IoFailure{}), "reason unknown");
  EXPECT_EQ(failureReason(dos::ok), "reason unknown");
  EXPECT_EQ(failureReason(dos::diskWriteError), "disk write error");
}

TEST_F(IoErrorsTest, ExitHooksRunOnceMostRecentFirst) {
  std::vector<int> ran;
  addExitHook([&] { ran.push_back(1); });
  addExitHook([&] { ran.push_back(2); });
  testing::ExitOutcome out = testing::runUntilExit([] { exitProgram(7); });
  EXPECT_EQ(out.code, 7);
  // The exit has already used up the hooks, so this call adds nothing: the list stays 2, 1 and
  // does not become 2, 1, 2, 1.
  runExitHooks();
  EXPECT_EQ(ran, (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace kav::platform
