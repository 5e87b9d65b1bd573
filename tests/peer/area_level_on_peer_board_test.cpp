// kav's area level on boards the board's own programs made: the area
// editor's saves as the board reads them back, the paths and the board's
// kind as the check shows them, and the changes of the area list kav
// refuses where the board keeps its areas in dirs.json.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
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

// What the error showed, row after row, a key taking each away.
std::string errorShown(e2e::TmuxSession& t) {
  std::string shown;
  for (int row = 0; row < 8; ++row) {
    const std::string screen = t.screenText();
    if (screen.find("[ Error! ]") == std::string::npos) break;
    shown += screen;
    t.sendKeys({"x"});
    t.waitFor([&] { return t.screenText() != screen; });
  }
  return shown;
}

TEST_F(AreaLevelOnPeerBoardTest, AreaListChangesAreRefusedWhereTheBoardKeepsItsAreasInDirsJson) {
  const std::map<std::string, std::string> before = dataFiles();
  ASSERT_EQ(before.count("data/dirs.json"), 1u);
  const std::vector<PeerArea> areas = board.areas();

  e2e::TmuxSession t(screens());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"c"});
  EXPECT_TRUE(t.waitForText("Sysop #0 -- dloads/sysop/")) << "the path as the board stores it\n" << t.screenText();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("[ Check:") == std::string::npos; })) << t.screenText();

  // Edit (e and Enter), add and delete, on the first area and on the last.
  for (const char* key : {"e", "Enter", "a", "d", "Down", "e", "d"}) {
    SCOPED_TRACE(key);
    t.sendKeys({key});
    if (std::string(key) == "Down") continue;
    ASSERT_TRUE(t.waitForText("[ Error! ]")) << t.screenText();
    const std::string shown = errorShown(t);
    EXPECT_NE(shown.find("This board keeps its areas in data\\dirs.json, which kav does"), std::string::npos) << shown;
    EXPECT_NE(shown.find("would be lost. Nothing was"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("(Y/N)?"), std::string::npos) << "refused before anything is asked\n" << shown;
  }
  leaveKav(t);

  EXPECT_EQ(dataFiles(), before);
  EXPECT_EQ(board.areas(), areas);
  EXPECT_EQ(board.files(1).entries, (std::vector<PeerEntry>{{1, "bar.txt", "Bar", {"line one", "line two"}}}));
  expectNothingToRepair(board);

  ProgramRun check = kav({"check"});
  EXPECT_NE(check.standardOutput.find("\nSysop #0 -- dloads/sysop/\n"), std::string::npos) << check.standardOutput;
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
