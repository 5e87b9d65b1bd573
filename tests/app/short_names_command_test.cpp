// kav import --short-names as a real process on a DOS-era board in a
// temporary directory: files with long names renamed to unique 8.3 names,
// listed under them, their long names kept as their descriptions' first
// lines; the disk and the board's files read back byte for byte.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

#include "data/bbs_config.h"
#include "support/board_lists.h"
#include "support/board_writer.h"
#include "support/maintenance_board.h"
#include "support/program_run.h"
#include "tools/zip_writer.h"

namespace kav::app {

using namespace testing;  // the board's bytes

namespace {

class ShortNamesCommandTest : public testing::BoardListsFixture {
 protected:
  void SetUp() override {
    BoardListsFixture::SetUp();
    writeBytes(data::kConfigFileName, configBytes("DATA\\"));
    makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"}, {"Games", "GAMES", "C:\\FILES\\GAMES\\"}});
    // The list holds ~1, another area's list ~2: the new names start at ~3.
    writeList("UP", {entry("THEBES~1.ZIP", "listed before")});
    writeList("GAMES", {entry("THEBES~2.ZIP", "in another area")});
    makeDirectories("../FILES/UP");
    makeDirectories("../FILES/GAMES");
    upDirectory = hostPath("../FILES/UP");
  }

  testing::ProgramRun kav(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "import");
    return testing::runProgram(KAV_PATH, board,
                               {.environment = {{"KAV_DRIVE_C", driveC}}, .input = {}, .arguments = arguments});
  }

  std::set<std::string> filesOnDisk() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(upDirectory)) names.insert(e.path().filename());
    return names;
  }

  std::filesystem::path upDirectory;
};

TEST_F(ShortNamesCommandTest, LongNamesGetUniqueShortOnesOnTheDiskInTheListAndInTheReport) {
  writeBytes("../FILES/UP/The Best Game Ever v2.zip", tools::makeZip({{"FILE_ID.DIZ", "Best game\r\nline two"}}));
  const std::string v3 = tools::makeZip({{"GAME.EXE", "v3"}});
  writeBytes("../FILES/UP/The Best Game Ever v3.zip", v3);
  writeBytes("../FILES/UP/THEBES~4.ZIP", tools::makeZip({{"OTHER.EXE", "a short name already on the disk"}}));

  const testing::ProgramRun run = kav({"--area", "uploads", "--short-names", "--json"});
  EXPECT_EQ(run.status, 0) << run.standardError;
  const nlohmann::json report = nlohmann::json::parse(run.standardOutput);
  EXPECT_EQ(report["status"], "done");
  ASSERT_EQ(report["imported"].size(), 3u);
  EXPECT_EQ(report["imported"][0]["file"], "The Best Game Ever v2.zip");
  EXPECT_EQ(report["imported"][0]["renamedTo"], "THEBES~3.ZIP");
  EXPECT_EQ(report["imported"][1]["file"], "The Best Game Ever v3.zip");
  EXPECT_EQ(report["imported"][1]["renamedTo"], "THEBES~5.ZIP");
  EXPECT_EQ(report["imported"][2]["file"], "THEBES~4.ZIP");
  EXPECT_EQ(report["imported"][2]["renamedTo"], "");

  EXPECT_EQ(filesOnDisk(), (std::set<std::string>{"THEBES~3.ZIP", "THEBES~4.ZIP", "THEBES~5.ZIP"}));
  EXPECT_EQ(readBytes("../FILES/UP/THEBES~5.ZIP"), v3);
  // Appended in the order of the names found.
  EXPECT_EQ(listNames("UP"),
            (std::vector<std::string>{"THEBES~1.ZIP", "THEBES~3.ZIP", "THEBES~5.ZIP", "THEBES~4.ZIP"}));
  const std::vector<data::FileRecord> entries = listEntries("UP");
  EXPECT_EQ(data::fieldText(entries[1].description), "Best game");
  EXPECT_EQ(data::fieldText(entries[2].description), "The Best Game Ever v3.zip");  // no description of its own
  EXPECT_NE(entries[2].mask & 0x8000, 0);
  EXPECT_EQ(entries[3].mask & 0x8000, 0);
  // The DOS-era board keeps the whole text, its first line too, after the long name.
  EXPECT_EQ(readBytes(extFile("UP")),
            extEntryBytes("THEBES~3.ZIP", "The Best Game Ever v2.zip\r\nBest game\r\nline two") +
                extEntryBytes("THEBES~5.ZIP", "The Best Game Ever v3.zip"));

  // The text report logs the mapping.
  writeBytes("../FILES/UP/Another long name.txt", "text");
  const testing::ProgramRun again = kav({"--area", "uploads", "--short-names"});
  EXPECT_EQ(again.status, 0) << again.standardError;
  EXPECT_NE(again.standardOutput.find("Renamed Another long name.txt to ANOTHE~1.TXT"), std::string::npos)
      << again.standardOutput;
}

TEST_F(ShortNamesCommandTest, DryRunAndRefusalsChangeNothing) {
  writeBytes("../FILES/UP/The Best Game Ever v2.zip", "v2");
  writeBytes("../FILES/UP/bad\x01name long.zip", "control byte");
  const std::string listBefore = readBytes(listFile("UP"));
  const std::set<std::string> diskBefore = filesOnDisk();

  const testing::ProgramRun dry = kav({"--area", "uploads", "--short-names", "--dry-run"});
  EXPECT_EQ(dry.status, 1) << dry.standardError;  // the control byte's file is skipped
  EXPECT_NE(dry.standardOutput.find("Would rename The Best Game Ever v2.zip to THEBES~3.ZIP"), std::string::npos)
      << dry.standardOutput;
  EXPECT_EQ(filesOnDisk(), diskBefore);
  EXPECT_EQ(readBytes(listFile("UP")), listBefore);
  EXPECT_FALSE(std::filesystem::exists(hostPath(extFile("UP"))));

  // Without the option long names stay skipped, as they always were.
  const testing::ProgramRun plain = kav({"--area", "uploads", "--json"});
  EXPECT_EQ(plain.status, 1) << plain.standardError;
  const nlohmann::json report = nlohmann::json::parse(plain.standardOutput);
  EXPECT_EQ(report["status"], "nothingNew");
  ASSERT_EQ(report["skipped"].size(), 2u);
  for (const auto& s : report["skipped"]) EXPECT_EQ(s["reason"], "noShortName");
  EXPECT_EQ(filesOnDisk(), diskBefore);

  // With it, the name holding a control byte is refused, and named so.
  const testing::ProgramRun real = kav({"--area", "uploads", "--short-names", "--json"});
  const nlohmann::json done = nlohmann::json::parse(real.standardOutput);
  ASSERT_EQ(done["skipped"].size(), 1u);
  EXPECT_NE(done["skipped"][0]["why"].get<std::string>().find("control character 1"), std::string::npos);
  EXPECT_EQ(filesOnDisk(), (std::set<std::string>{"THEBES~3.ZIP", "bad\x01name long.zip"}));
}

}  // namespace
}  // namespace kav::app
