// kav's outside programs on a real terminal (tmux) on the demo board: the
// shell at both levels, and p, c and v on the board's files with the real
// archivers and ClamAV through the adapters in C:\UTIL.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/support/tmux_session.h"
#include "external/archive_files.h"
#include "tools/demo_board.h"

namespace kav::e2e {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every cell of two screens alike but the running clock (row 1, columns
// 71 to 78).
void expectSameScreen(const CapturedScreen& before, const CapturedScreen& after) {
  for (int row = 1; row <= before.rows(); ++row) {
    for (int col = 1; col <= before.columns(); ++col) {
      if (row == 1 && col >= 71 && col <= 78) continue;
      const CapturedCell& a = before.cell(row, col);
      const CapturedCell& b = after.cell(row, col);
      EXPECT_TRUE(a.ch == b.ch && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.reverse == b.reverse)
          << "row " << row << " col " << col << ": " << before.text(row, col, 1) << " / " << after.text(row, col, 1);
    }
  }
}

class OutsideProgramsTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kav-outside-e2e.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    board_ = dir_ + "/board";
    std::string problem;
    ASSERT_TRUE(tools::writeDemoBoard(board_, problem)) << problem;
    for (const auto& adapter : fs::directory_iterator(KAV_ADAPTER_DIR))
      fs::copy_file(adapter.path(), board_ + "/C/UTIL/" + adapter.path().filename().string(),
                    fs::copy_options::overwrite_existing);
    std::ofstream(dir_ + "/test.ndb") << test::eicarSignatureDatabase();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  TmuxOptions kav() {
    return {.command = {KAV_PATH},
            .columns = 80,
            .rows = 25,
            .environment = {{"KAV_DRIVE_C", board_ + "/C"},
                            {"LANG", "C.UTF-8"},
                            {"LC_ALL", ""},
                            {"COMSPEC", "/bin/sh"},
                            {"KAV_SCAN_DATABASE", dir_ + "/test.ndb"}},
            .workDir = board_};
  }
  // The screen below the clock's row, once it has stopped changing.
  static CapturedScreen settled(TmuxSession& t) {
    auto below = [&] {
      std::vector<std::string> lines = t.screenLines();
      lines.erase(lines.begin());
      return lines;
    };
    std::vector<std::string> last = below();
    EXPECT_TRUE(t.waitFor([&] {
      std::vector<std::string> now = below();
      return std::exchange(last, now) == now;
    }));
    return t.capture();
  }
  // Alt-S, a command in the shell, exit: the screen before and after alike.
  static void shellAndBack(TmuxSession& t) {
    const CapturedScreen before = settled(t);
    t.sendKeys({"M-s"});
    ASSERT_TRUE(t.waitFor([&] { return t.screenLines().at(2) != ""; })) << t.screenText();  // the prompt
    // A cleared terminal: the message on its second row, the prompt below.
    const std::vector<std::string> lines = t.screenLines();
    EXPECT_EQ(lines.at(0), "");
    EXPECT_EQ(lines.at(1), "Running /bin/sh...");
    EXPECT_EQ(t.screenText().find("Dorvalix"), std::string::npos);
    t.sendText("echo SHELL-$((6*7))");
    t.sendKeys({"Enter"});
    ASSERT_TRUE(t.waitForText("SHELL-42")) << t.screenText();
    t.sendText("exit");
    t.sendKeys({"Enter"});
    ASSERT_TRUE(t.waitForText("Dorvalix")) << t.screenText();
    ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("SHELL-42") == std::string::npos; }));
    expectSameScreen(before, settled(t));
  }

  std::string dir_;
  std::string board_;
};

TEST_F(OutsideProgramsTerminalTest, TheShellGetsTheTerminalAndExitBringsBackTheExactScreen) {
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  shellAndBack(t);
  // kav goes on as before: into the file level, and the shell from there.
  t.sendKeys({"f"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 4 Records ]")) << t.screenText();
  shellAndBack(t);
  t.sendKeys({"Down"});
  ASSERT_TRUE(t.waitForText("Name ▀  WWIV422.ZIP")) << t.screenText();
}

TEST_F(OutsideProgramsTerminalTest, PeekUncommentAndScanWithTheRealTools) {
  const std::string files = board_ + "/C/FILES/SYSOP/";
  std::ofstream(files + "NODELIST.TXT", std::ios::trunc) << test::eicar();
  std::ofstream(files + "RULES.TXT", std::ios::trunc) << test::eicar();
  ASSERT_NE(test::zipComment(fileBytes(files + "KAV.ZIP")), "<no zip>");
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"f"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 4 Records ]")) << t.screenText();

  // p: the listing of KAV.ZIP in the frame, until a key.
  t.sendKeys({"p"});
  ASSERT_TRUE(t.waitForText("[ Press a key ]")) << t.screenText();
  EXPECT_NE(t.screenText().find("[ Contents of C:\\FILES\\SYSOP\\KAV.ZIP ]"), std::string::npos) << t.screenText();
  EXPECT_NE(t.screenText().find("FILE_ID.DIZ"), std::string::npos) << t.screenText();
  t.sendKeys({"x"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("[ Press a key ]") == std::string::npos; }));

  // c: the comment is gone from the archive.
  t.sendKeys({"c"});
  ASSERT_TRUE(t.waitForText("[ Press a key ]")) << t.screenText();
  EXPECT_NE(t.screenText().find("Comment removed."), std::string::npos) << t.screenText();
  EXPECT_EQ(test::zipComment(fileBytes(files + "KAV.ZIP")), "");
  t.sendKeys({"x"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("[ Press a key ]") == std::string::npos; }));

  // v on the archive: safe, and the work directory is gone.
  t.sendKeys({"v"});
  ASSERT_TRUE(t.waitForText("No Virus Found.", std::chrono::seconds(30))) << t.screenText();
  EXPECT_NE(t.screenText().find("[ Safe! ]"), std::string::npos) << t.screenText();
  EXPECT_FALSE(fs::exists(board_ + "/98127391.981"));
  t.sendKeys({"x"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("No Virus Found.") == std::string::npos; }));

  // v on the test file: the alert names it.
  t.sendKeys({"End"});
  ASSERT_TRUE(t.waitForText("RULES.TXT", std::chrono::seconds(5))) << t.screenText();
  t.sendKeys({"v"});
  ASSERT_TRUE(t.waitForText("[ Virus Alert! ]", std::chrono::seconds(30))) << t.screenText();
  EXPECT_NE(fileBytes(board_ + "/KAV.LOG").find("Kav.Test.Eicar"), std::string::npos);
  t.sendKeys({"x"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("[ Virus Alert! ]") == std::string::npos; }));

  // Alt-V on entries 1, 3 and 4: one summary names both test files.
  t.sendKeys({"t", "Up", "t", "Home", "t"});
  ASSERT_TRUE(t.waitFor([&] { return t.capture().text(7, 4, 1) == "♦"; })) << t.screenText();
  t.sendKeys({"M-v"});
  ASSERT_TRUE(t.waitForText("NODELIST.TXT, RULES.TXT", std::chrono::seconds(30))) << t.screenText();
  EXPECT_NE(t.screenText().find("[ Virus Alert! ]"), std::string::npos) << t.screenText();
  t.sendKeys({"x"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("[ Virus Alert! ]") == std::string::npos; }));

  // Alt-C: a frame for the tagged archive, none for the text files.
  std::ofstream(dir_ + "/comment") << "a comment";
  test::makeWithTool(files, "/usr/bin/zip", {"-q", "-z", files + "KAV.ZIP"}, dir_ + "/comment");
  ASSERT_EQ(test::zipComment(fileBytes(files + "KAV.ZIP")), "a comment");
  t.sendKeys({"M-c"});
  ASSERT_TRUE(t.waitForText("[ Press a key ]")) << t.screenText();
  EXPECT_NE(t.screenText().find("[ Contents of C:\\FILES\\SYSOP\\KAV.ZIP ]"), std::string::npos) << t.screenText();
  t.sendKeys({"x"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("[ Press a key ]") == std::string::npos; }));
  EXPECT_EQ(test::zipComment(fileBytes(files + "KAV.ZIP")), "");
}

// Names the host's tools read as patterns, as a board copied from DOS has
// them on disk (lower case): an infected archive beside a clean one its name
// matches.  Every command reaches the named archive, with the real tools.
TEST_F(OutsideProgramsTerminalTest, NamesWithPatternCharactersReachTheRealToolsLiterally) {
  const std::string files = board_ + "/C/FILES/SYSOP/";
  const std::string source = dir_ + "/src/";
  fs::create_directories(source);
  std::ofstream(source + "EICAR.COM") << test::eicar();
  std::ofstream(source + "A.TXT") << "alpha\n";
  auto zip = [&](const std::string& name, const std::string& member) {
    test::makeWithTool(source, "/usr/bin/zip", {"-q", files + name, member});
  };
  auto arj = [&](const std::string& name, const std::string& member) {
    test::makeWithTool(source, "/usr/bin/arj", {"a", source + "MADE.ARJ", member});
    fs::rename(source + "MADE.ARJ", files + name);
  };
  zip("dl[1].zip", "EICAR.COM");
  zip("dl1.zip", "A.TXT");
  arj("dl[1].arj", "EICAR.COM");
  arj("dl1.arj", "A.TXT");
  std::ofstream(files + "dl[1].lzh") << test::lzhArchive({{"EICAR.COM", test::eicar()}});
  std::ofstream(files + "dl1.lzh") << test::lzhArchive({{"A.TXT", "alpha\n"}});
  // The area's four entries get those names.
  std::string list = fileBytes(board_ + "/DATA/SYSOP.DIR");
  const char* const names[] = {"DL[1]   .ZIP", "DL1     .ZIP", "DL[1]   .ARJ", "DL[1]   .LZH"};
  for (int entry = 1; entry <= 4; ++entry) list.replace(146 * entry, 13, std::string(names[entry - 1], 12) + '\0');
  std::ofstream(board_ + "/DATA/SYSOP.DIR", std::ios::binary | std::ios::trunc) << list;

  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"f"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 4 Records ]")) << t.screenText();
  auto closeWith = [&](const std::string& shown) {
    t.sendKeys({"x"});
    ASSERT_TRUE(t.waitFor([&] { return t.screenText().find(shown) == std::string::npos; })) << t.screenText();
  };
  struct Step {
    const char* name;
    bool infected;
  };
  const Step steps[] = {{"DL[1].ZIP", true}, {"DL1.ZIP", false}, {"DL[1].ARJ", true}, {"DL[1].LZH", true}};
  bool first = true;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (!first) t.sendKeys({"Down"});
    first = false;
    ASSERT_TRUE(t.waitForText(std::string("Name \u2580  ") + step.name)) << t.screenText();
    // p lists the named archive: the test file's name, not the other's member.
    t.sendKeys({"p"});
    ASSERT_TRUE(t.waitForText("[ Press a key ]", std::chrono::seconds(10))) << t.screenText();
    const std::string listing = t.screenText();
    EXPECT_NE(listing.find(std::string("[ Contents of C:\\FILES\\SYSOP\\") + step.name + " ]"), std::string::npos)
        << listing;
    std::string upper = listing;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_NE(upper.find(step.infected ? "EICAR.COM" : "A.TXT"), std::string::npos) << listing;
    EXPECT_EQ(upper.find(step.infected ? "A.TXT" : "EICAR.COM"), std::string::npos) << listing;
    closeWith("[ Press a key ]");
    // v gives the named archive's verdict.
    t.sendKeys({"v"});
    const char* verdict = step.infected ? "[ Virus Alert! ]" : "No Virus Found.";
    ASSERT_TRUE(t.waitForText(verdict, std::chrono::seconds(30))) << t.screenText();
    EXPECT_FALSE(fs::exists(board_ + "/98127391.981"));
    closeWith(verdict);
  }
}

}  // namespace
}  // namespace kav::e2e
