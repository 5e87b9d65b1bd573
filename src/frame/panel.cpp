/*
 * Draws panel pieces and fills them: labels and boxes share one shadow routine, while values are
 * padded to their full width so that a shorter one covers the last.
 */
#include "frame/panel.h"

#include <string>

namespace kav::frame {

namespace {
void drawShadowed(kit::Window& window, int row, int col, std::string_view cells) {
  const int width = static_cast<int>(cells.size());
  window.write(row, col, cells, kPanelAttr);
  window.write(row, col + width, "\xDF", kPanelShadowAttr);
  // Starting one column in, this row ends under the DFh cell: " Name " at column 2 fills columns 2
  // to 7, its shadow 3 to 8.
  window.write(row + 1, col + 1, Text(static_cast<std::size_t>(width), '\xDC'), kPanelShadowAttr);
}
}  // namespace

void drawPanelLabel(kit::Window& window, int row, int col, std::string_view label) {
  drawShadowed(window, row, col, label);
}

void drawPanelBox(kit::Window& window, int row, int col, int width) {
  drawShadowed(window, row, col, Text(static_cast<std::size_t>(width), ' '));
}

Text padRight(std::string_view text, int width) {
  Text out(text.substr(0, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

Text padLeft(std::string_view text, int width) {
  // Returning here keeps the unsigned subtraction below from wrapping; the leading characters
  // stay, so "1234" in width 3 gives "123".
  if (static_cast<int>(text.size()) >= width) return Text(text.substr(0, static_cast<std::size_t>(width)));
  return Text(static_cast<std::size_t>(width) - text.size(), ' ') + Text(text);
}

void writePanelValue(kit::Window& window, int row, int col, int width, std::string_view text) {
  window.write(row, col, padRight(text, width), kPanelAttr);
}

void writePanelNumber(kit::Window& window, int row, int col, int width, std::int64_t value) {
  window.write(row, col, padLeft(std::to_string(value), width), kPanelAttr);
}

}  // namespace kav::frame
