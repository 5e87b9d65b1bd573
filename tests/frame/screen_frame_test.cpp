// The frame as the operator sees it after start-up: title, date, clock,
// bottom line and hint line, and where the shared windows open.
#include "frame/screen_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "areas/area_browser.h"
#include "frame/screen_fixture.h"
#include "kit/screen.h"

namespace kav {
namespace {

using frame::sharedWindowLayout;

class ScreenFrameTest : public testing::ScreenFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ScreenFrameTest, TheFrameCarriesTitleDateClockAndBottomLine) {
  // The rows are counted from the height, so the same checks serve both screens; only the bottom
  // line and the sides move.
  const int rows = GetParam();
  startScreen(rows);
  // Top frame row: corners and line in 1Fh, the title centred, the boxes at
  // 2 and 70 with the date and the time inside.
  EXPECT_EQ(cell(1, 1), (platform::Cell{0xC9, 0x1F}));
  EXPECT_EQ(cell(1, 80), (platform::Cell{0xBB, 0x1F}));
  // 19 characters in 80 columns leave 61, so 30 come before the title and it starts in column 31.
  // Column 30, checked below, is the last of the line before it.
  EXPECT_EQ(text(1, 31, 19), "[ Dorvalix, v1.03 ]");
  EXPECT_EQ(cell(1, 31).attr, 0x1F);
  EXPECT_EQ(cell(1, 30), (platform::Cell{0xCD, 0x1F}));
  EXPECT_EQ(text(1, 2, 10), "[01/15/93]");
  EXPECT_EQ(text(1, 70, 10), "[12:00:00]");
  EXPECT_EQ(cell(1, 2).attr, 0x1F);
  // The brackets keep the frame's colour and only what is inside them is brighter: columns 3 to 10
  // for the date, 71 to 78 for the time.
  EXPECT_EQ(cell(1, 3).attr, 0x1E);
  EXPECT_EQ(cell(1, 78).attr, 0x1E);
  EXPECT_EQ(cell(1, 79).attr, 0x1F);
  // The inside of the main window.
  EXPECT_EQ(cell(2, 2), (platform::Cell{' ', 0x9F}));
  EXPECT_EQ(cell(rows - 1, 79), (platform::Cell{' ', 0x9F}));
  EXPECT_EQ(cell(rows / 2, 1), (platform::Cell{0xBA, 0x1F}));
  // Bottom frame row: the brackets of the hint line.
  EXPECT_EQ(cell(rows, 1), (platform::Cell{0xC8, 0x1F}));
  EXPECT_EQ(cell(rows, 2), (platform::Cell{'[', 0x1F}));
  EXPECT_EQ(cell(rows, 79), (platform::Cell{']', 0x1F}));
  EXPECT_EQ(cell(rows, 80), (platform::Cell{0xBC, 0x1F}));
  // The area level's words are there right after start-up: seven blanks from column 3 put "Add" in
  // column 10.
  EXPECT_EQ(text(rows, 10, 3), "Add");
  // Only the frame is on screen; the cursor is hidden.
  EXPECT_EQ(kit::shownWindowCount(), 1);
  EXPECT_EQ(kit::cursorShape(), platform::CursorShape::hidden);
}

INSTANTIATE_TEST_SUITE_P(Heights, ScreenFrameTest, ::testing::Values(25, 40));

// Attribute masks: 'K' 1Bh, 'M' 70h, '.' 13h (the words and the blanks
// between them), a blank 1Bh (the line before and after the words).
void expectHintLine(int row, const Text& wantText, const std::string& mask) {
  // The loop below indexes both strings up to 75, so a wrong length has to stop the helper here.
  // The 76 characters fill columns 3 to 78, between the brackets in columns 2 and 79.
  ASSERT_EQ(wantText.size(), 76u);
  ASSERT_EQ(mask.size(), 76u);
  EXPECT_EQ(kit::textAt(row, 3, 76), wantText);
  for (int i = 0; i < 76; ++i) {
    int want = mask[i] == 'M' ? 0x70 : mask[i] == '.' ? 0x13 : 0x1B;
    EXPECT_EQ(kit::cellAt(row, 3 + i).attr, want) << "column " << 3 + i << " '" << wantText[i] << "'";
  }
}

// Text and mask are read column by column, so a changed word needs its mask moved along. The key
// letter need not come first: in "SiZe" it is the Z, at index 68 here, which is screen column 71.
const Text kAreaHint = "       Add     Delete     Edit     Files     Order     Search     SiZe      ";
const std::string kAreaMask = "       K.......K..........K........K.........K.........K............K.      ";
const Text kFileHint = "  Add UnComment Del Edit Move Order Peek Search TWin Tag UnTag VirCheck SiZe";
const std::string kFileMask = "  K.....M.......M...K....M....K.....K....K.......K...M...M.....M..........M.";

class HintLineTest : public testing::ScreenFixture {};

TEST_F(HintLineTest, EachLevelShowsItsWordsWithTheKeyLettersInTheirColours) {
  startScreen(25);
  expectHintLine(25, kAreaHint, kAreaMask);
  frame::drawHintLine(2);
  expectHintLine(25, kFileHint, kFileMask);
  // Going back to the first level shows that a drawing covers the whole line: no word or colour of
  // the longer file line may be left behind.
  frame::drawHintLine(1);
  expectHintLine(25, kAreaHint, kAreaMask);
  EXPECT_EQ(cell(25, 2), (platform::Cell{'[', 0x1F}));
  EXPECT_EQ(cell(25, 79), (platform::Cell{']', 0x1F}));
}

TEST_F(HintLineTest, SitsOnTheLastRowOfAnyHeight) {
  startScreen(30);
  frame::drawHintLine(2);
  expectHintLine(30, kFileHint, kFileMask);
}

// Each level's hint line holds the words of its table's commands, in the
// table's order, each with one letter in a key colour: its command's key.
TEST_F(HintLineTest, EachWordNamesTheKeyOfItsCommand) {
  startScreen(25);
  const frame::CommandHelp help = areas::commandHelp();
  const struct {
    int level;
    // This is a reference into `help`, which therefore has to live as long as the table does.
    const std::vector<frame::CommandLabel>& commands;
  } levels[] = {{1, help.areaLevel}, {2, help.fileLevel}};
  for (const auto& l : levels) {
    SCOPED_TRACE("level " + std::to_string(l.level));
    frame::drawHintLine(l.level);
    // The words as shown, each with its letters in a key colour.
    std::vector<std::pair<Text, Text>> shown;
    for (int col = 3; col <= 78; ++col) {
      const platform::Cell c = cell(25, col);
      if (c.ch == ' ') continue;
      // A word starts in column 3 or after a blank. Column 3 needs its own test because the
      // bracket before it is no blank. The first letter found thus opens an entry, and back()
      // below has one to work on.
      if (col == 3 || cell(25, col - 1).ch == ' ') shown.emplace_back();
      shown.back().first += static_cast<char>(c.ch);
      // Any colour but that of plain word letters counts as a key colour, which takes in both 1Bh
      // and 70h. "SiZe" so becomes the pair "SiZe" and "Z".
      if (c.attr != 0x13) shown.back().second += static_cast<char>(c.ch);
    }
    std::vector<std::pair<Text, Text>> wanted;
    for (const frame::CommandLabel& command : l.commands) {
      // A command without a hint word does not appear on the line, so it is left out of the wanted
      // list too.
      if (command.hint.word.empty()) continue;
      const Text key = frame::referenceKeyName(command.key);
      wanted.emplace_back(Text(command.hint.word), key);
    }
    // Two empty lists would compare equal, so the table must give at least one word.
    EXPECT_FALSE(wanted.empty());
    EXPECT_EQ(shown, wanted);
  }
}

// Where each shared window opens, for two heights.
struct WindowCase {
  const char* name;
  int rows;
  // A function and not a window, because the table is built before any test has started a screen;
  // the test calls it after startScreen.
  std::function<kit::Window&()> window;
  // The order is left, top, right, bottom: {8, 11, 71, 13} is columns 8 to 71 and rows 11 to 13.
  kit::Rect outer;
  bool framed;
  bool shadow;
  kit::Attr inside;
  kit::Attr frame;  // of a framed window
  friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name << " at " << c.rows; }
};

class SharedWindowTest : public testing::ScreenFixture, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(SharedWindowTest, OpensOnItsRectangle) {
  const WindowCase& w = GetParam();
  startScreen(w.rows);
  kit::Window& window = w.window();
  EXPECT_EQ(window.outer(), w.outer);
  window.display();
  const kit::Rect& r = w.outer;
  if (w.framed) {
    EXPECT_EQ(cell(r.top, r.left), (platform::Cell{0xC9, w.frame}));
    EXPECT_EQ(cell(r.bottom, r.right), (platform::Cell{0xBC, w.frame}));
    EXPECT_EQ(cell(r.top + 1, r.left), (platform::Cell{0xBA, w.frame}));
    EXPECT_EQ(cell(r.top + 1, r.left + 1), (platform::Cell{' ', w.inside}));
    EXPECT_EQ(cell(r.bottom - 1, r.right - 1), (platform::Cell{' ', w.inside}));
  } else {
    // Without a frame the corners belong to the inside, so they are blanks in its colour, and the
    // case's `frame` value is not looked at.
    EXPECT_EQ(cell(r.top, r.left), (platform::Cell{' ', 0x0F}));
    EXPECT_EQ(cell(r.bottom, r.right), (platform::Cell{' ', 0x0F}));
  }
  if (w.shadow) {
    // The shadow lies one row below and two columns to the right. For the message window on 25
    // rows that is row 14, column 73, and beside it row 12, column 72.
    EXPECT_EQ(cell(r.bottom + 1, r.right + 2).attr, 0x08);
    EXPECT_EQ(cell(r.top + 1, r.right + 1).attr, 0x08);
  } else if (r.bottom < w.rows) {
    // Looked at only if the screen has a row below the window, as for the output window, which
    // ends two rows above the last.
    EXPECT_NE(cell(r.bottom + 1, r.left + 2).attr, 0x08);
  }
}

// The heights show what each edge is tied to. The file list ends at the height minus 16 (9, 27 and
// 8), the information windows run from minus 13 to minus 3, and the message window follows the
// middle: 43 / 2 is 21, so rows 20 to 22.
const WindowCase kWindowCases[] = {
    {"fileList", 25, frame::fileListWindow, {3, 3, 76, 9}, true, true, 0x1F, 0x1B},
    {"areaInfo", 25, frame::areaInfoWindow, {3, 12, 76, 22}, true, true, 0x1F, 0x1B},
    {"fileInfo", 25, frame::fileInfoWindow, {3, 12, 76, 22}, true, true, 0x1F, 0x1B},
    {"message", 25, frame::messageWindow, {8, 11, 71, 13}, true, true, 0x9F, 0x9B},
    {"prompt", 25, frame::promptWindow, {8, 11, 71, 13}, true, true, 0x9F, 0x9B},
    {"output", 25, frame::outputWindow, {1, 3, 80, 23}, false, false, 0x0F, 0},
    {"fileList", 43, frame::fileListWindow, {3, 3, 76, 27}, true, true, 0x1F, 0x1B},
    {"areaInfo", 43, frame::areaInfoWindow, {3, 30, 76, 40}, true, true, 0x1F, 0x1B},
    {"fileInfo", 43, frame::fileInfoWindow, {3, 30, 76, 40}, true, true, 0x1F, 0x1B},
    {"message", 43, frame::messageWindow, {8, 20, 71, 22}, true, true, 0x9F, 0x9B},
    {"prompt", 43, frame::promptWindow, {8, 20, 71, 22}, true, true, 0x9F, 0x9B},
    {"output", 43, frame::outputWindow, {1, 3, 80, 41}, false, false, 0x0F, 0},
    // An even height: H/2 - 1 to H/2 + 1.
    {"message", 24, frame::messageWindow, {8, 11, 71, 13}, true, true, 0x9F, 0x9B},
    {"fileList", 24, frame::fileListWindow, {3, 3, 76, 8}, true, true, 0x1F, 0x1B},
};

INSTANTIATE_TEST_SUITE_P(Layout, SharedWindowTest, ::testing::ValuesIn(kWindowCases));

TEST_F(SharedWindowTest, InformationWindowsCarryTheirHeaders) {
  startScreen(25);
  frame::areaInfoWindow().display();
  EXPECT_EQ(text(12, 23, 33), "[ Current Directory Information ]");
  EXPECT_EQ(cell(12, 23).attr, 0x70);
  EXPECT_EQ(cell(12, 22), (platform::Cell{0xCD, 0x1B}));
  // This window has the same rectangle as the one before and covers it. Its header is shorter, 28
  // characters against 33, so it starts in column 26 and not 23.
  frame::fileInfoWindow().display();
  EXPECT_EQ(text(12, 26, 28), "[ Current File Information ]");
  frame::messageWindow().display();
  EXPECT_EQ(text(11, 34, 11), "[ Message ]");
  EXPECT_EQ(cell(11, 34).attr, 0x9E);
  // Row 12 is the top frame row of the information windows, so a blank here shows that the message
  // window lies over them.
  EXPECT_EQ(cell(12, 9), (platform::Cell{' ', 0x9F}));
}

struct PictureCase {
  // No value stands for a host whose date order is not known: the picture is then empty and the
  // date box holds eight blanks, while the clock still runs.
  std::optional<platform::DateOrder> order;
  const char* picture;
  const char* shown;  // in the date box on 01/15/93
};

class DatePictureTest : public testing::ScreenFixture, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(DatePictureTest, TheDateIsWrittenInTheHostsOrder) {
  const PictureCase& c = GetParam();
  // startScreen would set the frame up with month-day-year dates, so the session is started alone
  // and setupScreen called with the case's order.
  startSession(25);
  frame::setupScreen(c.order, areas::commandHelp());
  EXPECT_EQ(frame::datePicture(), c.picture);
  EXPECT_EQ(text(1, 3, 8), c.shown);
  EXPECT_EQ(text(1, 71, 8), "12:00:00");
}

// The fake clock's 15 cannot be a month and 93 can be neither day nor month, so each order gives a
// text of its own.
INSTANTIATE_TEST_SUITE_P(Orders, DatePictureTest,
                         ::testing::Values(PictureCase{platform::DateOrder::monthDayYear, "mm/dd/yy", "01/15/93"},
                                           PictureCase{platform::DateOrder::dayMonthYear, "dd/mm/yy", "15/01/93"},
                                           PictureCase{platform::DateOrder::yearMonthDay, "yy/mm/dd", "93/01/15"},
                                           PictureCase{std::nullopt, "", "        "}));

}  // namespace
}  // namespace kav
