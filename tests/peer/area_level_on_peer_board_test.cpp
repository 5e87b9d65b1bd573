// kav's area level on boards the board's own programs made: the area
// editor's saves, the areas added and deleted, as the board reads them
// back, where it keeps its areas in dirs.json and where it reads DIRS.DAT,
// and the board's kind as the check shows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/support/tmux_session.h"
#include "kav_on_peer.h"
#include "support/peer_board.h"

namespace kav::testing {
namespace {

namespace fs = std::filesystem;

class AreaLevelOnPeerBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board.addFile(0, "readme.txt", "read me\n", "A readme");
    board.addFile(1, "bar.txt", "bar", "Bar", {.ext = "line one\nline two"});
  }

  ProgramRun kav(std::vector<std::string> arguments) const { return kavJob(board, std::move(arguments)); }
  e2e::TmuxOptions screens() const { return kavScreens(board); }

  // Every file of the data directory and its bytes.
  std::map<std::string, std::string> dataFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& file : fs::recursive_directory_iterator(board.path("data")))
      if (file.is_regular_file()) {
        const std::string relative = fs::relative(file.path(), board.directory()).string();
        files[relative] = board.bytes(relative);
      }
    return files;
  }

  PeerBoard board{PeerBoard::Config::withConfigDat};
};

// The board's area list as it keeps it, and the area's object in it.
nlohmann::ordered_json dirsJson(const PeerBoard& board) {
  return nlohmann::ordered_json::parse(board.bytes("data/dirs.json"));
}

// The names, file names and paths of dirs.dat's records, and whether any
// record has a DSL, age or DAR (the board writes them 0 from dirs.json).
struct DatArea {
  std::string name, fileName, path;
  bool numbers = false;
  bool operator==(const DatArea&) const = default;
};
void PrintTo(const DatArea& a, std::ostream* out) {
  *out << '{' << a.name << ", " << a.fileName << ", " << a.path << (a.numbers ? ", numbers" : "") << '}';
}
std::vector<DatArea> dirsDat(const PeerBoard& board) {
  const std::string bytes = board.bytes("data/dirs.dat");
  std::vector<DatArea> areas;
  const auto text = [&](std::size_t at, std::size_t size) {
    const std::string field = bytes.substr(at, size);
    return field.substr(0, field.find('\0'));
  };
  for (std::size_t at = 0; at + 141 <= bytes.size(); at += 141) {
    const bool numbers = bytes[at + 131] != 0 || bytes[at + 132] != 0 || bytes[at + 133] != 0 || bytes[at + 134] != 0;
    areas.push_back({text(at, 41), text(at + 41, 9), text(at + 50, 81), numbers});
  }
  return areas;
}

// The board's copies of dirs.json, kept before each save.
int dirsJsonBackups(const PeerBoard& board) {
  int count = 0;
  for (const auto& file : fs::directory_iterator(board.path("data")))
    count += file.path().filename().string().starts_with("dirs.json.backup.") ? 1 : 0;
  return count;
}

TEST_F(AreaLevelOnPeerBoardTest, AnAreaEditedOnTheScreensIsTheBoardsAreaWithItsAccessTextAndEveryFieldKept) {
  // A field kav does not know, and a file echo, as later releases keep them.
  nlohmann::ordered_json before = dirsJson(board);
  before["dirs"][0]["area_tags"] = {{{"area_tag", "WWIVFILES"}, {"net_uuid", "5f1d2c9e"}}};
  before["dirs"][0]["later_release"] = {{"kept", true}};
  { std::ofstream(board.path("data/dirs.json"), std::ios::binary | std::ios::trunc) << before.dump(4); }

  e2e::TmuxSession t(screens());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  // The panel: the access text and the conferences, no DSL, age or DAR.
  ASSERT_TRUE(t.waitForText("user.dsl >= 100")) << t.screenText();
  EXPECT_NE(t.screenText().find("ACS"), std::string::npos) << t.screenText();
  EXPECT_NE(t.screenText().find("Conf"), std::string::npos) << t.screenText();
  EXPECT_EQ(t.screenText().find("DSL"), std::string::npos) << t.screenText();
  t.sendKeys({"c"});
  EXPECT_TRUE(t.waitForText("Sysop #0 -- dloads/sysop/")) << "the path as the board stores it\n" << t.screenText();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("[ Check:") == std::string::npos; })) << t.screenText();
  t.sendKeys({"e"});
  t.sendText("Sysop Corner");
  t.sendKeys({"Tab", "Tab", "Tab"});
  t.sendText("user.dsl >= 90");
  t.sendKeys({"Tab"});
  t.sendText("a");
  t.sendKeys({"PgDn"});
  ASSERT_TRUE(t.waitForText("0  Sysop Corner")) << t.screenText();
  EXPECT_TRUE(t.waitForText("user.dsl >= 90")) << t.screenText();
  leaveKav(t);

  EXPECT_EQ(board.areas(), (std::vector<PeerArea>{{0, "SYSOP", "Sysop Corner", "dloads/sysop/"},
                                                  {1, "misc", "Miscellaneous", "dloads/misc/"}}));
  nlohmann::ordered_json expected = before;
  expected["dirs"][0]["name"] = "Sysop Corner";
  expected["dirs"][0]["acs"] = "user.dsl >= 90";
  expected["dirs"][0]["conf"] = "A";
  EXPECT_EQ(board.bytes("data/dirs.json"), expected.dump(4)) << "every other key and value as it was";
  EXPECT_EQ(dirsDat(board), (std::vector<DatArea>{{"Sysop Corner", "SYSOP", "dloads/sysop/"},
                                                  {"Miscellaneous", "misc", "dloads/misc/"}}));
  EXPECT_EQ(dirsJsonBackups(board), 1);
  EXPECT_EQ(board.files(0).entries, (std::vector<PeerEntry>{{1, "readme.txt", "A readme", {}}}));
  expectNothingToRepair(board);

  ProgramRun check = kav({"check"});
  EXPECT_NE(check.standardOutput.find("\nSysop Corner #0 -- dloads/sysop/\n"), std::string::npos)
      << check.standardOutput;
}

TEST_F(AreaLevelOnPeerBoardTest, AnAreaDeletedOnTheScreensLeavesTheBoardsAreaListWithItsListsGone) {
  e2e::TmuxSession t(screens());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"Down", "d"});
  ASSERT_TRUE(t.waitForText("Delete This File Area (Y/N)?")) << t.screenText();
  t.sendKeys({"y"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("Miscellaneous") == std::string::npos; })) << t.screenText();
  leaveKav(t);

  EXPECT_EQ(board.areas(), (std::vector<PeerArea>{{0, "SYSOP", "Sysop", "dloads/sysop/"}}));
  EXPECT_EQ(dirsDat(board), (std::vector<DatArea>{{"Sysop", "SYSOP", "dloads/sysop/"}}));
  EXPECT_FALSE(fs::exists(board.path("data/misc.dir")));
  EXPECT_FALSE(fs::exists(board.path("data/misc.ext")));
  EXPECT_EQ(board.files(0).entries, (std::vector<PeerEntry>{{1, "readme.txt", "A readme", {}}}));
  expectNothingToRepair(board);
}

TEST_F(AreaLevelOnPeerBoardTest, AnAreaAddedOnTheScreensIsInTheBoardsAreaListWithTheKeysTheBoardGivesOne) {
  e2e::TmuxSession t(screens());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"Down", "a"});
  ASSERT_TRUE(t.waitForText("Insert New File Area (Y/N)?")) << t.screenText();
  t.sendKeys({"y"});
  ASSERT_TRUE(t.waitForText("2  NEW")) << t.screenText();
  t.sendKeys({"Escape"});  // the editor the new area opens in
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("user.dsl >= 10") != std::string::npos; })) << t.screenText();
  leaveKav(t);

  EXPECT_EQ(board.areas(), (std::vector<PeerArea>{{0, "SYSOP", "Sysop", "dloads/sysop/"},
                                                  {1, "misc", "Miscellaneous", "dloads/misc/"},
                                                  {2, "NEW", "NEW", "dloads/"}}));
  const nlohmann::ordered_json added = dirsJson(board)["dirs"][2];
  EXPECT_EQ(added.dump(), R"({"name":"NEW","filename":"NEW","path":"dloads/","acs":"user.dsl >= 10",)"
                          R"("maxfiles":499,"mask":0,"area_tags":[],"conf":""})");
  EXPECT_EQ(dirsDat(board).back(), (DatArea{"NEW", "NEW", "dloads/"}));
  EXPECT_EQ(board.files(1).entries, (std::vector<PeerEntry>{{1, "bar.txt", "Bar", {"line one", "line two"}}}));
}

// The board's limit of areas, from its config.json.
TEST_F(AreaLevelOnPeerBoardTest, AnAreaMoreThanTheBoardTakesIsRefused) {
  nlohmann::ordered_json config = nlohmann::ordered_json::parse(board.bytes("config.json"));
  config["config"]["max_dirs"] = 2;
  { std::ofstream(board.path("config.json"), std::ios::binary | std::ios::trunc) << config.dump(4); }
  const std::map<std::string, std::string> before = dataFiles();
  e2e::TmuxSession t(screens());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"a"});
  EXPECT_TRUE(t.waitForText("2 file areas max!")) << t.screenText();
  t.sendKeys({"x"});
  leaveKav(t);
  EXPECT_EQ(dataFiles(), before);
}

// A board of the 5.x releases that reads DIRS.DAT (before dirs.json came,
// or without it): the area editor's saves are the board's areas.
TEST_F(AreaLevelOnPeerBoardTest, AnAreaEditedOnABoardThatReadsDirsDatKeepsItsPathAndTheCaseTyped) {
  fs::remove(board.path("data/dirs.json"));
  fs::create_directory(board.path("dloads/Misc2"));
  fs::copy_file(board.path("dloads/misc/bar.txt"), board.path("dloads/Misc2/bar.txt"));

  e2e::TmuxSession t(screens());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"e"});
  t.sendText("Sysop Corner");
  t.sendKeys({"PgDn"});
  ASSERT_TRUE(t.waitForText("0  Sysop Corner")) << t.screenText();
  t.sendKeys({"Down", "e", "Tab", "Tab"});
  t.sendText("dloads/Misc2");
  t.sendKeys({"PgDn"});
  ASSERT_TRUE(t.waitForText("dloads/Misc2/")) << "the panel shows the path saved\n" << t.screenText();
  leaveKav(t);

  EXPECT_EQ(board.areas(), (std::vector<PeerArea>{{0, "SYSOP", "Sysop Corner", "dloads/sysop/"},
                                                  {1, "misc", "Miscellaneous", "dloads/Misc2/"}}));
  EXPECT_EQ(board.files(0).entries, (std::vector<PeerEntry>{{1, "readme.txt", "A readme", {}}}));
  EXPECT_EQ(board.files(1).entries, (std::vector<PeerEntry>{{1, "bar.txt", "Bar", {"line one", "line two"}}}));
  PeerFixReport fix = board.fixDryRun();
  EXPECT_EQ(fix.findings, std::vector<std::string>{}) << fix.output;
  EXPECT_NE(fix.output.find("Reading Legacy Dirs"), std::string::npos) << "the board read DIRS.DAT\n" << fix.output;
}

// The check tells the board's kind each time it opens, from the files as
// they are then: here bar.txt gains the DOS-era mark beside the board's
// (8800h) between two openings.
TEST_F(AreaLevelOnPeerBoardTest, TheBoardCheckTellsTheBoardAsItIsEachTimeItOpens) {
  const std::string mixedMark = "but 1 described entry is marked 8000h";
  e2e::TmuxSession t(screens());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"c"});
  ASSERT_TRUE(t.waitForText("Board: WWIV 5.x, told by config.json and data\\dirs.json.")) << t.screenText();
  EXPECT_EQ(t.screenText().find(mixedMark), std::string::npos) << t.screenText();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("[ Check:") == std::string::npos; })) << t.screenText();

  std::string list = board.bytes("data/misc.dir");
  list[kPeerRecord + 135] |= static_cast<char>(0x80);
  std::ofstream(board.path("data/misc.dir"), std::ios::binary | std::ios::trunc) << list;

  t.sendKeys({"c"});
  EXPECT_TRUE(t.waitForText(mixedMark)) << t.screenText();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("[ Check:") == std::string::npos; })) << t.screenText();
  leaveKav(t);
}

}  // namespace
}  // namespace kav::testing
