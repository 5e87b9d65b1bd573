#include "external/launch_console.h"

#include "external/kit_launch_console.h"
#include "platform/screen_console.h"

namespace kav::external {
namespace {

// Shows nothing and has no keys: what the launcher uses while no screen
// console is installed.
class NoConsole final : public LaunchConsole {
 public:
  void putCell(int, int, std::uint8_t, std::uint8_t) override {}
  void scrollUp(int, int, int, int, std::uint8_t) override {}
  // Reports the top left corner, as positions count from 1.
  void cursorPosition(int& column, int& row) override { column = row = 1; }
  void setCursor(int, int) override {}
  void refresh() override {}
  std::uint16_t pollKey(int) override { return 0; }
  void suspend() override {}
  void writePlain(std::string_view) override {}
  void resume() override {}
  SavedScreen saveScreen() override { return {}; }
  void restoreScreen(const SavedScreen&) override {}
};

}  // namespace

std::unique_ptr<LaunchConsole> launchConsole() {
  if (platform::hasScreenConsole()) return std::make_unique<KitLaunchConsole>();
  return std::make_unique<NoConsole>();
}

}  // namespace kav::external
