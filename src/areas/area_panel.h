// The area panel: every field of the highlighted area, in
// areaInfoWindow (window-relative positions):
//
//   label     label at   box at, width   value at, width
//   " Name "  2, 2       2, 10, 42       2, 11, 40   name, padded on the right
//   " File "  2, 54      2, 62, 10       2, 63, 8    file name
//   " Path "  4, 2       4, 10, 62       4, 11, 61   path (see areaPathShown)
//   "  DSL "  6, 2       6, 10, 5        6, 11, 3    numbers right-aligned
//   "  Age "  6, 31      6, 39, 5        6, 40, 3
//   "  DAR "  6, 56      6, 65, 3        6, 66, 1    letter (see areaDarShown)
//   "  Max "  8, 2       8, 10, 6        8, 11, 4
//   " Mask "  8, 31      8, 39, 7        8, 40, 5
//   " Type "  8, 56      8, 65, 7        8, 66, 5
//
// An area whose access is a text (WWIV 5.6 on: AreaRecord::accessText) has
// in place of the DSL, age and DAR
//
//   "  ACS "  6, 2       6, 10, 42       6, 11, 40   the access text
//   " Conf "  6, 54      6, 62, 10       6, 63, 8    the conferences' letters
//
// Labels and boxes in 70h with their shadows in 01h (frame/panel.h).
#pragma once

#include <cstdint>

#include "data/board.h"
#include "platform/text.h"

namespace kav::areas {

// Brings areaInfoWindow to the top and draws the labels and empty boxes.
void drawAreaPanelFrame();

// The values of area `item` (from 1) in the boxes, the access row in the
// area's form; the area list file's position is left as it was.  Item 0
// (no areas) shows empty boxes.
void drawAreaPanel(data::Board& board, int item);

// The DAR as its letter, A for 0001h up to P for 8000h, a blank for 0; a
// value with several bits, which has no letter, shows as '*' -- never as
// one of the letters it holds.
char areaDarShown(std::uint16_t dar);

// The path in its 61 columns; a longer one shows its first 60 characters and
// 0AFh ('>>') in the last column, so it cannot pass for the whole path.
Text areaPathShown(const Text& path);

}  // namespace kav::areas
