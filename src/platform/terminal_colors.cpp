#include "platform/terminal_colors.h"

namespace kav::platform {

int ansiFromPc(int pcColor) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pcColor & 7] + (pcColor & 8);
}

TerminalColor terminalColorFor(std::uint8_t attr, int colors) {
  int fg = attr & 0x0F, bg = attr >> 4;
  if (colors >= 16) return {ansiFromPc(fg), ansiFromPc(bg), false, false};
  if (colors >= 8) {
    // A bright background has no colour of its own here.  In its dim form
    // it would merge with what it stands out from (the light blue desktop
    // and message windows over the blue lists), so it is shown black; a
    // black foreground on it takes the background's own colour instead.
    if (bg < 8) return {ansiFromPc(fg & 7), ansiFromPc(bg), (fg & 8) != 0, false};
    const int shownFg = (fg & 7) == 0 ? bg & 7 : fg & 7;
    return {ansiFromPc(shownFg), 0, (fg & 8) != 0, false};
  }
  bool lightBackground = (bg & 7) >= 2;
  return {7, 0, (fg & 8) != 0, lightBackground};
}

}  // namespace kav::platform
