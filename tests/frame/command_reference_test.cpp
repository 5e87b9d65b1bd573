// The command reference window, cell by cell, and what it leaves behind.
#include "frame/command_reference.h"

#include <gtest/gtest.h>

#include "frame/messages.h"
#include "frame/screen_fixture.h"
#include "frame/screen_frame.h"
#include "kit/screen.h"
#include "kit/window.h"

namespace kav {
namespace {

class CommandReferenceTest : public testing::ScreenFixture {
 protected:
  // Shows the reference, closes it with a key after `idleMs`, and gives what
  // was on screen meanwhile.
  testing::ScreenShot showAndClose(int idleMs = 0) {
    feedIdle(idleMs);
    feed(keyFor('q'));
    frame::showCommandReference();
    return beforeKey(keysTaken() - 1);
  }
};

TEST_F(CommandReferenceTest, At25RowsTheWindowSpansRows3To23) {
  startScreen(25);
  testing::ScreenShot s = showAndClose();
  EXPECT_EQ(s.cell(3, 5), (Cell{0xC9, 0x70}));
  EXPECT_EQ(s.cell(23, 74), (Cell{0xBC, 0x70}));
  EXPECT_EQ(s.cell(2, 5).attr, 0x9F);
  EXPECT_EQ(s.cell(24, 7).attr, 0x08);  // its shadow
  EXPECT_EQ(s.text(3, 29, 22), "[ Available Commands ]");
  EXPECT_EQ(s.cell(3, 29).attr, 0x70);
  EXPECT_EQ(s.text(23, 32, 15), "[ Press a Key ]");
  EXPECT_EQ(s.cell(23, 32).attr, 0x70);
  EXPECT_EQ(s.cell(23, 31), (Cell{0xCD, 0x70}));
  EXPECT_EQ(s.cell(23, 47), (Cell{0xCD, 0x70}));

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
  for (int row : {4, 6, 11, 13, 22}) EXPECT_EQ(s.text(row, 6, 68), Text(68, ' ')) << "row " << row;
  // Keys in 1Bh, labels in 13h, the rest of the inside in 1Fh.
  EXPECT_EQ(s.cell(7, 8).attr, 0x1B);
  EXPECT_EQ(s.cell(7, 10).attr, 0x13);
  EXPECT_EQ(s.cell(21, 29).attr, 0x1B);  // "ESC" of the file section, window column 24
  EXPECT_EQ(s.cell(21, 33).attr, 0x13);
  EXPECT_EQ(s.cell(21, 51).attr, 0x1B);  // "AltZ", window column 46
  EXPECT_EQ(s.cell(21, 56).attr, 0x13);
  EXPECT_EQ(s.cell(7, 9).attr, 0x1F);
}

TEST_F(CommandReferenceTest, OnATallerScreenItStaysInTheMiddle) {
  startScreen(40);
  testing::ScreenShot s = showAndClose();
  EXPECT_EQ(s.cell(11, 5).ch, 0xC9);
  EXPECT_EQ(s.cell(31, 74).ch, 0xBC);
  EXPECT_EQ(s.text(31, 32, 15), "[ Press a Key ]");
  EXPECT_EQ(s.text(13, 28, 24), "Directory Level Commands");
}

TEST_F(CommandReferenceTest, TheClockRunsWhileItWaits) {
  startScreen(25);
  testing::ScreenShot s = showAndClose(3000);
  EXPECT_EQ(s.text(1, 71, 8), "12:00:03");
  EXPECT_EQ(s.cell(1, 71).attr, 0x1E);
}

TEST_F(CommandReferenceTest, ClosingPutsBackWhatItCovered) {
  startScreen(25);
  frame::showMessage("Working", "Searching...");
  const std::vector<Cell> before = screenConsole().video().cells();
  showAndClose();
  EXPECT_EQ(screenConsole().video().cells(), before);
  EXPECT_EQ(kit::topWindow(), &frame::messageWindow());
}

}  // namespace
}  // namespace kav
