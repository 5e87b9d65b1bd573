// kav at a real terminal (tmux) on the demo board, the way an operator's
// terminal treats it: the mouse in the pick lists, the terminal types kav
// draws on, and resizing the terminal while kav runs.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "e2e/support/demo_board_terminal.h"
#include "e2e/support/tmux_session.h"

namespace kav::e2e {
namespace {

namespace fs = std::filesystem;

// ANSI colour indexes of the PC colours.
constexpr int black = 0, blue = 4, cyan = 6, lightGrey = 7, lightBlue = 12, yellow = 11, white = 15;

// The area list window's inside starts at row 4, column 18; the panel's
// file name value at row 14, column 66.
constexpr int kListTop = 4;
constexpr int kListCol = 18;

class TerminalUseTest : public DemoBoardTerminalTest {
 protected:
  TmuxOptions kav(const std::string& term = "tmux-256color") const {
    TmuxOptions options = kavOnBoard();
    options.environment.push_back({"COMSPEC", "/bin/sh"});
    options.term = term;
    return options;
  }
  static std::string panelFile(TmuxSession& t) { return t.capture().text(14, 66, 8); }
  static bool panelShows(TmuxSession& t, const std::string& file) {
    return t.waitFor([&] { return panelFile(t).rfind(file, 0) == 0; });
  }
  static void leave(TmuxSession& t) {
    t.sendKeys({"Escape"});
    ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
    t.sendKeys({"y"});
    EXPECT_EQ(t.waitForExit(), 0);
  }
  // The first 80 columns of the first 25 rows, kav's whole screen, but for
  // the date and the running clock.
  static std::vector<std::string> kavScreen(TmuxSession& t) {
    CapturedScreen s = t.capture();
    std::vector<std::string> rows = {s.text(1, 1, 2) + s.text(1, 11, 60) + s.text(1, 79, 2)};
    for (int r = 2; r <= 25; ++r) rows.push_back(s.text(r, 1, 80));
    return rows;
  }

  // The screen once kav has finished drawing it: two captures a moment
  // apart that agree.  On a loaded machine a capture can fall between the
  // updates of one step, and a half-drawn screen is no picture to compare
  // the redrawn one with.
  static std::vector<std::string> settledKavScreen(TmuxSession& t) {
    std::vector<std::string> last = kavScreen(t);
    for (int tries = 0; tries < 50; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::vector<std::string> now = kavScreen(t);
      if (now == last) return now;
      last = std::move(now);
    }
    return last;
  }
};

TEST_F(TerminalUseTest, AClickHighlightsTheAreaAndThePanelShowsIt) {
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  ASSERT_TRUE(t.waitFor([&] { return t.mouseReportsOn(); })) << "kav asks the terminal for the mouse";
  t.click(kListTop + 2, 30);  // "  2  Shareware Library"
  ASSERT_TRUE(panelShows(t, "SHARE")) << t.screenText();
  CapturedScreen s = t.capture();
  EXPECT_EQ(s.text(14, 14, 17), "Shareware Library");
  EXPECT_EQ(s.cell(kListTop + 2, kListCol).bg, cyan);
  EXPECT_EQ(s.cell(kListTop, kListCol).bg, blue);
  // Clicks outside the list, on its frame or on the panel, do nothing.
  for (const auto& [row, col] : std::vector<std::pair<int, int>>{{3, 30}, {kListTop + 1, 17}, {14, 14}, {2, 5}}) {
    t.click(row, col);
  }
  t.sendKeys({"Down"});  // a key after the clicks: the panel follows it alone
  ASSERT_TRUE(panelShows(t, "SPIELE")) << t.screenText();
  EXPECT_EQ(t.capture().cell(kListTop + 3, kListCol).bg, cyan);
  leave(t);
}

TEST_F(TerminalUseTest, ADoubleClickDoesWhatEnterDoes) {
  const std::string areas = fileBytes(board() + "/DATA/DIRS.DAT");
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  ASSERT_TRUE(t.waitFor([&] { return t.mouseReportsOn(); }));
  // In the area list Enter opens the area editor on the area.
  t.doubleClick(kListTop + 4, 30);  // "  4  Texte & Märchen"
  ASSERT_TRUE(t.waitFor([&] { return t.capture().cell(14, 14).bg == lightBlue; })) << t.screenText();
  CapturedScreen s = t.capture();
  EXPECT_EQ(s.text(14, 14, 15), "Texte & Märchen");
  EXPECT_EQ(s.cell(14, 14).fg, yellow) << "the name field is being edited";
  // The editor takes no mouse: a click leaves it where it is.
  t.click(kListTop, 30);
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor([&] { return t.capture().cell(14, 14).bg == lightGrey; })) << t.screenText();
  EXPECT_TRUE(panelShows(t, "TEXTE")) << t.screenText();
  EXPECT_EQ(t.capture().cell(kListTop + 4, kListCol).bg, cyan);

  // The file list takes clicks the same way; in the destination list of a
  // move Enter chooses the area.
  t.sendKeys({"Home", "f"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 4 Records ]")) << t.screenText();
  t.click(kListTop + 1, 20);
  ASSERT_TRUE(t.waitFor([&] { return t.capture().cell(kListTop + 1, 4).bg == cyan; })) << t.screenText();
  const std::string listed = t.capture().text(kListTop + 1, 10, 12);  // as stored: "NAME    .EXT"
  const std::string moved = listed.substr(0, listed.find(' '));
  EXPECT_EQ(t.capture().text(14, 14, moved.size()), moved) << "the panel shows the clicked entry";
  t.sendKeys({"m"});
  ASSERT_TRUE(t.waitForText("[ Destination ]")) << t.screenText();
  t.doubleClick(13, 40);  // "  1  Utilities & Tools"
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop's Corner #0, 3 Records ]")) << t.screenText();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  leave(t);
  EXPECT_EQ(fileBytes(board() + "/DATA/DIRS.DAT"), areas) << "the editor saved nothing";
  EXPECT_NE(fileBytes(board() + "/DATA/UTILS.DIR").find(listed), std::string::npos)
      << listed << " moved to Utilities & Tools";
}

TEST_F(TerminalUseTest, TheWheelScrollsTheListThreeLinesANotch) {
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  ASSERT_TRUE(t.waitFor([&] { return t.mouseReportsOn(); }));
  t.wheel(kListTop + 2, 30, 1);
  ASSERT_TRUE(t.waitFor([&] { return t.capture().text(kListTop, kListCol, 8) == "  3  Spi"; })) << t.screenText();
  EXPECT_TRUE(panelShows(t, "SPIELE")) << "the highlight keeps its row and the panel follows";
  EXPECT_EQ(t.capture().cell(kListTop, kListCol).bg, cyan);
  t.wheel(kListTop + 2, 30, 5);  // past the end: the last area
  ASSERT_TRUE(panelShows(t, "COMM")) << t.screenText();
  EXPECT_EQ(t.capture().text(kListTop + 4, kListCol, 19), "  7  Communications");
  t.wheel(kListTop + 2, 30, -1);
  ASSERT_TRUE(panelShows(t, "TEXTE")) << t.screenText();
  t.wheel(kListTop + 2, 30, -5);
  ASSERT_TRUE(panelShows(t, "SYSOP")) << t.screenText();
  EXPECT_EQ(t.capture().text(kListTop, kListCol, 8), "  0  Sys");
  leave(t);
}

TEST_F(TerminalUseTest, QuestionsAndMessagesTakeNoMouse) {
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  ASSERT_TRUE(t.waitFor([&] { return t.mouseReportsOn(); }));
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
  t.click(12, 40);
  t.doubleClick(kListTop + 2, 30);
  t.wheel(kListTop + 2, 30, 2);
  EXPECT_FALSE(t.waitForExit(std::chrono::milliseconds(300)));
  EXPECT_NE(t.screenText().find("Leave KAV Now (Y/N)?"), std::string::npos) << "the question waits for a key";
  t.sendKeys({"y"});
  EXPECT_EQ(t.waitForExit(), 0);
}

TEST_F(TerminalUseTest, TheShellGetsTheTerminalWithoutMouseReportsAndKavTakesThemBack) {
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  ASSERT_TRUE(t.waitFor([&] { return t.mouseReportsOn(); }));
  t.sendKeys({"M-s"});
  ASSERT_TRUE(t.waitForText("Running /bin/sh...")) << t.screenText();
  EXPECT_TRUE(t.waitFor([&] { return !t.mouseReportsOn(); })) << "the shell's terminal is as the operator left it";
  t.sendText("exit");
  t.sendKeys({"Enter"});
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  ASSERT_TRUE(t.waitFor([&] { return t.mouseReportsOn(); }));
  t.click(kListTop + 1, 30);
  EXPECT_TRUE(panelShows(t, "UTILS")) << t.screenText();
  leave(t);
}

struct WayOut {
  const char* name;
  void (*prepare)(const std::string& board);
  void (*end)(TmuxSession& t);
  int status;
};

TEST_F(TerminalUseTest, MouseReportsAreOffAgainOnEveryWayOut) {
  const WayOut ways[] = {
      {"confirmed exit", [](const std::string&) {},
       [](TmuxSession& t) {
         t.sendKeys({"Escape"});
         ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
         t.sendKeys({"y"});
       },
       0},
      {"runtime error after the screen is up",
       [](const std::string& board) {
         std::FILE* f = std::fopen((board + "/KAV.CFG").c_str(), "wb");
         std::fputs("too short", f);
         std::fclose(f);
       },
       [](TmuxSession&) {}, 100},
      {"terminated", [](const std::string&) {},
       [](TmuxSession& t) {
         ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
         kill(t.pid(), SIGTERM);
       },
       -1},
      {"hung up", [](const std::string&) {},
       [](TmuxSession& t) {
         ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
         kill(t.pid(), SIGHUP);
       },
       -1},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    fs::remove(board() + "/KAV.CFG");
    way.prepare(board());
    TmuxSession t(kav());
    way.end(t);
    EXPECT_EQ(t.waitForExit(), way.status) << t.screenText();
    // tmux may see the end before the last bytes the program wrote.
    EXPECT_TRUE(t.waitFor([&] { return !t.mouseReportsOn(); }, std::chrono::seconds(2)));
  }
}

// How each terminal type shows the area list with the Verify question up.
struct TermCase {
  const char* term;
  int highlightFg;
  int messageBg;
  int desktopBg;
};

TEST_F(TerminalUseTest, EachTerminalTypeDrawsTheScreenAndKeepsItsPartsApart) {
  const TermCase cases[] = {
      {"xterm-256color", white, lightBlue, lightBlue},
      {"tmux-256color", white, lightBlue, lightBlue},
      // Eight colours: bright foregrounds bold, bright backgrounds black, so
      // the message window and the desktop do not merge with the blue lists.
      {"screen", lightGrey, black, black},
      {"linux", lightGrey, black, black},
      {"xterm", lightGrey, black, black},
  };
  for (const TermCase& c : cases) {
    SCOPED_TRACE(c.term);
    TmuxSession t(kav(c.term));
    ASSERT_TRUE(t.waitForText("Sysop's Corner")) << t.screenText();
    // The mouse works on each of them.
    ASSERT_TRUE(t.waitFor([&] { return t.mouseReportsOn(); }));
    t.click(kListTop + 1, 30);
    ASSERT_TRUE(panelShows(t, "UTILS")) << t.screenText();
    t.sendKeys({"Escape"});
    ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
    CapturedScreen s = t.capture();
    EXPECT_EQ(s.text(1, 1, 1), "╔");
    EXPECT_EQ(s.text(1, 31, 19), "[ Dorvalix, v1.03 ]");
    EXPECT_EQ(s.text(3, 17, 14), "╔════════════[");
    EXPECT_EQ(s.text(kListTop + 3, kListCol, 19), "  3  Spiele für DOS");
    EXPECT_EQ(s.text(25, 1, 1), "╚");
    EXPECT_EQ(s.text(25, 80, 1), "╝");
    EXPECT_EQ(s.text(14, 11, 1), "▀");
    // The highlight bar stands out from the other lines.
    EXPECT_EQ(s.cell(kListTop + 1, kListCol).bg, cyan);
    EXPECT_EQ(s.cell(kListTop + 1, kListCol + 5).fg, c.highlightFg);
    EXPECT_TRUE(c.highlightFg == white || s.cell(kListTop + 1, kListCol + 5).bold);
    EXPECT_EQ(s.cell(kListTop, kListCol).bg, blue);
    // The message window stands out from the panel it covers and from the
    // desktop around it... in its own colour.
    EXPECT_EQ(s.text(12, 30, 20), "Leave KAV Now (Y/N)?");
    EXPECT_EQ(s.cell(12, 30).bg, c.messageBg);
    EXPECT_NE(s.cell(12, 30).bg, s.cell(16, 30).bg) << "the panel below it";
    EXPECT_EQ(s.cell(2, 2).bg, c.desktopBg);
    EXPECT_NE(s.cell(2, 2).bg, s.cell(kListTop, kListCol).bg) << "the desktop and the list";
    t.sendKeys({"y"});
    EXPECT_EQ(t.waitForExit(), 0);
  }
}

TEST_F(TerminalUseTest, AResizeRedrawsTheWholeScreenAtEveryStep) {
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"Down"});
  ASSERT_TRUE(panelShows(t, "UTILS")) << t.screenText();
  const std::vector<std::string> list = settledKavScreen(t);

  // Larger: the same screen at the top left, the rest blank.
  t.resize(100, 30);
  ASSERT_TRUE(t.waitFor([&] { return kavScreen(t) == list; })) << t.screenText();
  EXPECT_EQ(t.screenLines().at(27), std::string(100, ' ')) << t.screenText();

  // In the middle of a question.
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
  const std::vector<std::string> question = settledKavScreen(t);
  t.resize(90, 26);
  ASSERT_TRUE(t.waitFor([&] { return kavScreen(t) == question; })) << t.screenText();
  t.sendKeys({"n"});
  ASSERT_TRUE(t.waitFor([&] { return kavScreen(t) == list; })) << t.screenText();

  // In the middle of the area editor, with text typed into a field.
  t.sendKeys({"e"});
  ASSERT_TRUE(t.waitFor([&] { return t.capture().cell(14, 14).bg == lightBlue; })) << t.screenText();
  t.sendText("Tools");
  ASSERT_TRUE(t.waitForText("Tools ")) << t.screenText();
  const std::vector<std::string> editing = settledKavScreen(t);
  t.resize(80, 25);
  ASSERT_TRUE(t.waitFor([&] { return kavScreen(t) == editing; })) << t.screenText();
  t.sendText(" Box");
  ASSERT_TRUE(t.waitForText("Tools Box")) << t.screenText();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor([&] { return kavScreen(t) == list; })) << t.screenText();
  leave(t);
}

TEST_F(TerminalUseTest, ATerminalMadeTooSmallIsToldSoAndKeysWaitForTheScreen) {
  TmuxSession t(kav());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  const std::vector<std::string> list = kavScreen(t);
  t.resize(70, 20);
  ASSERT_TRUE(t.waitForText("The screen needs at least 80 x 25;")) << t.screenText();
  EXPECT_TRUE(t.waitForText("this terminal is 70 x 20."));
  EXPECT_TRUE(t.waitForText("Make it larger to go on."));
  t.sendKeys({"a"});  // typed blind: dropped
  t.resize(80, 24);
  ASSERT_TRUE(t.waitForText("this terminal is 80 x 24.")) << t.screenText();
  t.resize(80, 25);
  ASSERT_TRUE(t.waitFor([&] { return kavScreen(t) == list; })) << t.screenText();
  EXPECT_FALSE(t.waitForText("Insert New File Area", std::chrono::milliseconds(300)));
  leave(t);
}

}  // namespace
}  // namespace kav::e2e
