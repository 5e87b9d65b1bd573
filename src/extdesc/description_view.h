// A description shown read-only in a rectangle of the screen, for texts the
// memo editor cannot take whole.
//
//   viewText({17, 8, 64, 17}, text, 0x1F, 0x1E);   // returns on a key
//
// Lines end at CR LF or at a bare LF; a line wider than the rectangle goes on in the row
// below, so every byte shown can be seen.  Up, Down, PgUp, PgDn, Home,
// End, Ctrl-Home and Ctrl-End scroll; Esc, Enter and F1 (after the command
// reference) end the view.  Every other key is taken by the view and does
// nothing: keys typed into it never reach the list below.  Control
// characters show in controlAttr, the rest in textAttr.
#pragma once

#include <string_view>
#include <vector>

#include "kit/screen.h"

namespace kav::extdesc {

// The rows `text` fills at `width` columns.
std::vector<Text> viewRows(std::string_view text, int width);

void viewText(const kit::Rect& area, std::string_view text, kit::Attr textAttr, kit::Attr controlAttr);

}  // namespace kav::extdesc
