#include "external/launch_console.h"

namespace kav {
namespace {

// Shows nothing and has no keys: what the launcher uses before the screen
// kit has installed its console.
class NoConsole final : public LaunchConsole {
 public:
  void putCell(int, int, std::uint8_t, std::uint8_t) override {}
  void scrollUp(int, int, int, int, std::uint8_t) override {}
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

NoConsole gNoConsole;
LaunchConsole* gConsole = &gNoConsole;

}  // namespace

LaunchConsole& launchConsole() { return *gConsole; }

void installLaunchConsole(LaunchConsole* console) { gConsole = console ? console : &gNoConsole; }

}  // namespace kav
