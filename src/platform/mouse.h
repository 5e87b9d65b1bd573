// The mouse, as the program sees it: clicks, double clicks and the wheel.
//
// A terminal that reports a mouse sends what its buttons and wheel do; the
// terminal backend turns the left button's presses and the wheel's notches
// into MouseEvents at screen positions (1-based, like every screen
// position).  They reach the program only where a reader asks for them
// (ScreenConsole::wantMouse(), platform/screen_console.h): the pick lists
// do; every other screen never sees the mouse.
//
//   DoubleClickDetector clicks;
//   clicks.press(5, 20, t);         // click
//   clicks.press(5, 20, t + 200);   // doubleClick: same cell, soon enough
//   clicks.press(5, 20, t + 300);   // click: a third press starts anew
#pragma once

#include <cstdint>
#include <optional>

namespace kav::platform {

enum class MouseAction { click, doubleClick, wheelUp, wheelDown };

struct MouseEvent {
  MouseAction action = MouseAction::click;
  int row = 0;
  int col = 0;
  bool operator==(const MouseEvent&) const = default;
};

// Tells a double click from two clicks by the time between the presses.
class DoubleClickDetector {
 public:
  // Presses closer than this on the same cell make a double click.
  static constexpr std::int64_t kDoubleClickMs = 500;

  // The left button went down at (row, col) at monotonic time `ms`.
  MouseAction press(int row, int col, std::int64_t ms);

 private:
  struct Press {
    int row;
    int col;
    std::int64_t ms;
  };
  std::optional<Press> last_;  // the press a next one would pair with
};

}  // namespace kav::platform
