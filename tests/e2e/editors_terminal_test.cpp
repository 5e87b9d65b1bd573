// The editors of the file level in a real terminal (tmux) on the demo
// board: an entry's name and date edited, a two-line extended description
// written from the record editor, and both found in the board's files.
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

constexpr int lightGrey = 7;
constexpr std::size_t kRecord = 146;

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::uint32_t u32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes.at(at + static_cast<std::size_t>(i)));
  return v;
}

class EditorsTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kav-editors-e2e.XXXXXX").string();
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
  // Screen text at a panel position (the panel's inside starts at row 13,
  // column 4 on 25 rows).
  static std::string panel(TmuxSession& t, int row, int col, int width) {
    return t.capture().text(12 + row, 3 + col, width);
  }
  static bool editing(TmuxSession& t) { return t.capture().cell(14, 14).bg != lightGrey; }

  std::string dir_;
  std::string board_;
};

TEST_F(EditorsTerminalTest, EditANameAndADateAndWriteADescription) {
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

  const std::string record = fileBytes(board_ + "/DATA/SYSOP.DIR").substr(2 * kRecord, kRecord);
  EXPECT_EQ(record.substr(0, 13), std::string("WWIV424 .ZIP\0", 13));
  EXPECT_EQ(record.substr(72, 9), std::string("02/15/94\0", 9));
  EXPECT_EQ(u32At(record, 136), 761313600u);  // noon of 02/15/94
  EXPECT_EQ(static_cast<std::uint8_t>(record[135]) & 0x80, 0x80);
  EXPECT_TRUE(fs::exists(board_ + "/C/FILES/SYSOP/WWIV424.ZIP"));
  EXPECT_FALSE(fs::exists(board_ + "/C/FILES/SYSOP/WWIV422.ZIP"));
  const std::string text = "First line\r\nSecond line";
  const std::string entry = std::string("WWIV424 .ZIP\0", 13) + static_cast<char>(text.size()) + '\0' + text;
  const std::string ext = fileBytes(board_ + "/DATA/SYSOP.EXT");
  ASSERT_GE(ext.size(), entry.size());
  EXPECT_EQ(ext.substr(ext.size() - entry.size()), entry);
}

}  // namespace
}  // namespace kav::e2e
