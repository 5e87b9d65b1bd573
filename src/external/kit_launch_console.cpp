/*
 * Forwards each launch console operation to the screen kit or the screen console and holds no
 * state of its own. Drawing calls change the kit's screen, and refresh makes the changes visible.
 */
#include "external/kit_launch_console.h"

#include "platform/plain_terminal.h"
#include "platform/screen_console.h"

namespace kav::external {

void KitLaunchConsole::putCell(int column, int row, std::uint8_t character, std::uint8_t attribute) {
  // The kit takes row before column, the reverse of this interface; swapping them would still
  // compile.
  kit::putCell(row, column, platform::Cell{character, attribute});
}

void KitLaunchConsole::scrollUp(int left, int top, int right, int bottom, std::uint8_t attribute) {
  kit::scrollUp(kit::Rect{left, top, right, bottom}, 1, attribute);
}

void KitLaunchConsole::cursorPosition(int& column, int& row) {
  column = kit::cursorCol();
  row = kit::cursorRow();
}

void KitLaunchConsole::setCursor(int column, int row) { kit::setCursor(row, column); }

void KitLaunchConsole::refresh() { platform::showNow(); }

std::uint16_t KitLaunchConsole::pollKey(int timeoutMs) {
  platform::ScreenConsole& console = platform::screenConsole();
  // A waiting key is returned at once. Before a real wait the screen is shown, so the operator
  // isn't looking at old output.
  if (!console.keyWaiting() && timeoutMs > 0) {
    console.showNow();
    console.device().waitForInput(timeoutMs);
  }
  // The wait can end without a key, so the queue is asked again before reading.
  return console.keyWaiting() ? console.readKey() : platform::key::none;
}

void KitLaunchConsole::suspend() {
  platform::screenConsole().suspend();
  // Comes after suspend, since it clears the plain terminal and not the program's screen.
  platform::clearPlainTerminal();
}

void KitLaunchConsole::writePlain(std::string_view text) { platform::writePlainTerminal(text); }

void KitLaunchConsole::resume() { platform::screenConsole().resume(); }

SavedScreen KitLaunchConsole::saveScreen() { return kit::saveScreen(); }

void KitLaunchConsole::restoreScreen(const SavedScreen& saved) {
  kit::restoreScreen(saved);
  platform::showNow();
}

}  // namespace kav::external
