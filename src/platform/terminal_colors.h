// PC text attributes to terminal colours.
//
// The PC's sixteen colours (0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 6 brown, 7 light grey, 8 to 15 their bright forms) become the
// terminal's sixteen ANSI colours (0 black, 1 red, 2 green, 3 yellow, 4 blue,
// 5 magenta, 6 cyan, 7 white, 8 to 15 bright), for the foreground and the
// background alike: bit 7 of an attribute is a bright background, never
// blinking.  A terminal with only eight colours shows a bright foreground
// as bold and a bright background as black (its dim form would look like
// the windows it is meant to stand out from), a black foreground on it in
// the background's own dim colour; one without colours shows bright
// foregrounds bold and light backgrounds (green, cyan, red, magenta, brown,
// grey and their bright forms) reversed.
#pragma once

#include <cstdint>

namespace kav::platform {

struct TerminalColor {
  int fg = 7;  // ANSI colour index; unused without colours
  int bg = 0;
  bool bold = false;
  bool reverse = false;
  bool operator==(const TerminalColor&) const = default;
};

int ansiFromPc(int pcColor);

// `colors`: how many colours the terminal has (0 or 1: none).
TerminalColor terminalColorFor(std::uint8_t attr, int colors);

}  // namespace kav::platform
