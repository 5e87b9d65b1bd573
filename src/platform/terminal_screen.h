// The terminal screen device (ncursesw): the program's screen on a real
// terminal.  Library kav_terminal; the only code that uses curses.
//
//   TerminalOpening t = openTerminal();
//   if (!t.device) { print t.error to standard error; exit status 1; }
//   kit::Session session(*t.device);
//
// openTerminal() refuses, before drawing anything, when standard output is
// not a terminal or the terminal is smaller than 80 x 24.  The layout's H is
// the terminal's row count at start-up; the program uses columns 1 to 80 and
// stays at the left of a wider terminal.  The device then:
//   - switches to the alternate screen, so the operator's screen and cursor
//     come back as they were when the program ends;
//   - writes only the cells that changed since the last refresh, CP437
//     mapped to Unicode (box drawing, blocks, the PC's glyphs; line-drawing
//     characters of the terminal and plain ASCII when the locale is not
//     UTF-8), the 16 PC colours as the terminal's 16 with bright
//     backgrounds (platform/terminal_colors.h);
//   - translates keys to PC key codes (platform/terminal_keys.h), a lone Esc
//     after a short wait;
//   - switches the terminal's mouse reports on when its description says it
//     has a mouse (terminfo kmous): the left button's presses (a second
//     press on the same cell soon after is a double click) and the wheel
//     come as key::mouse (platform/mouse.h); other buttons, releases and
//     motion are dropped.  Off while another program has the terminal;
//   - redraws everything after the terminal is resized; while it is
//     smaller than the screen (80 x H) it says so instead and drops the
//     keys typed meanwhile; nothing is lost;
//   - restores the terminal on every way out, mouse reports off: its
//     destructor, the exit hooks of a strict runtime error
//     (platform/io_errors.h), SIGTERM, SIGHUP and SIGINT; a hung-up
//     terminal ends the program as SIGHUP does.
#pragma once

#include <memory>
#include <string>

#include "platform/screen_console.h"

namespace kav::platform {

struct TerminalOptions {
  int inFd = 0;
  int outFd = 1;
  // For measuring output on a file instead of a terminal: the size to
  // assume and the terminal type (TERM when empty).
  int rows = 0;
  int columns = 0;
  std::string term;
};

class TerminalScreen;

struct TerminalOpening {
  std::unique_ptr<TerminalScreen> device;
  std::string error;  // why there is no device
};

TerminalOpening openTerminal(const TerminalOptions& options = {});

class TerminalScreen final : public ScreenDevice {
 public:
  ~TerminalScreen() override;
  int rows() const override;
  void present(const VideoBuffer& screen) override;
  bool keyReady() override;
  KeyCode takeKey() override;
  MouseEvent mouseEvent() const override;
  bool mouseReady() override;
  void waitForInput(int maxMs) override;
  void bell(int hz, int milliseconds) override;
  void suspend() override;
  void resume() override;

  // Bytes written to the terminal so far (for the output benchmark).
  long bytesWritten() const;
  // How many colours the terminal was found to have.
  int colors() const;

  struct State;

 private:
  friend TerminalOpening openTerminal(const TerminalOptions& options);
  explicit TerminalScreen(std::unique_ptr<State> state);
  std::unique_ptr<State> s_;
};

}  // namespace kav::platform
