#include "external/output_frame.h"

#include "external/launcher.h"
#include "frame/screen_frame.h"
#include "kit/window.h"
#include "platform/dos_error.h"
#include "platform/screen_console.h"

namespace kav {
namespace {

constexpr kit::Attr kLineAttr = 0x1F;
constexpr kit::Attr kTitleAttr = 0x70;
constexpr kit::Attr kOutputAttr = 0x0F;

// The window's last row: screen row H-2.
int lowerLineRow(const kit::Window& window) { return window.insideHeight(); }

void drawLine(kit::Window& window, int row) {
  window.fill(row, 1, 1, window.insideWidth(), kit::frame::horizontal, kLineAttr);
}

}  // namespace

LaunchWindow OutputFrame::outputRows(int rows) {
  return {.left = 1,
          .top = 4,
          .right = 80,
          .bottom = static_cast<std::uint8_t>(rows - 3),
          .attribute = kOutputAttr};
}

OutputFrame::OutputFrame(const Text& title) {
  kit::Window& window = frame::outputWindow();
  window.bringToTop();
  drawLine(window, 1);
  window.writeCentered(1, title, kTitleAttr);
  drawLine(window, lowerLineRow(window));
  kit::setCursorShape(CursorShape::hidden);
  // The output starts at the top left of the rows between the lines.
  kit::setCursor(window.screenRow(2), window.screenCol(1));
  showNow();
}

OutputFrame::~OutputFrame() {
  kit::Window& window = frame::outputWindow();
  window.clear();
  window.erase();
}

LaunchResult OutputFrame::run(const SplitCommand& command) {
  if (command.programPath.empty() && !command.commandTail.empty()) return {.status = dos::fileNotFound, .exitCode = 0};
  return runSwappedInWindow(false, command.programPath, command.commandTail, outputRows(kit::screenRows()));
}

void OutputFrame::waitForKey() {
  kit::Window& window = frame::outputWindow();
  window.writeCentered(lowerLineRow(window), "[ Press a key ]", kTitleAttr);
  readKey();
}

}  // namespace kav
