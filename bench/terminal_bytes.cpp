// Bytes the terminal backend writes, on a screen laid out like kav's area
// level (frame, list, panel) on an 80 x 25 xterm-256color terminal:
//   - the first, full drawing of the screen        (target: under 25 KB)
//   - moving the pick list's highlight by one line  (target: under 1 KB)
//   - moving it by a page (the list scrolls)        (for information)
//   - every cell of the screen changed, in eight colours (for information)
// The output goes to a temporary file; its growth is what was written.
// Exit status 1 when a target is missed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/pick_list.h"
#include "kit/session.h"
#include "kit/window.h"
#include "platform/terminal_screen.h"

using namespace kav;
using namespace kav::kit;

int main() {
  char path[] = "/tmp/kav-terminal-bytes-XXXXXX";
  int out = mkstemp(path);
  int in[2];
  if (out < 0 || pipe(in) != 0) return 2;
  unlink(path);
  platform::TerminalOpening t =
      platform::openTerminal({.inFd = in[0], .outFd = out, .rows = 25, .columns = 80, .term = "xterm-256color"});
  if (!t.device) {
    std::fprintf(stderr, "%s\n", t.error.c_str());
    return 2;
  }
  std::vector<long> marks;
  {
    Session session(*t.device);
    int rows = screenRows();
    Window main({1, 1, 80, rows}, {.inside = 0x9F, .frame = 0x1F, .headerAttr = 0x7F});
    main.display();
    main.writeCentered(0, "[ Dorvalix, v1.03 ]", 0x1F);
    writeText(1, 2, "[ 01/15/93 ]", 0x1F);
    writeText(1, 70, "[ 12:00:00 ]", 0x1F);
    writeText(rows, 3, std::string(76, ' '), 0x1B);
    writeText(rows, 10, "Add     Delete     Edit     Files     Order     Search     SiZe", 0x13);
    setShadows(true);
    Window info({3, rows - 13, 76, rows - 3},
                {.header = "[ Current Directory Information ]", .inside = 0x1F, .frame = 0x1B, .headerAttr = 0x70});
    info.display();
    for (int r = 2; r <= 8; r += 2) {
      info.write(r, 2, " Name ", 0x70);
      info.write(r, 10, std::string(42, ' '), 0x70);
      info.write(r + 1, 3, std::string(6, '\xDC'), 0x01);
    }
    Window list({17, 3, 64, rows - 16},
                {.header = "[ Directory Listing ]", .inside = 0x1F, .frame = 0x1B, .headerAttr = 0x70});
    list.display();
    PickList pick(list);
    pick.itemCount = 40;
    pick.lineText = [](int item) {
      return "  " + std::to_string(item - 1) + "  File area number " + std::to_string(item);
    };
    std::vector<platform::KeyCode> script = {platform::key::down, platform::key::pgDn, platform::key::esc};
    std::size_t next = 0;
    platform::setKeyWaitHook([&] {
      platform::showNow();
      marks.push_back(t.device->bytesWritten());
      return script[next++];
    });
    int current = 1, top = 1;
    pick.run(current, top);
    // A busy screen: every cell new, text in eight colour pairs per row.
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= 80; ++c) {
        putCell(r, c,
                {static_cast<std::uint8_t>('A' + (r * 7 + c) % 26), static_cast<Attr>(0x10 * (c / 10 % 8) + 0x0F)});
      }
    }
    platform::showNow();
    marks.push_back(t.device->bytesWritten());
  }
  long full = marks.at(0), oneLine = marks.at(1) - marks.at(0), page = marks.at(2) - marks.at(1);
  std::printf("full drawing of 80 x 25:   %6ld bytes (target < 25600)\n", full);
  std::printf("highlight down one line:   %6ld bytes (target < 1024)\n", oneLine);
  std::printf("highlight down one page:   %6ld bytes\n", page);
  std::printf("every cell new, 8 colours: %6ld bytes\n", marks.at(3) - marks.at(2));
  return full < 25600 && oneLine < 1024 ? 0 : 1;
}
