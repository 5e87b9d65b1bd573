/*
 * Turns the bytes tmux prints for a pane into a grid of cells that tests can query. The parser
 * walks the capture once with a position and a pen: SGR sequences change the pen, a character puts
 * a copy of it into the current cell, and a newline moves to column 1 of the next row without
 * resetting it. Lookups go through one bounds-checked accessor.
 */
#include "e2e/support/captured_screen.h"

#include <stdexcept>

#include "platform/text.h"

namespace kav::e2e {

namespace {

// Applies one SGR parameter list to the pen.
void applySgr(const std::vector<int>& p, CapturedCell& pen) {
  if (p.empty()) {
    pen = CapturedCell{};
    return;
  }
  for (std::size_t i = 0; i < p.size(); ++i) {
    int v = p[i];
    // Reads the colour after a 38 or 48 at i: 5;n is an index, 2;r;g;b a direct colour with bit 24
    // set so that it never equals an index. 38;2;255;0;0 gives 0x1FF0000. Moving i past the
    // operands keeps them from being read as attributes.
    auto colour = [&](int& target) {
      if (i + 2 < p.size() && p[i + 1] == 5) {
        target = p[i + 2];
        i += 2;
      } else if (i + 4 < p.size() && p[i + 1] == 2) {
        target = 0x1000000 | (p[i + 2] << 16) | (p[i + 3] << 8) | p[i + 4];
        i += 4;
      }
    };
    if (v == 0) {
      pen = CapturedCell{};
    } else if (v == 1) {
      pen.bold = true;
    } else if (v == 22) {
      pen.bold = false;
    } else if (v == 7) {
      pen.reverse = true;
    } else if (v == 27) {
      pen.reverse = false;
    } else if (v >= 30 && v <= 37) {
      pen.fg = v - 30;
    } else if (v == 38) {
      colour(pen.fg);
    } else if (v == 39) {
      pen.fg = -1;
    } else if (v >= 40 && v <= 47) {
      pen.bg = v - 40;
    } else if (v == 48) {
      colour(pen.bg);
    } else if (v == 49) {
      pen.bg = -1;
    } else if (v >= 90 && v <= 97) {
      // Bright colours follow the eight plain ones: 91 becomes index 9.
      pen.fg = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      pen.bg = v - 100 + 8;
    }
  }
}

}  // namespace

CapturedScreen CapturedScreen::parse(const std::string& capture, int columns, int rows) {
  CapturedScreen s;
  s.columns_ = columns;
  s.rows_ = rows;
  s.cells_.assign(static_cast<std::size_t>(columns * rows), CapturedCell{});
  CapturedCell pen;
  int row = 1, col = 1;
  std::size_t i = 0;
  while (i < capture.size()) {
    auto b = static_cast<unsigned char>(capture[i]);
    if (b == '\n') {
      ++row;
      col = 1;
      ++i;
      continue;
    }
    if (b == 0x1B) {
      if (i + 1 < capture.size() && capture[i + 1] == '[') {
        std::size_t j = i + 2;
        std::vector<int> params;
        int value = 0;
        bool have = false;
        while (j < capture.size() && !(capture[j] >= 0x40 && capture[j] <= 0x7E)) {
          char c = capture[j];
          if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            have = true;
          } else if (c == ';' || c == ':') {
            params.push_back(have ? value : 0);
            value = 0;
            have = false;
          }
          ++j;
        }
        // The last parameter has no separator after it. ";1" gives 0 and 1, while no parameters at
        // all leave the list empty, which applySgr takes as a reset.
        if (have || !params.empty()) params.push_back(have ? value : 0);
        if (j < capture.size() && capture[j] == 'm') applySgr(params, pen);
        i = j + 1;
      } else {
        i += 2;  // another escape: skipped
      }
      continue;
    }
    // The lead byte gives the length and the top bits, each following byte six more: E2 99 A6
    // becomes 0x2666.
    char32_t cp = b;
    std::size_t len = 1;
    if (b >= 0xF0) {
      cp = b & 0x07;
      len = 4;
    } else if (b >= 0xE0) {
      cp = b & 0x0F;
      len = 3;
    } else if (b >= 0xC0) {
      cp = b & 0x1F;
      len = 2;
    }
    for (std::size_t k = 1; k < len && i + k < capture.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(capture[i + k]) & 0x3F);
    }
    i += len;
    // Characters outside the grid are dropped; cells never reached stay default blanks.
    if (row >= 1 && row <= rows && col >= 1 && col <= columns) {
      CapturedCell c = pen;
      c.ch = cp;
      s.cells_[static_cast<std::size_t>((row - 1) * columns + col - 1)] = c;
    }
    ++col;
  }
  return s;
}

const CapturedCell& CapturedScreen::cell(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > columns_) throw std::out_of_range("cell outside the screen");
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + col - 1)];
}

std::string CapturedScreen::text(int row, int col, int count) const {
  std::string out;
  // A run is cut at the right edge, but a bad row or a column below 1 throws in cell().
  for (int c = col; c < col + count && c <= columns_; ++c) platform::appendUtf8(out, cell(row, c).ch);
  return out;
}

}  // namespace kav::e2e
