// The file level of kav on a real terminal (tmux) on the demo board: enter
// an area, tag, add (and leave the editor it opens), delete, leave; edit an
// entry and write its description -- the screen read back at each step and
// the board's files at the end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/support/demo_board_terminal.h"
#include "e2e/support/tmux_session.h"

namespace kav::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int blue = 4, cyan = 6, lightGrey = 7;
constexpr std::size_t kRecord = 146;

std::uint32_t u32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes.at(at + static_cast<std::size_t>(i)));
  return v;
}

class FileLevelTerminalTest : public DemoBoardTerminalTest {
 protected:
  TmuxOptions kav() const { return kavOnBoard(); }
  // The list window's row `row` (1 to 5): screen row 3 + row, columns 4 on.
  static std::string listRow(TmuxSession& t, int row, int width) { return t.capture().text(3 + row, 4, width); }
  // Screen text at a panel position (the panel's inside starts at row 13,
  // column 4).
  static std::string panel(TmuxSession& t, int row, int col, int width) {
    return t.capture().text(12 + row, 3 + col, width);
  }
  // The record editor runs: its Name field is not in the panel's colour.
  static bool editing(TmuxSession& t) { return t.capture().cell(14, 14).bg != lightGrey; }
};

TEST_F(FileLevelTerminalTest, EnterTagAddDeleteLeave) {
  const std::string listPath = board() + "/DATA/SYSOP.DIR";
  const std::string before = fileBytes(listPath);
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();

  // Enter the first area: its list, the panel of entry 1, the file level's
  // hint line.
  t.sendKeys({"f"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 4 Records ]")) << t.screenText();
  ASSERT_TRUE(t.waitForText("[ Current File Information ]")) << t.screenText();
  CapturedScreen s = t.capture();
  EXPECT_EQ(s.text(4, 4, 21), "    1 KAV     .ZIP   ");
  EXPECT_EQ(s.cell(4, 4).bg, cyan);
  EXPECT_EQ(s.cell(5, 4).bg, blue);
  EXPECT_EQ(s.text(14, 5, 6), " Name ");
  EXPECT_EQ(s.cell(14, 5).bg, lightGrey);
  EXPECT_EQ(s.text(14, 14, 7), "KAV.ZIP");
  EXPECT_EQ(s.text(25, 5, 13), "Add UnComment");

  // Tag entry 2: the diamond takes its line's first column.
  t.sendKeys({"Down"});
  t.sendKeys({"t"});
  ASSERT_TRUE(t.waitFor([&] { return listRow(t, 2, 1) == "♦"; })) << t.screenText();
  EXPECT_EQ(listRow(t, 2, 21), "♦   2 WWIV422 .ZIP   ");

  // Add after entry 2: the new entry is entry 3 and highlighted; the tag
  // stays on entry 2.
  t.sendKeys({"a"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 5 Records ]")) << t.screenText();
  ASSERT_TRUE(t.waitFor([&] { return listRow(t, 3, 31) == "    3 NEW     .ZIP   New Record"; })) << t.screenText();
  EXPECT_EQ(t.capture().cell(6, 4).bg, cyan);
  EXPECT_EQ(listRow(t, 2, 1), "♦");

  // The record editor opens on it, its Name field being edited; Esc leaves
  // it unsaved.
  ASSERT_TRUE(t.waitFor([&] { return editing(t); })) << t.screenText();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor([&] { return !editing(t); })) << t.screenText();

  // Delete it, keeping nothing on disk to delete.
  t.sendKeys({"d"});
  ASSERT_TRUE(t.waitForText("Remove This File?")) << t.screenText();
  t.sendKeys({"y"});
  ASSERT_TRUE(t.waitForText("Delete NEW.ZIP in DOS too (Y/N)?")) << t.screenText();
  t.sendKeys({"n"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 4 Records ]")) << t.screenText();
  ASSERT_TRUE(t.waitFor([&] { return listRow(t, 3, 18) == "    3 NODELIST.TXT"; })) << t.screenText();

  // Leave: the area level's screen is back.
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  ASSERT_TRUE(t.waitFor([&] { return t.capture().text(25, 10, 3) == "Add"; })) << t.screenText();
  EXPECT_EQ(t.screenText().find("File Listing"), std::string::npos) << t.screenText();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
  t.sendKeys({"y"});
  EXPECT_EQ(t.waitForExit(), 0);

  // An entry added and deleted again leaves the list as it was, byte for byte.
  EXPECT_EQ(fileBytes(listPath), before);
}

// The record editor and the description editor: an entry's name and date
// edited, a two-line description written from the Ext Desc field, both
// found in the board's files.
TEST_F(FileLevelTerminalTest, EditANameAndADateAndWriteADescription) {
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"f"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 4 Records ]")) << t.screenText();

  // Entry 2, WWIV422.ZIP, in the record editor.
  t.sendKeys({"Down"});
  ASSERT_TRUE(t.waitFor([&] { return panel(t, 2, 11, 11) == "WWIV422.ZIP"; })) << t.screenText();
  t.sendKeys({"Enter"});
  ASSERT_TRUE(t.waitFor([&] { return editing(t); })) << t.screenText();
  t.sendText("wwiv424.zip");
  ASSERT_TRUE(t.waitFor([&] { return panel(t, 2, 11, 11) == "WWIV424.ZIP"; })) << t.screenText();

  // The date, seven fields on.
  for (int i = 0; i < 7; ++i) t.sendKeys({"Down"});
  t.sendText("021594");
  ASSERT_TRUE(t.waitFor([&] { return panel(t, 8, 10, 8) == "02/15/94"; })) << t.screenText();

  // On past Typ and Sz into Ext Desc: no description yet.
  t.sendKeys({"Down", "Down", "Down"});
  ASSERT_TRUE(t.waitForText("Create an extended description (Y/N)?")) << t.screenText();
  t.sendKeys({"y"});
  ASSERT_TRUE(t.waitForText("Extended Description")) << t.screenText();
  t.sendText("First line");
  t.sendKeys({"Enter"});
  t.sendText("Second line");
  ASSERT_TRUE(t.waitFor([&] { return t.capture().text(9, 17, 11) == "Second line"; })) << t.screenText();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("Extended Description") == std::string::npos; }))
      << t.screenText();

  // Back in the record editor, the Mask shows the description's flag.
  ASSERT_TRUE(t.waitFor([&] { return panel(t, 6, 65, 5) == "32768"; })) << t.screenText();
  t.sendKeys({"PageDown"});
  ASSERT_TRUE(t.waitFor([&] { return !editing(t); })) << t.screenText();
  ASSERT_TRUE(t.waitFor([&] { return t.capture().text(5, 4, 18) == "    2 WWIV424 .ZIP"; })) << t.screenText();
  EXPECT_EQ(panel(t, 8, 67, 3), "Yes");

  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
  t.sendKeys({"y"});
  EXPECT_EQ(t.waitForExit(), 0);

  const std::string record = fileBytes(board() + "/DATA/SYSOP.DIR").substr(2 * kRecord, kRecord);
  EXPECT_EQ(record.substr(0, 13), std::string("WWIV424 .ZIP\0", 13));
  EXPECT_EQ(record.substr(72, 9), std::string("02/15/94\0", 9));
  EXPECT_EQ(u32At(record, 136), 761313600u);  // noon of 02/15/94
  EXPECT_EQ(static_cast<std::uint8_t>(record[135]) & 0x80, 0x80);
  EXPECT_TRUE(fs::exists(board() + "/C/FILES/SYSOP/WWIV424.ZIP"));
  EXPECT_FALSE(fs::exists(board() + "/C/FILES/SYSOP/WWIV422.ZIP"));
  const std::string text = "First line\r\nSecond line";
  const std::string entry = std::string("WWIV424 .ZIP\0", 13) + static_cast<char>(text.size()) + '\0' + text;
  const std::string ext = fileBytes(board() + "/DATA/SYSOP.EXT");
  ASSERT_GE(ext.size(), entry.size());
  EXPECT_EQ(ext.substr(ext.size() - entry.size()), entry);
}

}  // namespace
}  // namespace kav::e2e
