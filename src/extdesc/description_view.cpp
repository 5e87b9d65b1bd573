/*
 * Pages through a text without changing it. The text is cut into screen rows once, before the
 * loop; each pass then paints the rows from the current top, waits for a key and moves the top.
 * That index is the only state between passes and ends with the call.
 */
#include "extdesc/description_view.h"

#include <algorithm>

#include "kit/memo_editor.h"
#include "platform/screen_console.h"

namespace kav::extdesc {

std::vector<Text> viewRows(std::string_view text, int width) {
  std::vector<Text> rows;
  // At least one column, since a cut of 0 would remove nothing and the loop below would never end.
  const auto cut = static_cast<std::size_t>(std::max(width, 1));
  for (std::string_view line : kit::memoLines(text)) {
    // Tested after the first row, so an empty line still yields one; 100 characters at width 48
    // give rows of 48, 48 and 4.
    do {
      rows.emplace_back(line.substr(0, cut));
      line.remove_prefix(std::min(cut, line.size()));
    } while (!line.empty());
  }
  return rows;
}

namespace {

void drawRows(const kit::Rect& area, const std::vector<Text>& rows, int top, kit::Attr textAttr,
              kit::Attr controlAttr) {
  // Paints every cell, blanks included, so nothing of the previous position stays behind.
  for (int r = 0; r < area.height(); ++r) {
    const auto index = static_cast<std::size_t>(top + r);
    const Text* row = index < rows.size() ? &rows[index] : nullptr;
    for (int c = 0; c < area.width(); ++c) {
      const auto at = static_cast<std::size_t>(c);
      platform::Cell cell{' ', textAttr};
      if (row && at < row->size()) {
        // Unsigned, or characters from 0x80 up could compare as negative and pass for control
        // characters.
        const auto ch = static_cast<std::uint8_t>((*row)[at]);
        cell = {ch, ch < 0x20 ? controlAttr : textAttr};
      }
      kit::putCell(area.top + r, area.left + c, cell);
    }
  }
}

}  // namespace

void viewText(const kit::Rect& area, std::string_view text, kit::Attr textAttr, kit::Attr controlAttr) {
  const std::vector<Text> rows = viewRows(text, area.width());
  // 25 rows in a height of 10 give 15; a text that fits gives 0 and cannot scroll.
  const int lastTop = std::max(0, static_cast<int>(rows.size()) - area.height());
  int top = 0;
  for (;;) {
    drawRows(area, rows, top, textAttr, controlAttr);
    switch (platform::waitKey()) {
      case platform::key::up:
        top -= 1;
        break;
      case platform::key::down:
        top += 1;
        break;
      case platform::key::pgUp:
        top -= area.height();
        break;
      case platform::key::pgDn:
        top += area.height();
        break;
      case platform::key::home:
      case platform::key::ctrlHome:
        top = 0;
        break;
      case platform::key::end:
      case platform::key::ctrlEnd:
        top = lastTop;
        break;
      case platform::key::esc:
      case platform::key::enter:
      case 0:  // F1, after the command reference
        return;
      default:
        break;  // typed into the view: taken, and nothing else
    }
    // The keys above may overshoot either end; drawRows needs a top that is not negative.
    top = std::clamp(top, 0, lastTop);
  }
}

}  // namespace kav::extdesc
