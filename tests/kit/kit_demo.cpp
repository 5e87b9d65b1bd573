// A small program of the screen kit for the terminal tests: a framed window
// with a header and a shadow over a coloured background.
//
//   kit_demo          Esc ends it (status 0), q ends it with status 3, s hands
//                     the terminal back for a second as a shell command would
//   kit_demo --keys   shows the code of every key pressed; Ctrl-X ends it
#include <cstdio>
#include <cstring>
#include <string>

#include "kit/session.h"
#include "kit/window.h"
#include "platform/terminal_screen.h"

using namespace kav;
using namespace kav::kit;

namespace {

void drawBackground() {
  fillArea({1, 1, screenColumns(), screenRows()}, 0xB0, 0x17);
  writeCentered(1, " Screen kit demo ", 0x70);
}

int showKeys() {
  Window keys({10, 4, 70, 20}, {.header = "[ Keys ]", .inside = 0x1F, .frame = 0x1B, .headerAttr = 0x70});
  keys.display();
  keys.writeCentered(1, "Press keys; Ctrl-X ends.", 0x1E);
  int line = 3;
  for (;;) {
    platform::KeyCode k = platform::readKey();
    if (k == platform::ctrlKey('X')) return 0;
    char text[64];
    std::snprintf(text, sizeof text, "Key %04Xh %-20s", static_cast<unsigned>(k), platform::keyName(k).c_str());
    keys.write(line, 3, text, 0x1F);
    keys.write(line == 15 ? 3 : line + 1, 3, std::string(40, ' '), 0x1F);
    line = line == 15 ? 3 : line + 1;
  }
}

int showWindow() {
  setShadows(true, 0x08);
  Window demo({20, 6, 60, 14}, {.header = "[ Kit Demo ]", .inside = 0x2F, .frame = 0x1B, .headerAttr = 0x70});
  demo.display();
  demo.writeCentered(2, "Hello from the screen kit.", 0x2F);
  demo.writeCentered(4, "\xDB\xB2\xB1\xB0 \x04 \xFE", 0x2E);
  demo.writeCentered(6, "Esc ends.", 0x2F);
  for (;;) {
    platform::KeyCode k = platform::readKey();
    if (k == platform::key::esc) return 0;
    if (k == platform::keyFor('q')) return 3;
    if (k == platform::keyFor('s')) {
      platform::suspendScreen();
      platform::delayMs(1000);
      platform::resumeScreen();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::TerminalOpening terminal = platform::openTerminal();
  if (!terminal.device) {
    std::fprintf(stderr, "%s\n", terminal.error.c_str());
    return 1;
  }
  int status = 0;
  {
    Session session(*terminal.device);
    drawBackground();
    status = argc > 1 && std::strcmp(argv[1], "--keys") == 0 ? showKeys() : showWindow();
  }
  return status;
}
