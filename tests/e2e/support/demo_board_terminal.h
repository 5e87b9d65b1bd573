// A test on the demo board in a temporary directory, with kav started on it
// in a real terminal (tmux).
//
//   class MyTest : public kav::e2e::DemoBoardTerminalTest {};
//   TEST_F(MyTest, X) {
//     TmuxSession t(kavOnBoard());
//     ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
//     ... fileBytes(board() + "/DATA/SYSOP.DIR") ...
//   }
//
// Drive C is <board>/C; the board's main directory is the working
// directory.  The test binary needs KAV_PATH defined and kav_demo_board
// linked.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/support/tmux_session.h"
#include "tools/demo_board.h"

namespace kav::e2e {

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DemoBoardTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "kav-board-e2e.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    board_ = dir_ + "/board";
    std::string problem;
    ASSERT_TRUE(tools::writeDemoBoard(board_, problem)) << problem;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  const std::string& board() const { return board_; }

  // From the start to the file level of the first area.
  static void enterSysopsCorner(TmuxSession& t) {
    ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
    t.sendKeys({"f"});
    ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 4 Records ]")) << t.screenText();
  }
  // From the area level: Esc, and Y to the leaving question.
  static void leave(TmuxSession& t) {
    t.sendKeys({"Escape"});
    ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
    t.sendKeys({"y"});
    EXPECT_EQ(t.waitForExit(), 0);
  }
  static void leaveFromTheFileLevel(TmuxSession& t) {
    t.sendKeys({"Escape"});
    ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
    leave(t);
  }

  TmuxOptions kavOnBoard(int rows = 25) const {
    return {.command = {KAV_PATH},
            .columns = 80,
            .rows = rows,
            // The demo board's dates hold noon UTC: in UTC they fall on their days.
            .environment = {{"KAV_DRIVE_C", board_ + "/C"}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}, {"TZ", "UTC0"}},
            .workDir = board_};
  }

 private:
  std::string dir_;
  std::string board_;
};

}  // namespace kav::e2e
