// Moving, sorting and searching with kav on a real terminal (tmux) on the
// demo board: the screen read back at each step, the board's files at the
// end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/support/demo_board_terminal.h"

namespace kav::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int cyan = 6;

std::uint32_t countOf(const std::string& list) {
  std::uint32_t n = 0;
  for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<std::uint8_t>(list.at(140 + i));
  return n;
}

class MovesTerminalTest : public DemoBoardTerminalTest {
 protected:
  // The list window's row `row` (1 to 5): screen row 3 + row, columns 4 on.
  static std::string listRow(TmuxSession& t, int row, int width) { return t.capture().text(3 + row, 4, width); }
  // The row of the file list that carries the highlight, 0 for none.
  static int highlightedRow(TmuxSession& t) {
    const CapturedScreen s = t.capture();
    for (int row = 1; row <= 5; ++row)
      if (s.cell(3 + row, 4).bg == cyan) return row;
    return 0;
  }
  // m, then the second area of the destination list.
  static void moveToTheSecondArea(TmuxSession& t) {
    t.sendKeys({"m"});
    ASSERT_TRUE(t.waitForText("[ Destination ]")) << t.screenText();
    t.sendKeys({"Down"});
    ASSERT_TRUE(t.waitFor([&] { return t.capture().cell(13, 29).bg == cyan; })) << t.screenText();
    t.sendKeys({"Enter"});
  }
  // From the first area's file level to the second area's, on its last
  // entry: KAV.ZIP, moved there.
  static void toTheEndOfTheSecondArea(TmuxSession& t) {
    ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
    t.sendKeys({"Down", "f"});
    ASSERT_TRUE(t.waitForText("[ File Listing: Utilities & Tools #1, 41 Records ]")) << t.screenText();
    t.sendKeys({"End"});
    ASSERT_TRUE(t.waitFor([&] { return listRow(t, highlightedRow(t), 18) == "   41 KAV     .ZIP"; })) << t.screenText();
  }
};

TEST_F(MovesTerminalTest, MoveAFileWithItsDescriptionThenSortTheArea) {
  TmuxSession t(kavOnBoard());
  enterSysopsCorner(t);

  // KAV.ZIP, which has a long description, to the second area.
  t.sendKeys({"m"});
  ASSERT_TRUE(t.waitForText("[ Destination ]")) << t.screenText();
  EXPECT_EQ(t.capture().text(12, 29, 19), "  0  Sysop's Corner");
  EXPECT_EQ(t.capture().cell(12, 29).bg, cyan);
  t.sendKeys({"Down"});
  ASSERT_TRUE(t.waitFor([&] { return t.capture().cell(13, 29).bg == cyan; })) << t.screenText();
  t.sendKeys({"Enter"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 3 Records ]")) << t.screenText();
  EXPECT_EQ(t.screenText().find("Destination"), std::string::npos) << t.screenText();
  EXPECT_EQ(listRow(t, 1, 18), "    1 WWIV422 .ZIP");

  // Sort what is left by name.
  t.sendKeys({"o"});
  ASSERT_TRUE(t.waitForText("Sort by [D]ate or [A]lphabetically?")) << t.screenText();
  t.sendKeys({"Escape"});  // passed over: the question stays
  // A key right after Esc would make it an Alt key: let the terminal layer
  // take the Esc alone first.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  t.sendKeys({"a"});
  ASSERT_TRUE(t.waitFor([&] { return listRow(t, 1, 18) == "    1 NODELIST.TXT"; })) << t.screenText();
  EXPECT_EQ(listRow(t, 2, 18), "    2 RULES   .TXT");
  EXPECT_EQ(listRow(t, 3, 18), "    3 WWIV422 .ZIP");
  EXPECT_EQ(t.screenText().find("Sort by"), std::string::npos) << t.screenText();

  // The moved entry is the last one of the other area, with its long
  // description.
  t.sendKeys({"Escape"});
  toTheEndOfTheSecondArea(t);
  EXPECT_EQ(t.capture().text(20, 70, 3), "Yes");
  leaveFromTheFileLevel(t);

  const std::string utils = fileBytes(board() + "/DATA/UTILS.DIR");
  EXPECT_EQ(countOf(utils), 41u);
  EXPECT_EQ(utils.substr(41 * 146, 12), "KAV     .ZIP");
  EXPECT_NE(fileBytes(board() + "/DATA/UTILS.EXT").find("Maintains DIRS.DAT"), std::string::npos);
  EXPECT_EQ(fileBytes(board() + "/DATA/SYSOP.EXT").find("Maintains DIRS.DAT"), std::string::npos);
  EXPECT_TRUE(fs::exists(board() + "/C/FILES/UTILS/KAV.ZIP"));
  EXPECT_FALSE(fs::exists(board() + "/C/FILES/SYSOP/KAV.ZIP"));
  EXPECT_EQ(countOf(fileBytes(board() + "/DATA/SYSOP.DIR")), 3u);
}

// The first area's list as the board's later releases write it, 144 bytes a
// record: KAV.ZIP goes to the second area's 146-byte list with m and comes
// back with Alt-M, byte for byte but the actual date, which it gets back
// filled with its upload date (the board's repair fills an empty one).
TEST_F(MovesTerminalTest, AnEntryMovesFromAListOf144ByteRecordsIntoOneOf146AndBack) {
  const std::string sysopPath = board() + "/DATA/SYSOP.DIR";
  const std::string classic = fileBytes(sysopPath);
  std::string shortList;
  for (std::size_t at = 0; at + 146 <= classic.size(); at += 146) shortList += classic.substr(at, 144);
  std::ofstream(sysopPath, std::ios::binary | std::ios::trunc) << shortList;
  const std::string kav = shortList.substr(144, 144);
  ASSERT_EQ(kav.substr(0, 12), "KAV     .ZIP");

  TmuxSession t(kavOnBoard());
  enterSysopsCorner(t);
  EXPECT_EQ(listRow(t, 2, 18), "    2 WWIV422 .ZIP");
  moveToTheSecondArea(t);
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 3 Records ]")) << t.screenText();
  t.sendKeys({"Escape"});

  // In the second area: the last entry, tagged, goes back.
  toTheEndOfTheSecondArea(t);
  const std::string utils = fileBytes(board() + "/DATA/UTILS.DIR");
  EXPECT_EQ(utils.size(), 42u * 146);
  EXPECT_EQ(utils.substr(41 * 146, 146), kav + std::string(2, '\0'));
  t.sendKeys({"t", "M-m"});
  ASSERT_TRUE(t.waitForText("[ Destination ]")) << t.screenText();
  t.sendKeys({"Enter"});
  ASSERT_TRUE(t.waitForText("1 file moved to Sysop's Corner #0.")) << t.screenText();
  t.sendKeys({"Space"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Utilities & Tools #1, 40 Records ]")) << t.screenText();
  leaveFromTheFileLevel(t);

  const std::string sysop = fileBytes(sysopPath);
  EXPECT_EQ(sysop.size(), 5u * 144);
  std::string dated = kav;
  dated.replace(118, 9, kav.substr(72, 9));  // its upload date, "mm/dd/yy" and a NUL
  EXPECT_EQ(sysop.substr(4 * 144), dated);
  std::string utilsAgain = utils.substr(0, 41 * 146);
  utilsAgain.replace(140, 4, std::string("\x28\0\0\0", 4));  // counting 40 again
  EXPECT_EQ(fileBytes(board() + "/DATA/UTILS.DIR"), utilsAgain);
  EXPECT_TRUE(fs::exists(board() + "/C/FILES/SYSOP/KAV.ZIP"));
}

TEST_F(MovesTerminalTest, SearchDownAndUpOpenTheFileLevelOnTheFoundEntry) {
  TmuxSession t(kavOnBoard());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();

  // Down from the first area goes on at the last one: found by its name in
  // the fifth area.
  t.sendKeys({"s"});
  ASSERT_TRUE(t.waitForText("Choice : ")) << t.screenText();
  t.sendText("gedicht");
  t.sendKeys({"Enter"});
  t.sendKeys({"["});
  ASSERT_TRUE(t.waitForText("[ File Listing: Texte & Märchen #4, 2 Records ]")) << t.screenText();
  ASSERT_TRUE(t.waitFor([&] { return highlightedRow(t) == 2; })) << t.screenText();
  EXPECT_EQ(listRow(t, 2, 18), "    2 GEDICHT .TXT");
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();

  // Up from there, by a piece of the name, from the file level: its [ and ]
  // hand the search to the area level.
  t.sendKeys({"f"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Texte & Märchen #4, 2 Records ]")) << t.screenText();
  t.sendKeys({"s"});
  ASSERT_TRUE(t.waitForText("Choice : ")) << t.screenText();
  t.sendText("schach");
  t.sendKeys({"Enter"});
  t.sendKeys({"]"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Spiele für DOS #3, 25 Records ]")) << t.screenText();
  ASSERT_TRUE(t.waitFor([&] { return highlightedRow(t) == 1; })) << t.screenText();
  EXPECT_EQ(listRow(t, 1, 18), "    1 SCHACH  .ZIP");

  // Not found: said so; the search ran from the area level, which stays,
  // on the area the file level was left in.
  t.sendKeys({"s"});
  ASSERT_TRUE(t.waitForText("Choice : ")) << t.screenText();
  t.sendText("nowhere");
  t.sendKeys({"Enter"});
  t.sendKeys({"["});
  ASSERT_TRUE(t.waitForText("NOWHERE not found!")) << t.screenText();
  t.sendKeys({"Space"});
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  EXPECT_EQ(t.screenText().find("File Listing"), std::string::npos) << t.screenText();
  EXPECT_EQ(t.capture().text(7, 18, 19), "  3  Spiele für DOS");
  EXPECT_EQ(t.capture().cell(7, 18).bg, cyan);
  leave(t);
}

// Utilities & Tools holds a KAV.ZIP of its own: the move asks, N keeps
// everything where it was, Y writes over it.
TEST_F(MovesTerminalTest, AMoveAsksBeforeWritingOverTheDestinationsOwnFile) {
  const std::string theirs = board() + "/C/FILES/UTILS/KAV.ZIP";
  { std::ofstream(theirs, std::ios::binary) << "Utilities' own KAV.ZIP"; }
  const std::string ours = fileBytes(board() + "/C/FILES/SYSOP/KAV.ZIP");
  const std::string sysopList = fileBytes(board() + "/DATA/SYSOP.DIR");
  TmuxSession t(kavOnBoard());
  enterSysopsCorner(t);
  for (const char* answer : {"n", "y"}) {
    moveToTheSecondArea(t);
    ASSERT_TRUE(t.waitForText("KAV.ZIP is in Utilities & Tools already. Overwrite (Y/N)?")) << t.screenText();
    t.sendKeys({answer});
    if (*answer == 'n') {
      ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("Overwrite") == std::string::npos; })) << t.screenText();
      EXPECT_NE(t.screenText().find("[ File Listing: Sysop's Corner #0, 4 Records ]"), std::string::npos);
      EXPECT_EQ(fileBytes(theirs), "Utilities' own KAV.ZIP");
      EXPECT_EQ(fileBytes(board() + "/C/FILES/SYSOP/KAV.ZIP"), ours);
      EXPECT_EQ(fileBytes(board() + "/DATA/SYSOP.DIR"), sysopList);
    }
  }
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 3 Records ]")) << t.screenText();
  leaveFromTheFileLevel(t);
  EXPECT_EQ(fileBytes(theirs), ours);
  EXPECT_FALSE(fs::exists(board() + "/C/FILES/SYSOP/KAV.ZIP"));
  EXPECT_EQ(countOf(fileBytes(board() + "/DATA/UTILS.DIR")), 41u);
}

// Sysop's Corner keeps its files on drive D:, which has no KAV_DRIVE_D:
// the commands say so, and a move moves nothing.
TEST_F(MovesTerminalTest, AnAreaOnAnUnmappedDriveIsToldAndNothingMoves) {
  {
    std::fstream dirs(board() + "/DATA/DIRS.DAT", std::ios::binary | std::ios::in | std::ios::out);
    dirs.seekp(50);
    dirs.write("D:\\FILES\\SYSOP\\", 16);
  }
  const std::string sysopList = fileBytes(board() + "/DATA/SYSOP.DIR");
  TmuxSession t(kavOnBoard());
  enterSysopsCorner(t);
  t.sendKeys({"p"});
  ASSERT_TRUE(t.waitForText("Drive D: is not mapped: set KAV_DRIVE_D")) << t.screenText();
  EXPECT_EQ(t.screenText().find("not physically present"), std::string::npos) << t.screenText();
  t.sendKeys({"Space"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("not mapped") == std::string::npos; })) << t.screenText();
  moveToTheSecondArea(t);
  ASSERT_TRUE(t.waitForText("Drive D: is not mapped: set KAV_DRIVE_D: nothing was moved.")) << t.screenText();
  t.sendKeys({"Space"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 4 Records ]")) << t.screenText();
  leaveFromTheFileLevel(t);
  EXPECT_EQ(fileBytes(board() + "/DATA/SYSOP.DIR"), sysopList);
  EXPECT_EQ(countOf(fileBytes(board() + "/DATA/UTILS.DIR")), 40u);
  EXPECT_TRUE(fs::exists(board() + "/C/FILES/SYSOP/KAV.ZIP"));
}

}  // namespace
}  // namespace kav::e2e
