// The launch console on the screen kit: the program's own screen, its
// type-ahead queue and keyboard, and the terminal handed over through the
// screen console (platform/screen_console.h).
#pragma once

#include "external/launch_console.h"

namespace kav::external {

class KitLaunchConsole final : public LaunchConsole {
 public:
  void putCell(int column, int row, std::uint8_t character, std::uint8_t attribute) override;
  void scrollUp(int left, int top, int right, int bottom, std::uint8_t attribute) override;
  void cursorPosition(int& column, int& row) override;
  void setCursor(int column, int row) override;
  void refresh() override;
  std::uint16_t pollKey(int timeoutMs) override;
  void suspend() override;
  void writePlain(std::string_view text) override;
  void resume() override;
  SavedScreen saveScreen() override;
  void restoreScreen(const SavedScreen& saved) override;
};

}  // namespace kav::external
