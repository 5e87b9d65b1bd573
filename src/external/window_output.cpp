#include "external/window_output.h"

#include <algorithm>

namespace kav::external {

WindowOutput::WindowOutput(LaunchConsole& console, const LaunchWindow& window)
    : console_(console),
      left_(std::max<int>(1, window.left)),
      top_(std::max<int>(1, window.top)),
      right_(std::max<int>(left_, window.right)),
      bottom_(std::max<int>(top_, window.bottom)),
      attribute_(window.attribute) {
  console_.cursorPosition(column_, row_);
  column_ = std::clamp(column_, left_, right_);
  row_ = std::clamp(row_, top_, bottom_);
  console_.setCursor(column_, row_);
}

void WindowOutput::write(std::string_view text) {
  for (char ch : text) put(static_cast<std::uint8_t>(ch));
}

void WindowOutput::put(std::uint8_t ch) {
  switch (ch) {
    case 0x07:  // bell: nothing
      return;
    case 0x08:  // backspace: one column back, blanking it; nothing at the edge
      if (column_ > left_) {
        --column_;
        console_.setCursor(column_, row_);
        console_.putCell(column_, row_, ' ', attribute_);
      }
      return;
    case 0x09: {  // tab: blanks up to the next stop, 8 when standing on one
      int blanks = (((column_ - left_) + 8) & ~7) + left_ - column_;
      for (int i = 0; i < blanks; ++i) putVisible(' ');
      return;
    }
    case 0x0A:
      lineFeed();
      return;
    case 0x0D:
      column_ = left_;
      console_.setCursor(column_, row_);
      return;
    default:
      putVisible(ch);
  }
}

// Writes the character and moves on; in the bottom-right cell the window
// scrolls at once, leaving an empty bottom row.
void WindowOutput::putVisible(std::uint8_t ch) {
  console_.putCell(column_, row_, ch, attribute_);
  if (column_ < right_) {
    ++column_;
  } else {
    column_ = left_;
    if (row_ < bottom_)
      ++row_;
    else
      scroll();
  }
  console_.setCursor(column_, row_);
}

// The column stays; on the bottom row the window scrolls instead.
void WindowOutput::lineFeed() {
  if (row_ < bottom_) {
    ++row_;
    console_.setCursor(column_, row_);
  } else {
    scroll();
  }
}

void WindowOutput::scroll() { console_.scrollUp(left_, top_, right_, bottom_, attribute_); }

}  // namespace kav::external
