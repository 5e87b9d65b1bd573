// scripts/demo.sh in a real terminal (tmux), as a new user runs it: it sets
// up the demo board with the adapters and starts kav there, where Peek and
// VirusScan work with the real archivers and ClamAV.  Later runs take the
// same board as it was left, --fresh a new one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/support/tmux_session.h"

namespace kav::e2e {
namespace {

namespace fs = std::filesystem;

class DemoScriptTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kav-demo-e2e.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    board_ = dir_ + "/board";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // The demo script on this build, its board in the test's folder.
  TmuxOptions demo(bool fresh = false) const {
    TmuxOptions options{
        .command = {"/bin/bash", KAV_SOURCE_DIR "/scripts/demo.sh", "--build", KAV_BUILD_DIR, "--board", board_},
        .columns = 80,
        .rows = 25,
        .environment = {{"LANG", "C.UTF-8"}, {"LC_ALL", ""}},
        .workDir = dir_};
    if (fresh) options.command.push_back("--fresh");
    return options;
  }

  // Leaves kav; the script's own lines are on the terminal again.
  static void quit(TmuxSession& t) {
    t.sendKeys({"Escape"});
    ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
    t.sendKeys({"y"});
    EXPECT_EQ(t.waitForExit(), 0) << t.screenText();
  }

  std::string dir_;
  std::string board_;
};

TEST_F(DemoScriptTerminalTest, SetsUpTheBoardWherePeekAndScanWorkAndKeepsItForTheNextRun) {
  {
    TmuxSession t(demo());
    ASSERT_TRUE(t.waitForText("[ Directory Listing ]", std::chrono::seconds(120))) << t.screenText();
    // The adapters are the build's own, linked, not copies that go stale.
    EXPECT_EQ(fs::read_symlink(board_ + "/C/UTIL/PKZIP.EXE"), fs::path(KAV_BUILD_DIR "/tools/adapters/UTIL/PKZIP.EXE"));
    t.sendKeys({"f"});
    ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 4 Records ]")) << t.screenText();

    t.sendKeys({"p"});
    ASSERT_TRUE(t.waitForText("[ Press a key ]", std::chrono::seconds(30))) << t.screenText();
    EXPECT_NE(t.screenText().find("[ Contents of C:\\FILES\\SYSOP\\KAV.ZIP ]"), std::string::npos) << t.screenText();
    EXPECT_NE(t.screenText().find("FILE_ID.DIZ"), std::string::npos) << t.screenText();
    t.sendKeys({"x"});
    ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("[ Press a key ]") == std::string::npos; }));

    t.sendKeys({"v"});
    ASSERT_TRUE(t.waitForText("No Virus Found.", std::chrono::seconds(60))) << t.screenText();
    EXPECT_NE(t.screenText().find("[ Safe! ]"), std::string::npos) << t.screenText();
    t.sendKeys({"x"});
    ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("No Virus Found.") == std::string::npos; }));
    t.sendKeys({"Escape"});
    ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
    quit(t);
    EXPECT_NE(t.screenText().find("New demo board in " + board_), std::string::npos) << t.screenText();
  }

  // What the operator did to the board is there on the next run.
  std::ofstream(board_ + "/C/FILES/SYSOP/MINE.TXT") << "kept";
  {
    TmuxSession t(demo());
    ASSERT_TRUE(t.waitForText("[ Directory Listing ]", std::chrono::seconds(60))) << t.screenText();
    quit(t);
    EXPECT_NE(t.screenText().find("as the last run left it"), std::string::npos) << t.screenText();
    EXPECT_TRUE(fs::exists(board_ + "/C/FILES/SYSOP/MINE.TXT"));
  }
  {
    TmuxSession t(demo(true));
    ASSERT_TRUE(t.waitForText("[ Directory Listing ]", std::chrono::seconds(60))) << t.screenText();
    quit(t);
    EXPECT_NE(t.screenText().find("New demo board in " + board_), std::string::npos) << t.screenText();
    EXPECT_FALSE(fs::exists(board_ + "/C/FILES/SYSOP/MINE.TXT"));
  }
  // The board is all the script leaves in the test's folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(DemoScriptTerminalTest, FreshRemovesNoFolderItDidNotMake) {
  fs::create_directories(board_);
  std::ofstream(board_ + "/CONFIG.DAT") << "someone's board";
  TmuxSession t(demo(true));
  EXPECT_EQ(t.waitForExit(std::chrono::seconds(120)), 1) << t.screenText();
  EXPECT_NE(t.screenText().find("holds files but no demo board"), std::string::npos) << t.screenText();
  std::ifstream in(board_ + "/CONFIG.DAT");
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "someone's board");
}

}  // namespace
}  // namespace kav::e2e
