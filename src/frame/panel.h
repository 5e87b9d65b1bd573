// The information panels' pieces: labels and value boxes in 70h, each with
// its shadow in 01h -- a row of lower half blocks (DCh) as wide as the piece
// on the row below, one column further right, and an upper half block (DFh)
// in the column just after the piece.
//
//   drawPanelLabel(areaInfoWindow(), 2, 2, " Name ");
//   drawPanelBox(areaInfoWindow(), 2, 10, 42);
//   writePanelValue(areaInfoWindow(), 2, 11, 40, name);          // left, padded
//   writePanelNumber(areaInfoWindow(), 6, 11, 3, dsl);           // right-aligned
//
// Positions are window-relative.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/colors.h"
#include "kit/window.h"

namespace kav::frame {

inline constexpr kit::Attr kPanelAttr = color::panel;
inline constexpr kit::Attr kPanelShadowAttr = color::panelShadow;

void drawPanelLabel(kit::Window& window, int row, int col, std::string_view label);
void drawPanelBox(kit::Window& window, int row, int col, int width);

// A value written one column inside its box, in 70h: text cut to `width`
// and filled with blanks on the right, or a number right-aligned.
void writePanelValue(kit::Window& window, int row, int col, int width, std::string_view text);
void writePanelNumber(kit::Window& window, int row, int col, int width, std::int64_t value);

// `text` cut to `width` or filled with blanks to it, on the left or the right.
Text padRight(std::string_view text, int width);
Text padLeft(std::string_view text, int width);

}  // namespace kav::frame
