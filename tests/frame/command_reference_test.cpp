// The command reference window, cell by cell, and what it leaves behind.
#include "frame/command_reference.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "areas/area_browser.h"
#include "frame/command_help.h"
#include "frame/messages.h"
#include "frame/screen_fixture.h"
#include "frame/screen_frame.h"
#include "kit/screen.h"
#include "kit/window.h"

namespace kav {
namespace {

// Opens the command reference on a headless screen and compares character and attribute cells with
// fixed expectations. The window holds its caller until a key comes, so the fixture's helper
// queues idle time and a key first, makes the call, and hands back the screen as it stood when
// that key was taken. Tests call startScreen before the helper, as it sets the row count that
// decides where the window sits. What closing leaves behind is read from the live console instead
// of the shot.
class CommandReferenceTest : public testing::ScreenFixture {
 protected:
  // Shows the reference, closes it with a key after `idleMs`, and gives what
  // was on screen meanwhile.
  testing::ScreenShot showAndClose(int idleMs = 0) {
    // The idle time has to be queued ahead of the key: it is what lets the clock advance while the
    // window is still open.
    feedIdle(idleMs);
    feed(platform::keyFor('q'));
    frame::showCommandReference();
    // The window is gone by now, so the live screen would no longer show it. The key just taken is
    // the last one counted, hence keysTaken() - 1; this also holds if a test has used keys
    // earlier.
    return beforeKey(keysTaken() - 1);
  }
};

TEST_F(CommandReferenceTest, At25RowsTheWindowSpansRows3To23) {
  startScreen(25);
  testing::ScreenShot s = showAndClose();
  EXPECT_EQ(s.cell(3, 5), (platform::Cell{0xC9, 0x70}));
  EXPECT_EQ(s.cell(23, 74), (platform::Cell{0xBC, 0x70}));
  EXPECT_EQ(s.cell(2, 5).attr, 0x9F);
  EXPECT_EQ(s.cell(24, 7).attr, 0x08);  // its shadow
  EXPECT_EQ(s.text(3, 29, 22), "[ Available Commands ]");
  EXPECT_EQ(s.cell(3, 29).attr, 0x70);
  EXPECT_EQ(s.text(23, 32, 15), "[ Press a Key ]");
  EXPECT_EQ(s.cell(23, 32).attr, 0x70);
  EXPECT_EQ(s.cell(23, 31), (platform::Cell{0xCD, 0x70}));
  EXPECT_EQ(s.cell(23, 47), (platform::Cell{0xCD, 0x70}));

  // Window row r is screen row 3 + r; the inside runs from column 6 to 73.
  EXPECT_EQ(s.text(5, 28, 24), "Directory Level Commands");
  EXPECT_EQ(s.cell(5, 28).attr, 0x1F);
  EXPECT_EQ(s.text(12, 30, 19), "File Level Commands");
  EXPECT_EQ(s.text(7, 6, 68), "  A Add File Area        O Sort All Areas      [  Search Down       ");
  EXPECT_EQ(s.text(8, 6, 68), "  D Del File Area        S SearchSpec          ]  Search Up         ");
  EXPECT_EQ(s.text(9, 6, 68), "  E Edit Record          Z Update Sizes       ESC Quit KAV          ");
  EXPECT_EQ(s.text(10, 6, 68), "  F File Level                               AltS Shell To Dos      ");
  EXPECT_EQ(s.text(14, 6, 68), "  A Add File Record      T Tag File          AltC UnComment Tagged  ");
  EXPECT_EQ(s.text(17, 6, 68), "  E Edit File Record     X Edit Ext. Desc.   AltS Shell To Dos      ");
  EXPECT_EQ(s.text(19, 6, 68), "  O Sort Area            [ Search Down       AltU UnTag All Files   ");
  EXPECT_EQ(s.text(21, 6, 68), "  S SearchSpec         ESC Dir Level         AltZ SizeUpdate Tagged ");
  EXPECT_EQ(s.text(22, 6, 68), "  W Twins (Duplicates)" + Text(46, ' '));
  for (int row : {4, 6, 11, 13}) EXPECT_EQ(s.text(row, 6, 68), Text(68, ' ')) << "row " << row;
  // Keys in 1Bh, labels in 13h, the rest of the inside in 1Fh.
  EXPECT_EQ(s.cell(7, 8).attr, 0x1B);
  EXPECT_EQ(s.cell(7, 10).attr, 0x13);
  EXPECT_EQ(s.cell(21, 29).attr, 0x1B);  // "ESC" of the file section, window column 24
  EXPECT_EQ(s.cell(21, 33).attr, 0x13);
  EXPECT_EQ(s.cell(21, 51).attr, 0x1B);  // "AltZ", window column 46
  EXPECT_EQ(s.cell(21, 56).attr, 0x13);
  EXPECT_EQ(s.cell(7, 9).attr, 0x1F);
}

// Every inside cell of the window: its character and, in the mask below it,
// its attribute ('k' a key in 1Bh, 'l' a label in 13h, '-' the inside's 1Fh).
// One entry per window row, 1 to 19; window column c is screen column 5 + c.
struct ReferenceRow {
  // Both strings must be exactly 68 characters long, since the test indexes the mask by column and
  // compares the text with a full inside row.
  const char* text;
  const char* attributes;
};
const ReferenceRow kReferenceRows[] = {
    {"                                                                    ",
     "--------------------------------------------------------------------"},  // 1
    {"                      Directory Level Commands                      ",
     "--------------------------------------------------------------------"},  // 2
    {"                                                                    ",
     "--------------------------------------------------------------------"},  // 3
    {"  A Add File Area        O Sort All Areas      [  Search Down       ",
     "--k-lllllllllllll--------k-llllllllllllll------k--lllllllllll-------"},  // 4
    {"  D Del File Area        S SearchSpec          ]  Search Up         ",
     "--k-lllllllllllll--------k-llllllllll----------k--lllllllll---------"},  // 5
    {"  E Edit Record          Z Update Sizes       ESC Quit KAV          ",
     "--k-lllllllllll----------k-llllllllllll-------kkk-llllllll----------"},  // 6
    {"  F File Level                               AltS Shell To Dos      ",
     "--k-llllllllll-------------------------------kkkk-llllllllllll------"},  // 7
    {"                                                                    ",
     "--------------------------------------------------------------------"},  // 8
    {"                        File Level Commands                         ",
     "--------------------------------------------------------------------"},  // 9
    {"                                                                    ",
     "--------------------------------------------------------------------"},  // 10
    {"  A Add File Record      T Tag File          AltC UnComment Tagged  ",
     "--k-lllllllllllllll------k-llllllll----------kkkk-llllllllllllllll--"},  // 11
    {"  C UnComment Archive    U UnTag File        AltD Delete Tagged     ",
     "--k-lllllllllllllllll----k-llllllllll--------kkkk-lllllllllllll-----"},  // 12
    {"  D Delete File          V VirusScan File    AltM Move Tagged       ",
     "--k-lllllllllll----------k-llllllllllllll----kkkk-lllllllllll-------"},  // 13
    {"  E Edit File Record     X Edit Ext. Desc.   AltS Shell To Dos      ",
     "--k-llllllllllllllll-----k-lllllllllllllll---kkkk-llllllllllll------"},  // 14
    {"  M Move File            Z Update FileSize   AltT Tag All Files     ",
     "--k-lllllllll------------k-lllllllllllllll---kkkk-lllllllllllll-----"},  // 15
    {"  O Sort Area            [ Search Down       AltU UnTag All Files   ",
     "--k-lllllllll------------k-lllllllllll-------kkkk-lllllllllllllll---"},  // 16
    {"  P Peek Into Archive    ] Search Up         AltV VirusScan Tagged  ",
     "--k-lllllllllllllllll----k-lllllllll---------kkkk-llllllllllllllll--"},  // 17
    {"  S SearchSpec         ESC Dir Level         AltZ SizeUpdate Tagged ",
     "--k-llllllllll---------kkk-lllllllll---------kkkk-lllllllllllllllll-"},  // 18
    {"  W Twins (Duplicates)                                              ",
     "--k-llllllllllllllllll----------------------------------------------"},  // 19
};

TEST_F(CommandReferenceTest, EveryInsideCellIsWhereTheLayoutPutsIt) {
  startScreen(25);
  testing::ScreenShot s = showAndClose();
  for (int row = 1; row <= 19; ++row) {
    // The table counts from 0 and window rows from 1: window row 18, the one with ESC, is entry 17
    // and screen row 21.
    const ReferenceRow& want = kReferenceRows[row - 1];
    EXPECT_EQ(s.text(3 + row, 6, 68), want.text) << "window row " << row;
    for (int col = 1; col <= 68; ++col) {
      const char a = want.attributes[col - 1];
      // Only 'k' and 'l' are told apart; any other mask character expects the inside's 1Fh.
      const kit::Attr attr = a == 'k' ? 0x1B : a == 'l' ? 0x13 : 0x1F;
      EXPECT_EQ(s.cell(3 + row, 5 + col).attr, attr) << "window row " << row << " column " << col;
    }
  }
  // The frame's sides and corners, all in 70h.
  for (int row = 3; row <= 23; ++row) {
    EXPECT_EQ(s.cell(row, 5).attr, 0x70) << "row " << row;
    EXPECT_EQ(s.cell(row, 74).attr, 0x70) << "row " << row;
  }
}

// True when screen row `row` of the reference shows `key` in the key
// colour followed, after one or two blanks, by `label` in the label colour.
bool showsKeyAndLabel(const testing::ScreenShot& s, int row, const Text& key, std::string_view label) {
  constexpr int kInsideCol = 6;  // window column 1
  const Text line = s.text(row, kInsideCol, 68);
  for (std::size_t at = line.find(label); at != Text::npos && at > 0; at = line.find(label, at + 1)) {
    const std::size_t keyEnd = line.find_last_not_of(' ', at - 1) + 1;
    if (keyEnd == 0 || at - keyEnd > 2 || keyEnd < key.size()) continue;
    const std::size_t keyAt = keyEnd - key.size();
    if (line.compare(keyAt, key.size(), key) != 0) continue;
    if (s.cell(row, kInsideCol + static_cast<int>(keyAt)).attr == 0x1B &&
        s.cell(row, kInsideCol + static_cast<int>(at)).attr == 0x13)
      return true;
  }
  return false;
}

// Every command of both levels' tables stands in its level's section, its
// key before its label, so a command cannot be added without it.  Only the
// board check (area level c) and the import (file level i) are left out of
// the reference; the README and the manual page name them.
TEST_F(CommandReferenceTest, ListsEveryCommandOfBothLevels) {
  startScreen(25);
  testing::ScreenShot s = showAndClose();
  const frame::CommandHelp help = areas::commandHelp();
  const struct {
    const char* level;
    const std::vector<frame::CommandLabel>& commands;
    int firstRow, lastRow;  // window rows of the section's lines
    std::set<platform::KeyCode> leftOut;
  } levels[] = {
      {"directory level", help.areaLevel, 4, 7, {platform::keyFor('c')}},
      {"file level", help.fileLevel, 11, 19, {platform::keyFor('i')}},
  };
  for (const auto& level : levels) {
    EXPECT_GT(level.commands.size(), level.leftOut.size()) << level.level;
    for (const frame::CommandLabel& command : level.commands) {
      if (level.leftOut.count(command.key) > 0) continue;
      const Text key = frame::referenceKeyName(command.key);
      bool shown = false;
      for (int row = level.firstRow; row <= level.lastRow && !shown; ++row)
        shown = showsKeyAndLabel(s, 3 + row, key, command.label);
      EXPECT_TRUE(shown) << level.level << ": " << key << " " << command.label;
    }
  }
}

// With 40 rows, 19 are left over and the odd one goes above: 10 free rows, the window on rows 11
// to 31, then 9 free rows. Contents shift with the frame, so the first heading moves from row 5 to
// row 13, 8 rows like the corners.
TEST_F(CommandReferenceTest, OnATallerScreenItStaysInTheMiddle) {
  startScreen(40);
  testing::ScreenShot s = showAndClose();
  EXPECT_EQ(s.cell(11, 5).ch, 0xC9);
  EXPECT_EQ(s.cell(31, 74).ch, 0xBC);
  EXPECT_EQ(s.text(31, 32, 15), "[ Press a Key ]");
  EXPECT_EQ(s.text(13, 28, 24), "Directory Level Commands");
}

// Row 1 lies outside the window, so the clock stays visible and has to be redrawn during the wait
// for the closing key. Three idle seconds take it from 12:00:00 to 12:00:03.
TEST_F(CommandReferenceTest, TheClockRunsWhileItWaits) {
  startScreen(25);
  testing::ScreenShot s = showAndClose(3000);
  EXPECT_EQ(s.text(1, 71, 8), "12:00:03");
  EXPECT_EQ(s.cell(1, 71).attr, 0x1E);
}

TEST_F(CommandReferenceTest, ClosingPutsBackWhatItCovered) {
  startScreen(25);
  frame::showMessage("Working", "Searching...");
  // This is a copy, taken while the message is up; a reference into the console would compare the
  // screen with itself afterwards.
  const std::vector<platform::Cell> before = platform::screenConsole().video().cells();
  // No idle time here: a second passing would change the clock in row 1 and make the two screens
  // differ for a reason unrelated to the window.
  showAndClose();
  EXPECT_EQ(platform::screenConsole().video().cells(), before);
  // Equal cells alone would not show that the window order is restored. The message window must be
  // on top again, because kit::eraseTopWindow acts on whichever window is there.
  EXPECT_EQ(kit::topWindow(), &frame::messageWindow());
}

}  // namespace
}  // namespace kav
