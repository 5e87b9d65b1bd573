// What the launcher needs from the screen while an outside program runs.
//
// The launcher draws a windowed child's console output, passes the keyboard
// to it, and hands the whole terminal to a plain child -- all through this
// small interface, so it works the same on the screen kit and on the fake
// console of the tests.  kit_launch_console.h implements it on the screen
// kit; it is the one in use whenever a screen console is installed.
//
// Positions are 1-based (column, row) on the whole screen.  Texts are CP437.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "kit/screen.h"

namespace kav::external {

// The whole screen and the cursor (position and shape), taken before the
// terminal is handed to a program and put back exactly afterwards.
using SavedScreen = kit::ScreenImage;

class LaunchConsole {
 public:
  virtual ~LaunchConsole() = default;

  // --- windowed output ---
  // Writes one character cell (no refresh).
  virtual void putCell(int column, int row, std::uint8_t character, std::uint8_t attribute) = 0;
  // Moves the rectangle's contents up one line; the new bottom line is blank
  // in `attribute`.
  virtual void scrollUp(int left, int top, int right, int bottom, std::uint8_t attribute) = 0;
  virtual void cursorPosition(int& column, int& row) = 0;
  // Places the cursor; does not change whether it is shown.
  virtual void setCursor(int column, int row) = 0;
  // Shows what was drawn since the last refresh.
  virtual void refresh() = 0;
  // The next key (PC key code: character in the low byte, scan code in the
  // high byte), from the type-ahead queue first, then from the keyboard,
  // waiting at most `timeoutMs`; 0 when none came.
  virtual std::uint16_t pollKey(int timeoutMs) = 0;

  // --- the terminal handed to a program ---
  // Leaves full-screen mode: the terminal is back in its normal mode, showing
  // a cleared screen with the cursor at the top left.
  virtual void suspend() = 0;
  // Writes text on the suspended terminal (CR and LF act as on a teletype).
  virtual void writePlain(std::string_view text) = 0;
  // Takes the terminal back and shows every cell of the screen again.
  virtual void resume() = 0;

  // --- the shell ---
  virtual SavedScreen saveScreen() = 0;
  virtual void restoreScreen(const SavedScreen& saved) = 0;
};

// The console a launch operation uses: the screen kit's while a screen
// console is installed, else one that shows nothing and has no keys.  Each
// launch makes its own; neither holds anything between launches.
std::unique_ptr<LaunchConsole> launchConsole();

}  // namespace kav::external
