// The file level of kav on a real terminal (tmux) on the demo board: enter
// an area, tag, add (and leave the editor it opens), delete, leave -- the
// screen read back at each step and the list file's bytes at the end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/support/tmux_session.h"
#include "tools/demo_board.h"

namespace kav::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int blue = 4, cyan = 6, lightGrey = 7;

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class FileLevelTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kav-files-e2e.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    board_ = dir_ + "/board";
    std::string problem;
    ASSERT_TRUE(tools::writeDemoBoard(board_, problem)) << problem;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  TmuxOptions kav() {
    return {.command = {KAV_PATH},
            .columns = 80,
            .rows = 25,
            .environment = {{"KAV_DRIVE_C", board_ + "/C"}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}},
            .workDir = board_};
  }
  // The list window's row `row` (1 to 5): screen row 3 + row, columns 4 on.
  static std::string listRow(TmuxSession& t, int row, int width) { return t.capture().text(3 + row, 4, width); }

  std::string dir_;
  std::string board_;
};

TEST_F(FileLevelTerminalTest, EnterTagAddDeleteLeave) {
  const std::string listPath = board_ + "/DATA/SYSOP.DIR";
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
  EXPECT_EQ(s.text(25, 6, 13), "Add UnComment");

  // Tag entry 2: the diamond takes its line's first column.
  t.sendKeys({"Down"});
  t.sendKeys({"t"});
  ASSERT_TRUE(t.waitFor([&] { return listRow(t, 2, 1) == "♦"; })) << t.screenText();
  EXPECT_EQ(listRow(t, 2, 21), "♦   2 WWIV422 .ZIP   ");

  // Add after entry 2: the new entry is entry 3 and highlighted; the tag
  // stays on entry 2.
  t.sendKeys({"a"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 5 Records ]")) << t.screenText();
  ASSERT_TRUE(t.waitFor([&] { return listRow(t, 3, 31) == "    3 NEW     .ZIP   New Record"; }))
      << t.screenText();
  EXPECT_EQ(t.capture().cell(6, 4).bg, cyan);
  EXPECT_EQ(listRow(t, 2, 1), "♦");

  // The record editor opens on it, its Name field being edited; Esc leaves
  // it unsaved.
  ASSERT_TRUE(t.waitFor([&] { return t.capture().cell(14, 14).bg != lightGrey; })) << t.screenText();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor([&] { return t.capture().cell(14, 14).bg == lightGrey; })) << t.screenText();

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

}  // namespace
}  // namespace kav::e2e
