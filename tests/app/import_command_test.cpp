// kav import as a real process on a board in a temporary directory: its
// output, its exit status, and the list read back.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "data/bbs_config.h"
#include "platform/file_system.h"
#include "support/board_lists.h"
#include "support/program_run.h"
#include "tools/zip_writer.h"

namespace kav::app {

using namespace testing;  // the board's bytes

namespace {

class ImportCommandTest : public testing::BoardListsFixture {
 protected:
  void SetUp() override {
    BoardListsFixture::SetUp();
    std::string config(data::kConfigRecordSize, '\0');
    config.replace(data::kConfigDataDirOffset, 5, "DATA\\");
    writeBytes(data::kConfigFileName, config);
    makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"}, {"Cdrom", "CD", "D:\\"}});
    writeList("UP", {entry("OLD.ZIP", "old")});
    makeDirectories("../FILES/UP");
  }

  testing::ProgramRun kav(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "import");
    return testing::runProgram(KAV_PATH, board, {.environment = {{"KAV_DRIVE_C", driveC}}, .input = {}, .arguments = arguments});
  }
};

TEST_F(ImportCommandTest, ImportsTheNewFilesAndReportsInJson) {
  writeBytes("../FILES/UP/new.zip", tools::makeZip({{"FILE_ID.DIZ", "New program\r\nsecond line"}}));
  writeBytes("../FILES/UP/a-long-name.zip", "x");
  writeBytes("../FILES/UP/old.zip", "x");

  const testing::ProgramRun run = kav({"--area", "uploads", "--json", "--uploader", "Sysop #1"});
  EXPECT_EQ(run.status, 1) << run.standardError;  // a file was skipped
  const nlohmann::json report = nlohmann::json::parse(run.standardOutput);
  EXPECT_EQ(report["status"], "done");
  ASSERT_EQ(report["imported"].size(), 1u);
  EXPECT_EQ(report["imported"][0]["description"], "New program");
  EXPECT_EQ(report["imported"][0]["uploader"], "Sysop #1");
  ASSERT_EQ(report["skipped"].size(), 1u);
  EXPECT_EQ(report["skipped"][0]["reason"], "noShortName");
  EXPECT_EQ(listNames("UP"), (std::vector<std::string>{"OLD     .ZIP", "NEW     .ZIP"}));
  EXPECT_EQ(readBytes(extFile("UP")), extEntryBytes("NEW     .ZIP", "New program\r\nsecond line"));
}

// An area without a list, on a board whose lists hold 144-byte records,
// gets its first list in that size; an uploader too long for the field is
// cut to leave room for its NUL, and the file's actual date stays empty.
TEST_F(ImportCommandTest, TheFirstListOnABoardOfShortListsGetsCleanShortRecords) {
  constexpr std::size_t kShort = 144;
  std::filesystem::remove(hostPath(listFile("UP")));
  writeBytes(listFile("CD"), headerBytes(1).substr(0, kShort) + entryBytes({.name = "CD      .ZIP"}, "disc").substr(0, kShort));
  writeBytes("../FILES/UP/new.zip", "x");
  const std::string fortyFive = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs";

  const testing::ProgramRun run = kav({"--area", "uploads", "--uploader", fortyFive});
  EXPECT_EQ(run.status, 0) << run.standardError;
  const std::string list = readBytes(listFile("UP"));
  ASSERT_EQ(list.size(), 2 * kShort);
  EXPECT_EQ(u32At(list, 140), 1u);
  EXPECT_EQ(list.substr(kShort, 13), std::string("NEW     .ZIP\0", 13));
  EXPECT_EQ(list.substr(kShort + 81, 46), fortyFive.substr(0, 36) + std::string(10, '\0'));
}

TEST_F(ImportCommandTest, DryRunNamedFilesAndRefusals) {
  writeBytes("../FILES/UP/a.zip", "aaa");
  writeBytes("../FILES/UP/b.zip", "b");
  const std::string before = readBytes(listFile("UP"));

  testing::ProgramRun run = kav({"--area", "0", "--dry-run", "a.zip"});
  EXPECT_EQ(run.status, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, "Would import a.zip as A       .ZIP, 3 bytes; no description: it is not an archive that can be read\nUploads #0: 1 file would be imported.\n");
  EXPECT_EQ(readBytes(listFile("UP")), before);

  run = kav({});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.standardError.find("--area"), std::string::npos) << run.standardError;

  run = kav({"--area", "Cdrom"});
  EXPECT_EQ(run.status, 11);
  EXPECT_NE(run.standardError.find("KAV_DRIVE_D"), std::string::npos) << run.standardError;
}

TEST_F(ImportCommandTest, AnImportWhileAnotherKavRewritesWaitsThenChangesNothingAndSaysSo) {
  writeBytes("../FILES/UP/new.zip", tools::makeZip({{"FILE_ID.DIZ", "New program\r\nsecond line"}}));
  const std::string before = readBytes(listFile("UP"));
  std::unique_ptr<platform::HeldLock> screens;  // the operator's kav, in the middle of a rewrite
  ASSERT_EQ(platform::posixFileSystem().lockDirectory(hostPath("DATA"), screens), dos::ok);
  testing::ProgramRun run = kav({"--area", "0"});
  EXPECT_EQ(run.status, 11);
  EXPECT_NE(run.standardError.find("another kav is rewriting the board's files; try again"), std::string::npos)
      << run.standardError;
  EXPECT_EQ(readBytes(listFile("UP")), before);
  EXPECT_FALSE(fileThere(extFile("UP")));

  screens.reset();
  run = kav({"--area", "0"});
  EXPECT_EQ(run.status, 0) << run.standardError;
  EXPECT_EQ(listNames("UP"), (std::vector<std::string>{"OLD     .ZIP", "NEW     .ZIP"}));
}

}  // namespace
}  // namespace kav::app
