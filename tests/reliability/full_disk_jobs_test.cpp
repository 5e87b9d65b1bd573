// kav purge and kav import as real processes on a board whose data
// directory lies on a small disk with one page left: the lists too long
// for it are not rewritten, the report says which file and why, the jobs
// go on with what fits and end with status 11, and every board file is
// its old version or its new one.  Once the disk has room again, the same
// command does the rest.
//
// Needs root, to mount a tmpfs; skipped with a message otherwise.
#include <gtest/gtest.h>

#include <memory>

#include "reliability_board.h"
#include "small_disk.h"
#include "support/board_lists.h"
#include "support/maintenance_board.h"
#include "support/program_run.h"
#include "tools/zip_writer.h"

namespace kav::reliability {

using namespace testing;  // the board's bytes

namespace {

class FullDiskJobTest : public BoardListsFixture {
 protected:
  void SetUp() override {
    BoardListsFixture::SetUp();
    makeDirectories("DATA");
    disk_ = SmallDisk::mount(hostPath("DATA"), 256 * 1024, 64, whyNot_);
    if (!disk_) return;
    writeBytes("CONFIG.DAT", configBytes("DATA"));
    makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"}, {"Games", "GAMES", "C:\\FILES\\GAMES\\"}});
    // Uploads' list takes two pages of the disk, Games' one.
    std::vector<data::FileRecord> many;
    for (int i = 1; i <= 40; ++i) {
      many.push_back(entry("UP" + std::to_string(i) + ".ZIP", "Upload", i <= 2 ? data::kDosEraDescribedFlag : 0));
      if (i > 3) writeBytes("../FILES/UP/up" + std::to_string(i) + ".zip", "u");  // 1 to 3 are gone
    }
    writeList("UP", many);
    writeBytes(extFile("UP"),
               extEntryBytes("UP1     .ZIP", "One\r\ntext") + extEntryBytes("UP2     .ZIP", "Two\r\ntext"));
    writeList("GAMES", {entry("G1.ZIP"), entry("G2.ZIP"), entry("G3.ZIP")});
    writeBytes("../FILES/GAMES/g1.zip", "g");
  }
  void TearDown() override {
    disk_.reset();
    BoardListsFixture::TearDown();
  }

  ProgramRun kav(std::vector<std::string> arguments) const {
    ProgramOptions options;
    options.environment = {{"KAV_DRIVE_C", driveC}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}};
    options.arguments = std::move(arguments);
    return runProgram(KAV_PATH, board, options);
  }

  FileTree boardFiles() const { return readTree(driveC, {"WWIV/DATA/FILLER/bytes"}); }

  std::unique_ptr<SmallDisk> disk_;
  std::string whyNot_;
};

TEST_F(FullDiskJobTest, APurgeTellsTheListItCouldNotRewriteAndGoesOnWithTheOthers) {
  if (!disk_) GTEST_SKIP() << whyNot_;
  const FileTree before = boardFiles();
  disk_->fill(SmallDisk::kPage);
  ProgramRun run = kav({"purge"});
  EXPECT_EQ(run.status, 11) << run.standardOutput << run.standardError;
  EXPECT_EQ(run.standardError, "");
  EXPECT_NE(run.standardOutput.find("Uploads #0: not purged -- the list DATA\\UP.DIR stays as it was: The list was not "
                                    "changed: disk write error"),
            std::string::npos)
      << run.standardOutput;
  EXPECT_NE(run.standardOutput.find("Games #1: 2 entries gone"), std::string::npos) << run.standardOutput;
  const FileTree after = boardFiles();
  EXPECT_EQ(differences(before, after), std::vector<std::string>{"WWIV/DATA/GAMES.DIR"});
  EXPECT_EQ(listNames("GAMES"), (std::vector<std::string>{"G1      .ZIP"}));

  disk_->release();
  run = kav({"purge"});
  EXPECT_EQ(run.status, 0) << run.standardOutput;
  EXPECT_EQ(listNames("UP").size(), 37u);
  EXPECT_EQ(readBytes(extFile("UP")), "");
}

TEST_F(FullDiskJobTest, AnImportWhoseListDoesNotFitTakesItsDescriptionsOutAgain) {
  if (!disk_) GTEST_SKIP() << whyNot_;
  writeBytes("../FILES/UP/new.zip", tools::makeZip({{"FILE_ID.DIZ", "New\r\nin two lines"}}));
  const FileTree before = boardFiles();
  disk_->fill(SmallDisk::kPage);
  ProgramRun run = kav({"import", "--area", "0"});
  EXPECT_EQ(run.status, 11) << run.standardOutput << run.standardError;
  EXPECT_EQ(run.standardError,
            "kav import: The list DATA\\UP.DIR was not changed: disk write error (replace DATA\\UP.DIR; from "
            "$0$0$0$0.$0$); the descriptions written to DATA\\UP.EXT were taken out again, so nothing was imported.\n");
  EXPECT_EQ(differences(before, boardFiles()), std::vector<std::string>{});

  disk_->release();
  run = kav({"import", "--area", "0"});
  EXPECT_EQ(run.status, 0) << run.standardOutput << run.standardError;
  EXPECT_EQ(listNames("UP").back(), "NEW     .ZIP");
  EXPECT_EQ(readBytes(extFile("UP")), extEntryBytes("UP1     .ZIP", "One\r\ntext") +
                                          extEntryBytes("UP2     .ZIP", "Two\r\ntext") +
                                          extEntryBytes("NEW     .ZIP", "New\r\nin two lines"));
}

// A board this user may only read (a read-only mount, a backup copy):
// the read-only jobs work as on any board, the others say which lists
// they could not write and end with status 11; none ends the run with a
// runtime error, and no file changes.
TEST_F(FullDiskJobTest, OnABoardThatIsReadOnlyTheJobsReportWhatTheyCouldNotWrite) {
  if (!disk_) GTEST_SKIP() << whyNot_;
  writeBytes("../FILES/UP/new.zip", "a new file");
  writeBytes("../FILES/UP/up4.zip", "a size that changed");
  const FileTree before = boardFiles();
  disk_->readOnlyView(true);
  const struct {
    std::vector<std::string> arguments;
    int status;
  } jobs[] = {
      {{"check"}, 1}, {{"list"}, 0},   {{"list", "--json"}, 0},         {{"purge"}, 11},
      {{"sort"}, 11}, {{"sizes"}, 11}, {{"import", "--area", "0"}, 11},
  };
  for (const auto& job : jobs) {
    const ProgramRun run = kav(job.arguments);
    EXPECT_EQ(run.status, job.status) << job.arguments[0] << ":\n" << run.standardOutput << run.standardError;
    EXPECT_EQ(run.standardError.find("Runtime error"), std::string::npos) << run.standardError;
    EXPECT_EQ(differences(before, boardFiles()), std::vector<std::string>{}) << job.arguments[0];
  }
  disk_->readOnlyView(false);
}

}  // namespace
}  // namespace kav::reliability
