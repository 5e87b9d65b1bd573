/*
 * Reads and changes one shared cell grid, the screen console's video buffer, and the cursor stored
 * with it. The buffer is fetched through video() at each use, so no pointer or size is kept here
 * between calls. Cell writes are clipped at this level: text drops a bad row whole and bad columns
 * one by one, while rectangles are cut to the screen before their loops run. Callers such as the
 * window code can therefore pass positions that hang off the edge.
 */
#include "kit/screen.h"

#include <algorithm>

namespace kav::kit {
namespace {
platform::VideoBuffer& video() { return platform::screenConsole().video(); }
}  // namespace

int screenRows() { return video().rows(); }
int screenColumns() { return video().columns(); }

// Width 10 and length 5 give 2, leaving 3 cells on the right.
int centredOffset(int width, int length) { return length >= width ? 0 : (width - length) / 2; }

void writeText(int row, int col, std::string_view text, Attr attr) {
  platform::VideoBuffer& v = video();
  if (row < 1 || row > v.rows()) return;
  // Cells left of column 1 are skipped while the text still advances, so "Hello" at column -2
  // shows "lo" in columns 1 and 2.
  for (std::size_t i = 0; i < text.size(); ++i) {
    int c = col + static_cast<int>(i);
    if (c > v.columns()) break;
    if (c >= 1) v.at(row, c) = {static_cast<std::uint8_t>(text[i]), attr};
  }
}

void writeChars(int row, int col, std::string_view text) {
  platform::VideoBuffer& v = video();
  if (row < 1 || row > v.rows()) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int c = col + static_cast<int>(i);
    if (c > v.columns()) break;
    if (c >= 1) v.at(row, c).ch = static_cast<std::uint8_t>(text[i]);
  }
}

void writeCentered(int row, std::string_view text, Attr attr) {
  writeText(row, 1 + centredOffset(screenColumns(), static_cast<int>(text.size())), text, attr);
}

namespace {
template <typename Fn>
void forEachCell(const Rect& area, Fn fn) {
  platform::VideoBuffer& v = video();
  int top = std::max(area.top, 1), bottom = std::min(area.bottom, v.rows());
  int left = std::max(area.left, 1), right = std::min(area.right, v.columns());
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) fn(v.at(r, c));
  }
}
}  // namespace

void fillArea(const Rect& area, std::uint8_t ch, Attr attr) {
  forEachCell(area, [&](platform::Cell& cell) { cell = {ch, attr}; });
}

void putCell(int row, int col, platform::Cell cell) {
  if (video().contains(row, col)) video().at(row, col) = cell;
}

platform::Cell cellAt(int row, int col) {
  if (!video().contains(row, col)) return {};
  return video().at(row, col);
}

Text textAt(int row, int col, int count) {
  Text out;
  for (int i = 0; i < count; ++i) out += static_cast<char>(cellAt(row, col + i).ch);
  return out;
}

void scrollUp(const Rect& area, int lines, Attr fill) {
  platform::VideoBuffer& v = video();
  int top = std::max(area.top, 1), bottom = std::min(area.bottom, v.rows());
  int left = std::max(area.left, 1), right = std::min(area.right, v.columns());
  if (top > bottom || left > right || lines <= 0) return;
  for (int r = top; r <= bottom; ++r) {
    int from = r + lines;
    for (int c = left; c <= right; ++c) {
      v.at(r, c) = from <= bottom ? v.at(from, c) : platform::Cell{' ', fill};
    }
  }
}

void setCursor(int row, int col) {
  video().cursorRow = row;
  video().cursorCol = col;
}
int cursorRow() { return video().cursorRow; }
int cursorCol() { return video().cursorCol; }
void setCursorShape(platform::CursorShape shape) { video().cursorShape = shape; }
platform::CursorShape cursorShape() { return video().cursorShape; }

ScreenImage saveScreen() {
  const platform::VideoBuffer& v = video();
  return {v.cells(), v.cursorRow, v.cursorCol, v.cursorShape};
}

void restoreScreen(const ScreenImage& image) {
  platform::VideoBuffer& v = video();
  // Cells come back only when the image holds as many as the screen has now; the cursor is
  // restored either way.
  if (image.cells.size() == v.cells().size()) {
    for (int r = 1; r <= v.rows(); ++r) {
      for (int c = 1; c <= v.columns(); ++c) {
        v.at(r, c) = image.cells[static_cast<std::size_t>((r - 1) * v.columns() + c - 1)];
      }
    }
  }
  v.cursorRow = image.cursorRow;
  v.cursorCol = image.cursorCol;
  v.cursorShape = image.cursorShape;
}

}  // namespace kav::kit
