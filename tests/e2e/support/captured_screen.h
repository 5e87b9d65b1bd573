// A terminal screen read back from tmux: per cell the character and colours.
//
//   CapturedScreen s = CapturedScreen::parse(captureWithEscapes, 80, 25);
//   s.cell(1, 1).ch     // char32_t, U' ' for an empty cell
//   s.cell(1, 1).fg     // colour index 0-255; -1 the terminal's default;
//   s.cell(1, 1).bg     //   0x1000000 | RGB for a direct colour
//   s.cell(1, 1).bold, .reverse
//   s.text(1, 1, 10)    // UTF-8 of a run of cells
//
// Rows and columns are 1-based.  The input is what `tmux capture-pane -p -e`
// prints: lines of UTF-8 text with SGR sequences; attributes carry over
// from one line to the next as tmux writes them.
#pragma once

#include <string>
#include <vector>

namespace kav::e2e {

struct CapturedCell {
  char32_t ch = U' ';
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool reverse = false;
};

class CapturedScreen {
 public:
  static CapturedScreen parse(const std::string& capture, int columns, int rows);
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  const CapturedCell& cell(int row, int col) const;
  std::string text(int row, int col, int count) const;

 private:
  int columns_ = 0;
  int rows_ = 0;
  std::vector<CapturedCell> cells_;
};

}  // namespace kav::e2e
