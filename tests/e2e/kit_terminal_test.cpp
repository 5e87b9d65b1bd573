// The screen kit on a real terminal: the kit demo in tmux.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <string>

#include "e2e/support/tmux_session.h"

namespace kav::e2e {
namespace {

constexpr const char* kMarker = "BEFORE-THE-DEMO";

// The demo started from a shell that first prints a line, so the test can
// see that the screen the program found is back when it ends.
TmuxOptions demoOptions(const std::string& extra = {}, int columns = 80, int rows = 25,
                        const std::string& term = "tmux-256color") {
  // extra is not quoted, so the shell splits it into separate arguments. With "--keys" the script
  // ends in: exec "$0" --keys
  std::string script = std::string("echo ") + kMarker + "; exec \"$0\"" + (extra.empty() ? "" : " " + extra);
  return {.command = {"sh", "-c", script, KIT_DEMO_PATH}, .columns = columns, .rows = rows, .term = term};
}

// ANSI colour indexes.
constexpr int black = 0, green = 2, blue = 4, lightGrey = 7, darkGrey = 8, lightCyan = 14, white = 15;

// One cell to check, its row and column counted from 1. The character is a string because the
// frame and shade characters take three bytes each in UTF-8.
struct Expected {
  int row, col;
  const char* ch;  // UTF-8 of the character
  int fg, bg;
};

TEST(KitTerminal, FramedWindowWithHeaderAndShadowOverAColouredBackground) {
  TmuxSession t(demoOptions());
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitForText("[ Kit Demo ]")) << t.screenText();
  CapturedScreen s = t.capture();
  // The window covers rows 6 to 14 and columns 20 to 60. Its 12-cell header starts at 34, with 14
  // cells of the top row before it and 15 after. The shadow lies one row lower and two columns to
  // the right, so it fills columns 61 and 62 from row 7 and row 15 from column 22.
  const Expected cells[] = {
      {2, 1, "░", lightGrey, blue},  // the background
      {6, 20, "╔", lightCyan, blue},  {6, 60, "╗", lightCyan, blue}, {14, 20, "╚", lightCyan, blue},
      {14, 60, "╝", lightCyan, blue}, {6, 21, "═", lightCyan, blue}, {10, 20, "║", lightCyan, blue},
      {6, 34, "[", black, lightGrey},  // the header, centred
      {7, 21, " ", white, green},      // the inside
      {7, 61, "░", darkGrey, black},   // shadow: right side
      {15, 62, "░", darkGrey, black},  // shadow: corner
      {15, 22, "░", darkGrey, black},  // shadow: bottom row
      {15, 21, "░", lightGrey, blue},  // beside the shadow
      {6, 61, "░", lightGrey, blue},   // above the shadow
  };
  // Shadow and background share the character ░, so only the colours tell them apart.
  for (const Expected& e : cells) {
    const CapturedCell& c = s.cell(e.row, e.col);
    EXPECT_EQ(s.text(e.row, e.col, 1), e.ch) << e.row << "," << e.col << "\n" << t.screenText();
    EXPECT_EQ(c.fg, e.fg) << e.row << "," << e.col;
    EXPECT_EQ(c.bg, e.bg) << e.row << "," << e.col;
  }
  EXPECT_EQ(s.text(6, 34, 12), "[ Kit Demo ]");
  // The length counts cells, not bytes: these eight cells are 20 bytes of UTF-8.
  EXPECT_EQ(s.text(10, 36, 8), "█▓▒░ ♦ ■");
  t.sendKeys({"Escape"});
  EXPECT_EQ(t.waitForExit(), 0);
}

TEST(KitTerminal, EightColourTerminalShowsBrightForegroundsBold) {
  TmuxSession t(demoOptions({}, 80, 25, "screen"));
  ASSERT_TRUE(t.waitForText("[ Kit Demo ]")) << t.screenText();
  CapturedScreen s = t.capture();
  const CapturedCell& frame = s.cell(6, 20);  // light cyan on blue
  // With eight colours, a bright foreground is sent as its dark partner plus bold: light cyan 14
  // becomes 14 - 8 = 6, bold.
  EXPECT_EQ(frame.fg, 6);
  EXPECT_TRUE(frame.bold);
  EXPECT_EQ(frame.bg, blue);
  const CapturedCell& background = s.cell(2, 1);  // light grey on blue
  EXPECT_EQ(background.fg, lightGrey);
  EXPECT_FALSE(background.bold);
  t.sendKeys({"Escape"});
  EXPECT_EQ(t.waitForExit(), 0);
}

TEST(KitTerminal, LeavingGivesBackTheScreenTheProgramFound) {
  TmuxSession t(demoOptions());
  ASSERT_TRUE(t.waitForText("[ Kit Demo ]")) << t.screenText();
  t.sendKeys({"q"});
  // q ends the demo with 3 where Escape gives 0, so a status other than zero must give the screen
  // back too.
  EXPECT_EQ(t.waitForExit(), 3);
  std::string screen = t.screenText();
  EXPECT_EQ(t.screenLines().at(0), kMarker) << screen;
  EXPECT_EQ(screen.find("Kit Demo"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("░"), std::string::npos) << screen;
}

TEST(KitTerminal, TheTerminalCanBeHandedToAnotherProgramAndTakenBack) {
  TmuxSession t(demoOptions());
  ASSERT_TRUE(t.waitForText("[ Kit Demo ]")) << t.screenText();
  t.sendKeys({"s"});
  // The marker has to be seen first. Without this wait the next one could pass on the old window,
  // before the terminal was handed over at all.
  EXPECT_TRUE(t.waitFor([&] { return t.screenLines().at(0) == kMarker; })) << t.screenText();
  EXPECT_TRUE(t.waitFor([&] { return t.capture().text(6, 34, 12) == "[ Kit Demo ]"; })) << t.screenText();
  EXPECT_EQ(t.capture().text(2, 1, 1), "░");
  t.sendKeys({"Escape"});
  EXPECT_EQ(t.waitForExit(), 0);
}

TEST(KitTerminal, FatalSignalsGiveBackTheScreenToo) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    TmuxSession t(demoOptions());
    ASSERT_TRUE(t.waitForText("[ Kit Demo ]")) << t.screenText();
    // The signal reaches the demo itself and not a shell around it, because exec kept the process.
    ASSERT_EQ(kill(t.pid(), sig), 0);
    // An exit status lies between 0 and 255, so -1 cannot come from a normal exit: the demo must
    // still end by the signal after restoring the screen.
    EXPECT_EQ(t.waitForExit(), -1) << "signal " << sig;
    std::string screen = t.screenText();
    EXPECT_EQ(t.screenLines().at(0), kMarker) << "signal " << sig << "\n" << screen;
    EXPECT_EQ(screen.find("Kit Demo"), std::string::npos) << "signal " << sig << "\n" << screen;
  }
}

TEST(KitTerminal, ATerminalTooSmallIsToldSoBeforeAnythingIsDrawn) {
  TmuxSession t(demoOptions({}, 70, 20));
  // Both sizes are below the minimum, and the message has to name the needed size as well as the
  // actual one.
  EXPECT_TRUE(t.waitForText("at least 80 x 24; this one is 70 x 20")) << t.screenText();
  EXPECT_EQ(t.waitForExit(), 1);
}

TEST(KitTerminal, EverythingIsRedrawnAfterAResize) {
  TmuxSession t(demoOptions());
  ASSERT_TRUE(t.waitForText("[ Kit Demo ]")) << t.screenText();
  // First larger than the layout, then smaller than the 80 x 24 the demo demands at its start,
  // then back. A running demo must survive the small size, not end.
  for (auto [cols, rows] : {std::pair{100, 30}, std::pair{60, 12}, std::pair{80, 25}}) {
    t.resize(cols, rows);
    ASSERT_TRUE(t.waitFor([&] {
      CapturedScreen s = t.capture();
      return s.columns() == cols && s.rows() == rows && s.text(1, 1, 1) == "░";
    })) << cols
        << "x" << rows << "\n"
        << t.screenText();
    if (cols > 80) {
      // The layout stays at the left; the rest of a wider terminal is empty.
      CapturedScreen s = t.capture();
      // The layout is 80 x 25: column 80 is its last, column 81 and row 26 are the first cells
      // outside it.
      EXPECT_EQ(s.text(2, 80, 1), "░");
      EXPECT_EQ(s.text(2, 81, 1), " ");
      EXPECT_EQ(s.text(26, 1, 1), " ");
    }
  }
  // Back at the first size, everything shows again, down to the last row.
  EXPECT_TRUE(t.waitFor([&] {
    CapturedScreen s = t.capture();
    // Rows 14 and 25 did not exist at 60 x 12, so what they show now must have been drawn again.
    return s.text(6, 20, 1) == "╔" && s.text(14, 60, 1) == "╝" && s.text(25, 80, 1) == "░";
  })) << t.screenText();
  EXPECT_EQ(t.capture().cell(25, 80).bg, blue);
  t.sendKeys({"Escape"});
  EXPECT_EQ(t.waitForExit(), 0);
}

// A key by its tmux name and the code the demo must report: scan code in the high byte, character
// in the low one. For a that is 1Eh and 61h.
struct KeyCase {
  std::vector<std::string> tmuxKeys;
  unsigned code;
};

TEST(KitTerminal, TerminalKeysArriveAsPcKeyCodes) {
  TmuxSession t(demoOptions("--keys"));
  ASSERT_TRUE(t.waitForText("Ctrl-X ends")) << t.screenText();
  // Keys without a character have 0 in the low byte, as Up does with 4800h. Enter and Ctrl-J share
  // scan code 1Ch and differ only in 0Dh and 0Ah. The é has no scan code, only its PC character
  // 82h.
  const KeyCase cases[] = {
      {{"Up"}, 0x4800},    {{"Down"}, 0x5000}, {{"Left"}, 0x4B00},  {{"Right"}, 0x4D00},  {{"PPage"}, 0x4900},
      {{"NPage"}, 0x5100}, {{"Home"}, 0x4700}, {{"End"}, 0x4F00},   {{"IC"}, 0x5200},     {{"DC"}, 0x5300},
      {{"F1"}, 0x3B00},    {{"F10"}, 0x4400},  {{"Enter"}, 0x1C0D}, {{"C-j"}, 0x1C0A},    {{"BSpace"}, 0x0E08},
      {{"Tab"}, 0x0F09},   {{"BTab"}, 0x0F00}, {{"C-q"}, 0x1011},   {{"M-s"}, 0x1F00},    {{"M-b"}, 0x3000},
      {{"a"}, 0x1E61},     {{"A"}, 0x1E41},    {{"["}, 0x1A5B},     {{"C-Left"}, 0x7300}, {{"Escape"}, 0x011B},
      {{"é"}, 0x0082},
  };
  for (const KeyCase& k : cases) {
    t.sendKeys(k.tmuxKeys);
    char want[32];
    std::snprintf(want, sizeof want, "Key %04Xh", k.code);
    // No two cases share a code, so the text of an earlier key cannot satisfy this wait.
    EXPECT_TRUE(t.waitForText(want, std::chrono::seconds(3))) << k.tmuxKeys[0] << " wanted " << want << "\n"
                                                              << t.screenText();
  }
  // Escape is one of the keys under test and only gets reported in this mode, so Ctrl-X ends the
  // demo.
  t.sendKeys({"C-x"});
  EXPECT_EQ(t.waitForExit(), 0);
}

}  // namespace
}  // namespace kav::e2e
