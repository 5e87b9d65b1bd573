// A windowed program's console output, drawn character by character with the
// rules of the PC's teletype output confined to a window: bell ignored,
// backspace, tab stops every 8 columns from the window's left edge, line
// feed, carriage return, wrap at the right edge, scroll at the bottom.
#pragma once

#include <cstdint>
#include <string_view>

#include "external/launch_console.h"
#include "external/launch_window.h"

namespace kav::external {

class WindowOutput {
 public:
  // Takes the cursor into the window: the row and the column are each
  // clamped to the window's range, and the cursor is set there.
  WindowOutput(LaunchConsole& console, const LaunchWindow& window);

  // Writes CP437 characters; a write of nothing draws nothing.
  void write(std::string_view text);
  void put(std::uint8_t ch);

  int columns() const { return right_ - left_ + 1; }
  int rows() const { return bottom_ - top_ + 1; }

 private:
  void putVisible(std::uint8_t ch);
  void lineFeed();
  void scroll();

  LaunchConsole& console_;
  int left_, top_, right_, bottom_;
  std::uint8_t attribute_;
  int column_ = 1;
  int row_ = 1;
};

}  // namespace kav::external
