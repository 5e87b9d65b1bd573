// The character rules of a windowed program's output, on a fake screen.
#include "external/window_output.h"

#include <gtest/gtest.h>

#include "external/fake_launch_console.h"

namespace kav::external {
namespace {

using test::FakeLaunchConsole;

// Window: columns 11 to 20, rows 3 to 5, attribute 1Fh, on a 30 x 8 screen
// filled with '.'.  The window starts out holding three known rows.
constexpr LaunchWindow kWindow{11, 3, 20, 5, 0x1F};
// Each string has ten characters, one per window column, and no character occurs twice across the
// three rows or equals the '.' around them, so a shifted cell or a misplaced row shows up in the
// comparison.
const char* const kStartRows[] = {"0123456789", "abcdefghij", "ABCDEFGHIJ"};
// Has to stay above kCases: both are built at run time in order of declaration, and the table
// copies this string.
const std::string kBlankRow(10, ' ');

// One write to the window, with the state before it and the state expected after it. Columns and
// rows count from 1 on the whole screen, not from the window's corner.
struct Case {
  const char* what;
  int column, row;  // the cursor before the program writes
  std::string output;
  std::string rows[3];
  // Inside the window in every case, because a wrap happens with the character that fills the row:
  // after X in column 20 the cursor is already in column 11 of the next row.
  int cursorColumn, cursorRow;
  int scrolls;
};

// Tab stops lie 8 columns apart from the left edge, at 11 and 19. A tab at 19 therefore writes 8
// blanks, two in columns 19 and 20 and six in columns 11 to 16 of the next row, and ends at 17. In
// the glyph case the string is split after \x7f, since a hex escape would otherwise swallow the
// digits that follow.
const Case kCases[] = {
    {"characters advance", 11, 3, "XY", {"XY23456789", kStartRows[1], kStartRows[2]}, 13, 3, 0},
    {"right edge goes on at the start of the next row",
     20,
     3,
     "XY",
     {"012345678X", "Ybcdefghij", kStartRows[2]},
     12,
     4,
     0},
    {"bottom-right cell scrolls at once, leaving an empty bottom row",
     20,
     5,
     "X",
     {kStartRows[1], "ABCDEFGHIX", kBlankRow},
     11,
     5,
     1},
    {"tab at the left edge writes 8 blanks", 11, 3, "\t", {"        89", kStartRows[1], kStartRows[2]}, 19, 3, 0},
    {"tab at L+3 writes 5 blanks", 14, 3, "\t", {"012     89", kStartRows[1], kStartRows[2]}, 19, 3, 0},
    {"tab on a stop near the edge writes 8 blanks across the wrap",
     19,
     3,
     "\t",
     {"01234567  ", "      ghij", kStartRows[2]},
     17,
     4,
     0},
    {"backspace blanks the column before", 13, 4, "\b", {kStartRows[0], "a cdefghij", kStartRows[2]}, 12, 4, 0},
    {"backspace at the left edge does nothing", 11, 4, "\b", {kStartRows[0], kStartRows[1], kStartRows[2]}, 11, 4, 0},
    {"line feed keeps the column", 15, 3, "\n", {kStartRows[0], kStartRows[1], kStartRows[2]}, 15, 4, 0},
    {"line feed on the bottom row scrolls and keeps the column",
     15,
     5,
     "\n",
     {kStartRows[1], kStartRows[2], kBlankRow},
     15,
     5,
     1},
    {"carriage return goes to the left edge", 15, 4, "\r", {kStartRows[0], kStartRows[1], kStartRows[2]}, 11, 4, 0},
    {"CR LF then text", 15, 3, "\r\nZ", {kStartRows[0], "Zbcdefghij", kStartRows[2]}, 12, 4, 0},
    {"bell produces nothing", 12, 3, "\a", {kStartRows[0], kStartRows[1], kStartRows[2]}, 12, 3, 0},
    {"zero-byte write draws nothing", 12, 3, "", {kStartRows[0], kStartRows[1], kStartRows[2]}, 12, 3, 0},
    {"other control characters show as the PC's glyphs",
     11,
     3,
     "\x01\x0c\x1b\x7f",
     {"\x01\x0c\x1b\x7f"
      "456789",
      kStartRows[1], kStartRows[2]},
     15,
     3,
     0},
    {"a cursor left of and above the window starts at its corner",
     1,
     1,
     "X",
     {"X123456789", kStartRows[1], kStartRows[2]},
     12,
     3,
     0},
    {"a cursor right of the window is clamped column-wise only",
     25,
     4,
     "X",
     {kStartRows[0], "abcdefghiX", kStartRows[2]},
     11,
     5,
     0},
    {"a cursor below the window is clamped row-wise only",
     13,
     8,
     "X",
     {kStartRows[0], kStartRows[1], "ABXDEFGHIJ"},
     14,
     5,
     0},
};

TEST(WindowOutput, CharacterRules) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FakeLaunchConsole screen(30, 8);
    // The cells are set directly, in the window's attribute, so the attribute check below also
    // holds for cells the write leaves alone.
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 10; ++col)
        screen.at(11 + col, 3 + r) = platform::Cell{std::uint8_t(kStartRows[r][col]), 0x1F};
    // Some cases put the cursor outside the window, so it must be set before the window object
    // exists and writes.
    screen.setCursor(c.column, c.row);

    WindowOutput window(screen, kWindow);
    window.write(c.output);

    for (int r = 0; r < 3; ++r) EXPECT_EQ(screen.text(3 + r, 11, 20), c.rows[r]) << "row " << 3 + r;
    EXPECT_EQ(screen.cursorColumn, c.cursorColumn);
    EXPECT_EQ(screen.cursorRow, c.cursorRow);
    EXPECT_EQ(screen.scrolls, c.scrolls);
    // Everything drawn is in the window's attribute; nothing outside changes.
    for (int row = 1; row <= 8; ++row) {
      for (int column = 1; column <= 30; ++column) {
        // Repeats kWindow's bounds by hand; the two must change together.
        bool inside = column >= 11 && column <= 20 && row >= 3 && row <= 5;
        platform::Cell cell = screen.at(column, row);
        if (inside) {
          EXPECT_EQ(cell.attr, 0x1F) << column << "," << row;
        } else {
          // Catches a scroll that takes in the whole screen, or text running on into column 21.
          EXPECT_EQ(cell.ch, '.') << column << "," << row;
          EXPECT_EQ(cell.attr, 0x07) << column << "," << row;
        }
      }
    }
  }
}

// Comparing contents would miss cells rewritten with what they already held, so this counts the
// writes.
TEST(WindowOutput, ZeroByteWriteTouchesNothing) {
  FakeLaunchConsole screen(30, 8);
  screen.setCursor(12, 4);
  WindowOutput window(screen, kWindow);
  window.write("");
  EXPECT_EQ(screen.cellsWritten, 0);
  EXPECT_EQ(screen.scrolls, 0);
}

TEST(WindowOutput, LongOutputScrollsInsideTheWindow) {
  FakeLaunchConsole screen(30, 8);
  WindowOutput window(screen, kWindow);
  // Each line ends by opening a new row, so the three rows end up holding the last two lines and
  // an empty one.
  for (int line = 1; line <= 7; ++line) window.write("line " + std::to_string(line) + "\r\n");
  // Six characters and four blanks: a '.' here would mean that scrolling had not cleared the new
  // row.
  EXPECT_EQ(screen.text(3, 11, 20), "line 6    ");
  EXPECT_EQ(screen.text(4, 11, 20), "line 7    ");
  EXPECT_EQ(screen.text(5, 11, 20), kBlankRow);
  EXPECT_EQ(screen.text(2), std::string(30, '.'));
  EXPECT_EQ(screen.text(6), std::string(30, '.'));
  // Both edges count: 5 - 3 + 1 rows, and 20 - 11 + 1 columns.
  EXPECT_EQ(window.rows(), 3);
  EXPECT_EQ(window.columns(), 10);
}

}  // namespace
}  // namespace kav::external
