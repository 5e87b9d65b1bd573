// Screen writes: text, fills and cells at absolute screen positions.
//
// Coordinates are 1-based (row 1 is the top line, column 1 the left edge);
// the screen is screenColumns() x screenRows() cells (80 x H).  Texts are
// CP437 bytes; each byte is one cell.  Writes are clipped at the screen's
// edges and never wrap.  Attributes are PC attributes: high nibble
// background, low nibble foreground; bit 7 is a bright background.
//
//   writeText(row, col, "Hello", 0x1F);     // white on blue
//   writeCentered(row, "[ Title ]", 0x70);  // centred on the screen's width
//   fillArea({.left = 1, .top = 2, .right = 80, .bottom = 24}, 0xB1, 0x17);
//   platform::Cell c = cellAt(row, col);    // read back (ch, attr)
//   setCursor(row, col); setCursorShape(platform::CursorShape::normal);
//   scrollUp(rect, 1, 0x0F);                // for console output in a frame
//   ScreenImage shot = saveScreen(); ... restoreScreen(shot);
//   { CursorKeeper keep; ... }              // cursor put back at scope end
//
// Absolute writes go straight to the screen, over whatever window shows
// there (the window keeps what it showed when it is erased).  Window-relative
// writes are in kit/window.h.  Nothing appears on the terminal until the
// program waits for a key or calls showNow() (platform/screen_console.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/screen_console.h"
#include "platform/text.h"

namespace kav::kit {

using Attr = std::uint8_t;

// A screen rectangle, inclusive, in screen coordinates.
struct Rect {
  int left = 1;
  int top = 1;
  int right = 1;
  int bottom = 1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  bool contains(int row, int col) const { return row >= top && row <= bottom && col >= left && col <= right; }
  bool operator==(const Rect&) const = default;
};

int screenRows();
int screenColumns();

void writeText(int row, int col, std::string_view text, Attr attr);
// Characters only: each cell keeps its attribute.
void writeChars(int row, int col, std::string_view text);
// Centred between columns 1 and screenColumns(); an odd leftover column goes
// to the right.
void writeCentered(int row, std::string_view text, Attr attr);
void fillArea(const Rect& area, std::uint8_t ch, Attr attr);
void putCell(int row, int col, platform::Cell cell);
// A cell outside the screen reads as a blank in attribute 07h.
platform::Cell cellAt(int row, int col);
// The characters of `count` cells from (row, col), e.g. for tests.
Text textAt(int row, int col, int count);

// Moves the lines of `area` up by `lines`; the freed lines at the bottom are
// blanks in `fill`.
void scrollUp(const Rect& area, int lines, Attr fill);

void setCursor(int row, int col);
int cursorRow();
int cursorCol();
void setCursorShape(platform::CursorShape shape);
platform::CursorShape cursorShape();

// Puts the cursor's position and shape back as they were when it was made,
// when it goes out of scope by any road.
class CursorKeeper {
 public:
  CursorKeeper() : row_(cursorRow()), col_(cursorCol()), shape_(cursorShape()) {}
  ~CursorKeeper() {
    setCursor(row_, col_);
    setCursorShape(shape_);
  }
  CursorKeeper(const CursorKeeper&) = delete;
  CursorKeeper& operator=(const CursorKeeper&) = delete;

 private:
  int row_, col_;
  platform::CursorShape shape_;
};

// The whole screen and the cursor, to put back later exactly.
struct ScreenImage {
  std::vector<platform::Cell> cells;
  int cursorRow = 1;
  int cursorCol = 1;
  platform::CursorShape cursorShape = platform::CursorShape::hidden;
};
ScreenImage saveScreen();
void restoreScreen(const ScreenImage& image);

// Where text of `length` cells starts when centred in `width` cells: the
// offset from the first cell (0 when it does not fit).
int centredOffset(int width, int length);

}  // namespace kav::kit
