/*
 * Draws the labels, boxes and values of one area from two constant tables of window positions.
 * drawAreaPanelFrame lays down the fixed form once; drawAreaPanel then reads an area, redraws the
 * row whose form depends on that area, and writes the values into the boxes. Both work on the one
 * shared frame::areaInfoWindow() and raise it first. The tables are indexed by enum, so
 * enumerators and table rows must keep the same order.
 */
#include "areas/area_panel.h"

#include <string_view>

#include "board/area_fields.h"
#include "data/area_number.h"
#include "frame/area_pick_line.h"
#include "frame/panel.h"
#include "frame/screen_frame.h"

namespace kav::areas {

namespace {

struct PanelField {
  std::string_view label;
  int row;
  int labelCol;
  int boxCol;
  int boxWidth;
  int valueWidth;  // the value stands one column inside its box
};

enum Field { name, fileName, path, dsl, age, dar, maxFiles, mask, type, fieldCount };

// A row left out here still compiles: the last entry is then zeroed and the later fields take
// their neighbour's place.
constexpr PanelField kFields[fieldCount] = {
    {" Name ", 2, 2, 10, 42, 40}, {" File ", 2, 54, 62, 10, 8}, {" Path ", 4, 2, 10, 62, 61},
    {"  DSL ", 6, 2, 10, 5, 3},   {"  Age ", 6, 31, 39, 5, 3},  {"  DAR ", 6, 56, 65, 3, 1},
    {"  Max ", 8, 2, 10, 6, 4},   {" Mask ", 8, 31, 39, 7, 5},  {" Type ", 8, 56, 65, 7, 5},
};

// An area whose access is a text (WWIV 5.6 on) shows it and its
// conferences on the row of the DSL, age and DAR.
enum AccessTextField { acs, conferences, accessTextFieldCount };

constexpr PanelField kAccessTextFields[accessTextFieldCount] = {
    {"  ACS ", 6, 2, 10, 42, 40},
    {" Conf ", 6, 54, 62, 10, 8},
};

constexpr int kAccessRow = 6;

// Must equal the valueWidth of " Path " in kFields, or the mark of a shortened path would not fall
// in the last column.
constexpr int kPathColumns = 61;
constexpr char kLongerMark = '\xAF';

void writeText(Field f, std::string_view text) {
  const PanelField& p = kFields[f];
  frame::writePanelValue(frame::areaInfoWindow(), p.row, p.boxCol + 1, p.valueWidth, text);
}

void writeNumber(Field f, unsigned value) {
  const PanelField& p = kFields[f];
  frame::writePanelNumber(frame::areaInfoWindow(), p.row, p.boxCol + 1, p.valueWidth, value);
}

void drawPiece(kit::Window& window, const PanelField& p) {
  frame::drawPanelLabel(window, p.row, p.labelCol, p.label);
  frame::drawPanelBox(window, p.row, p.boxCol, p.boxWidth);
}

// The access row's labels and boxes in the area's form, its shadow row
// blanked first.
void drawAccessRow(bool accessIsText) {
  kit::Window& window = frame::areaInfoWindow();
  // Two rows are blanked, 6 and 7, so row 8 keeps its boxes. Without this, going from the text
  // form to the numbers would leave pieces of the wide ACS box between the small ones.
  window.fill(kAccessRow, 1, 2, window.insideWidth(), ' ', window.style().inside);
  if (accessIsText) {
    for (const PanelField& p : kAccessTextFields) drawPiece(window, p);
  } else {
    for (Field f : {dsl, age, dar}) drawPiece(window, kFields[f]);
  }
}

void writeAccessText(AccessTextField f, std::string_view text) {
  const PanelField& p = kAccessTextFields[f];
  frame::writePanelValue(frame::areaInfoWindow(), p.row, p.boxCol + 1, p.valueWidth, text);
}

}  // namespace

char areaDarShown(std::uint16_t dar) { return board::darShown(dar); }

Text areaPathShown(const Text& path) {
  // 61 characters still fit and come back whole; 62 become the first 60 and the mark, 61 again.
  if (static_cast<int>(path.size()) <= kPathColumns) return path;
  return path.substr(0, kPathColumns - 1) + kLongerMark;
}

void drawAreaPanelFrame() {
  kit::Window& window = frame::areaInfoWindow();
  window.bringToTop();
  for (const PanelField& p : kFields) drawPiece(window, p);
}

void drawAreaPanel(data::Board& board, int item) {
  frame::areaInfoWindow().bringToTop();
  data::AreaRecord area;
  // Blank when unread (frame/area_pick_line.h).
  if (item >= 1)
    (void)frame::readAreaKeepingPosition(board, data::AreaNumber::fromNumber(static_cast<unsigned>(item)), area);
  // Has to come before the values, since it blanks the row they stand on. It runs for every area
  // because the one shown before may have had the other form.
  drawAccessRow(area.accessText.has_value());
  if (item < 1) {
    // Empty text goes to the number fields too, so the blank record's numbers are not shown.
    for (int f = 0; f < fieldCount; ++f) writeText(static_cast<Field>(f), "");
    return;
  }
  writeText(name, data::fieldText(area.name));
  writeText(fileName, data::fieldText(area.fileName));
  writeText(path, areaPathShown(data::fieldText(area.path)));
  if (area.accessText) {
    writeAccessText(acs, area.accessText->acs);
    writeAccessText(conferences, area.accessText->conferences);
  } else {
    writeNumber(dsl, area.dsl);
    writeNumber(age, area.age);
    writeText(dar, Text(1, areaDarShown(area.dar)));
  }
  writeNumber(maxFiles, area.maxFiles);
  writeNumber(mask, area.mask);
  writeNumber(type, area.type);
}

}  // namespace kav::areas
