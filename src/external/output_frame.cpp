/*
 * Shows the output of outside programs between two lines in the shared output window. The
 * constructor draws the frame and places the cursor, and that cursor is the only record of where
 * output continues: run, the launcher and tell each pick it up and leave it for the next. The
 * destructor blanks the window and takes it off the screen.
 */
#include "external/output_frame.h"

#include <algorithm>

#include "external/launcher.h"
#include "frame/colors.h"
#include "frame/message_fit.h"
#include "frame/screen_frame.h"
#include "kit/window.h"
#include "launch/child_command.h"
#include "platform/dos_error.h"
#include "platform/screen_console.h"

namespace kav::external {

using launch::LaunchResult;

namespace {

constexpr kit::Attr kLineAttr = frame::color::outputFrameLine;
constexpr kit::Attr kTitleAttr = frame::color::outputFrameTitle;
constexpr kit::Attr kOutputAttr = frame::color::output;

// The window's last row: screen row H-2.
int lowerLineRow(const kit::Window& window) { return window.insideHeight(); }

void drawLine(kit::Window& window, int row) {
  window.fill(row, 1, 1, window.insideWidth(), kit::frame::horizontal, kLineAttr);
}

}  // namespace

LaunchWindow OutputFrame::outputRows(int rows) {
  // On a 25-row screen this gives rows 4 to 22, leaving row 3 to the title line and row 23 to the
  // lower line.
  return {.left = 1, .top = 4, .right = 80, .bottom = static_cast<std::uint8_t>(rows - 3), .attribute = kOutputAttr};
}

OutputFrame::OutputFrame(const Text& title) {
  kit::Window& window = frame::outputWindow();
  window.bringToTop();
  drawLine(window, 1);
  // Written after the line, since it overwrites the line's middle.
  window.writeCentered(1, title, kTitleAttr);
  drawLine(window, lowerLineRow(window));
  kit::setCursorShape(platform::CursorShape::hidden);
  // The output starts at the top left of the rows between the lines.
  kit::setCursor(window.screenRow(2), window.screenCol(1));
  platform::showNow();
}

OutputFrame::~OutputFrame() {
  kit::Window& window = frame::outputWindow();
  // The window outlives this object, so it is emptied for the next frame.
  window.clear();
  window.erase();
}

LaunchResult OutputFrame::run(const launch::SplitCommand& command) {
  if (command.programPath.empty() && !command.commandTail.empty()) {
    tell("Not started: the command names no program, only " + command.commandTail);
    return {.status = dos::fileNotFound, .exitCode = 0};
  }
  const LaunchResult result =
      runSwappedInWindow(false, command.programPath, command.commandTail, outputRows(kit::screenRows()));
  if (result.status != dos::ok) tell(launch::notStartedText(command.programPath, result.status));
  return result;
}

void OutputFrame::tell(const Text& text) {
  kit::Window& window = frame::outputWindow();
  // On the output's row, or the next one when a program's output ended
  // inside a row; never over the lower line.
  int row = kit::cursorRow() - window.screenRow(0);
  if (kit::cursorCol() > window.screenCol(1)) ++row;
  row = std::clamp(row, 2, lowerLineRow(window) - 1);
  window.write(row, 1, frame::fitMessage(text, static_cast<std::size_t>(window.insideWidth())), kOutputAttr);
  // Later output starts below this text. After the last output row this is the lower line, and
  // WindowOutput moves the cursor back up into its rows.
  kit::setCursor(window.screenRow(row + 1), window.screenCol(1));
  platform::showNow();
}

void OutputFrame::waitForKey() {
  kit::Window& window = frame::outputWindow();
  window.writeCentered(lowerLineRow(window), "[ Press a key ]", kTitleAttr);
  platform::readKey();
}

}  // namespace kav::external
