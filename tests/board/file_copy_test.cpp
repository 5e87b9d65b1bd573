// Copying a file between area directories: the results the move acts on,
// and that no failure leaves a partial file or touches an older one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "board/file_copy.h"
#include "platform/io_errors.h"
#include "support/board_fixture.h"
#include "support/exit_trap.h"
#include "support/fault_file_system.h"

namespace kav::board {
namespace {

// Copies a 5000-byte file between directories of a scratch board and checks both the returned
// CopyResult and what is left on disk. SetUp lays out the same source, older destination and
// directory link for each test. The tests go from plain results, through chosen faults, to failing
// one file operation after another. Faults are set up inside an inner block, so the
// FaultFileSystem is gone before the files are read back. Rounds in a loop share the disk, so a
// round that could have replaced OUT/OLD.ZIP must be followed by writing it afresh.
class FileCopyTest : public testing::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    for (int i = 0; i < 5000; ++i) content += static_cast<char>('a' + i % 23);
    writeBytes("FILES/A.ZIP", content);
    writeBytes("OUT/OLD.ZIP", "older file");
    std::filesystem::create_directory_symlink(hostPath("FILES"), hostPath("LINKED"));
  }
  std::string content;
};

TEST_F(FileCopyTest, ResultsWithoutFaults) {
  const struct {
    const char* from;
    const char* to;
    CopyResult result;
  } cases[] = {
      {"FILES\\A.ZIP", "OUT\\A.ZIP", CopyResult::copied},
      {"FILES\\A.ZIP", "OUT\\OLD.ZIP", CopyResult::copied},  // an older file is overwritten
      {"FILES\\A.ZIP", "files\\a.zip", CopyResult::sameFile},
      {"FILES\\NONE.ZIP", "files\\none.zip", CopyResult::sameFile},  // decided by the paths alone
      {"FILES\\A.ZIP", "LINKED\\A.ZIP", CopyResult::sameFile},
      {"FILES\\A.ZIP", "C:\\WWIV\\FILES\\A.ZIP", CopyResult::sameFile},
      {"FILES\\NONE.ZIP", "OUT\\NONE.ZIP", CopyResult::sourceNotOpened},
      {"FILES", "OUT\\FILES", CopyResult::sourceNotOpened},  // a directory
      {"FILES\\A.ZIP", "MISSING\\A.ZIP", CopyResult::destinationNotCreated},
      {"FILES\\A.ZIP", "OUT", CopyResult::destinationNotCreated},  // a directory
  };
  for (const auto& c : cases) {
    writeBytes("OUT/OLD.ZIP", "older file");
    std::filesystem::remove(hostPath("OUT/A.ZIP"));
    EXPECT_EQ(copyFile(c.from, c.to), c.result) << c.from << " -> " << c.to;
    EXPECT_EQ(readBytes("FILES/A.ZIP"), content) << c.to;
    if (c.result == CopyResult::copied) {
      EXPECT_EQ(readBytes(std::string(c.to).replace(3, 1, "/")), content);
    }
    EXPECT_FALSE(fileThere("OUT/KAVCOPY.$$$")) << c.to;
  }
  EXPECT_FALSE(fileThere("OUT/NONE.ZIP"));
}

TEST_F(FileCopyTest, FailuresLeaveTheDestinationAsItWas) {
  const struct {
    const char* what;
    CopyResult result;
    std::function<void(testing::FaultFileSystem&)> arm;
  } cases[] = {
      {"source refused", CopyResult::sourceNotOpened,
       [&](testing::FaultFileSystem& f) { f.failOpens(hostPath("FILES/A.ZIP")); }},
      {"temporary file refused", CopyResult::destinationNotCreated,
       [&](testing::FaultFileSystem& f) { f.failOpens(hostPath("OUT/KAVCOPY.$$$")); }},
      {"rename refused", CopyResult::destinationNotCreated, [](testing::FaultFileSystem& f) { f.failRenames(); }},
      {"disk full", CopyResult::shortWrite, [](testing::FaultFileSystem& f) { f.diskFullAfter(3000); }},
      {"first write refused", CopyResult::shortWrite, [](testing::FaultFileSystem& f) { f.failWrite(1); }},
  };
  for (const auto& c : cases) {
    {
      testing::FaultFileSystem faults;
      c.arm(faults);
      EXPECT_EQ(copyFile("FILES\\A.ZIP", "OUT\\OLD.ZIP"), c.result) << c.what;
    }
    EXPECT_EQ(readBytes("OUT/OLD.ZIP"), "older file") << c.what;
    EXPECT_EQ(readBytes("FILES/A.ZIP"), content) << c.what;
    EXPECT_FALSE(fileThere("OUT/KAVCOPY.$$$")) << c.what;
  }
}

// Whichever single operation fails, the copy ends in a result (or, for a
// read error inside the source, the run-time error report), and neither a
// partial file nor the temporary file is left beside the older file.
TEST_F(FileCopyTest, EveryFailingOperationLeavesNoTrace) {
  std::uint64_t count = 0;
  {
    testing::FaultFileSystem faults;
    ASSERT_EQ(copyFile("FILES\\A.ZIP", "OUT\\OLD.ZIP"), CopyResult::copied);
    count = faults.operations();
  }
  bool sawRuntimeError = false;
  for (std::uint64_t k = 1; k <= count; ++k) {
    writeBytes("OUT/OLD.ZIP", "older file");
    CopyResult result = CopyResult::copied;
    testing::ExitOutcome out;
    {
      testing::FaultFileSystem faults;
      faults.failOperation(k);
      // The move ends the run on a source that cannot be read.
      out = testing::runUntilExit([&] {
        IoFailure unread;
        result = copyFile("FILES\\A.ZIP", "OUT\\OLD.ZIP", &unread);
        if (result == CopyResult::readFailed) platform::runtimeError(unread);
      });
    }
    const std::string at = "operation " + std::to_string(k) + " of " + std::to_string(count);
    const std::string old = readBytes("OUT/OLD.ZIP");
    if (out.exited) {
      sawRuntimeError = true;
      EXPECT_NE(out.standardError.find("Runtime error"), std::string::npos) << at;
      EXPECT_EQ(old, "older file") << at;
    } else if (result == CopyResult::copied) {
      EXPECT_EQ(old, content) << at;
    } else {
      EXPECT_EQ(old, "older file") << at;
    }
    EXPECT_EQ(readBytes("FILES/A.ZIP"), content) << at;
    EXPECT_FALSE(fileThere("OUT/KAVCOPY.$$$")) << at;
  }
  EXPECT_TRUE(sawRuntimeError);  // a failing read of the source
}

}  // namespace
}  // namespace kav::board
