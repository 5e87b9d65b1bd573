// A launch console for tests: a grid of cells, a cursor, a queue of keys,
// and a log of how the terminal was handed over.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "external/launch_console.h"

namespace kav::test {

// Stands in for the screen side of a launch, so a test can check what was drawn and in which order
// the terminal was given up and taken back. Drawing, scrolling and restoring work on one grid,
// which at() and text() read back. Hand-over calls and plain text go into a single log string, so
// their order shows in one comparison. Cells start as '.', which tells an untouched cell from a
// blank that was written.
class FakeLaunchConsole : public external::LaunchConsole {
 public:
  explicit FakeLaunchConsole(int width = 80, int height = 25, std::uint8_t fill = '.')
      : width_(width), height_(height), cells_(static_cast<std::size_t>(width * height), platform::Cell{fill, 0x07}) {}

  void putCell(int column, int row, std::uint8_t character, std::uint8_t attribute) override {
    ++cellsWritten;
    at(column, row) = platform::Cell{character, attribute};
  }
  void scrollUp(int left, int top, int right, int bottom, std::uint8_t attribute) override {
    ++scrolls;
    // Going from the top down reads each row before it is overwritten.
    for (int row = top; row < bottom; ++row)
      for (int column = left; column <= right; ++column) at(column, row) = at(column, row + 1);
    for (int column = left; column <= right; ++column) at(column, bottom) = platform::Cell{' ', attribute};
  }
  void cursorPosition(int& column, int& row) override {
    column = cursorColumn;
    row = cursorRow;
  }
  void setCursor(int column, int row) override {
    cursorColumn = column;
    cursorRow = row;
  }
  void refresh() override { ++refreshes; }
  std::uint16_t pollKey(int) override {
    ++keyPolls;
    // The hook runs before the queue is looked at, so a key it adds is returned by this same poll.
    // An empty queue gives 0 at once, whatever wait was asked for.
    if (onPoll) onPoll();
    if (keys.empty()) return 0;
    std::uint16_t key = keys.front();
    keys.pop_front();
    return key;
  }
  void suspend() override { log += "[suspend]"; }
  void writePlain(std::string_view text) override { log += std::string(text); }
  void resume() override { log += "[resume]"; }
  external::SavedScreen saveScreen() override {
    log += "[save]";
    external::SavedScreen saved;
    saved.cells = cells_;
    saved.cursorCol = cursorColumn;
    saved.cursorRow = cursorRow;
    saved.cursorShape = cursorShape;
    return saved;
  }
  void restoreScreen(const external::SavedScreen& saved) override {
    log += "[restore]";
    cells_ = saved.cells;
    cursorColumn = saved.cursorCol;
    cursorRow = saved.cursorRow;
    cursorShape = saved.cursorShape;
  }

  platform::Cell& at(int column, int row) {
    // Columns and rows count from 1: on an 80-column screen, column 1 of row 3 is index 160.
    return cells_.at(static_cast<std::size_t>((row - 1) * width_ + (column - 1)));
  }
  // The characters of a row, columns `from` to `to`.
  std::string text(int row, int from = 1, int to = -1) {
    if (to < 0) to = width_;
    std::string line;
    for (int column = from; column <= to; ++column) line += static_cast<char>(at(column, row).ch);
    return line;
  }
  const std::vector<platform::Cell>& cells() const { return cells_; }

  int cursorColumn = 1;
  int cursorRow = 1;
  platform::CursorShape cursorShape = platform::CursorShape::normal;
  int cellsWritten = 0;
  int scrolls = 0;
  int refreshes = 0;
  int keyPolls = 0;
  std::deque<std::uint16_t> keys;
  std::function<void()> onPoll;  // runs at every key poll
  std::string log;

 private:
  int width_;
  int height_;
  std::vector<platform::Cell> cells_;
};

}  // namespace kav::test
