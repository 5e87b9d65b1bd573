/*
 * Lays out the information panel and fills it from one record. A single table gives the place of
 * each label, box and value, and the record editor reads its positions from the same table.
 * drawFileInfoFrame draws the labels and boxes; showFileInfo then writes only the values, so the
 * frame has to be drawn before it. fileInfoValues turns a record into texts without touching the
 * screen.
 */
#include "files/file_panel.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/board_kind.h"
#include "data/open_list.h"
#include "frame/panel.h"
#include "frame/screen_frame.h"
#include "platform/io_errors.h"

namespace kav::files {

namespace {

// The rows follow the order of FileInfoItem, whose values index both this table and the texts. A
// value starts one column inside its box and is two narrower: the Name box at 10, 14 wide, holds
// its value at 11, 12 wide.
constexpr std::array<FileInfoField, 11> kFields{{
    {" Name ", 2, 2, 10, 14, 11, 12},
    {" UpBy ", 2, 26, 34, 37, 35, 35},
    {" Desc ", 4, 2, 10, 61, 11, 59},
    {"  Sys ", 6, 2, 10, 7, 11, 5},
    {" User ", 6, 20, 28, 7, 29, 5},
    {" DL'd ", 6, 38, 46, 7, 47, 5},
    {" Mask ", 6, 56, 64, 7, 65, 5},
    {" Dat ", 8, 2, 9, 10, 10, 8},
    {" Typ ", 8, 21, 28, 5, 29, 3},
    {" Sz ", 8, 35, 41, 11, 42, 9},
    {" Ext Desc ", 8, 54, 66, 5, 67, 3},
}};

// Inner blanks go too: "NEW     .ZIP" becomes "NEW.ZIP".
Text withoutBlanks(const Text& text) {
  Text out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

Text number(std::int64_t value, int width) { return frame::padLeft(std::to_string(value), width); }

}  // namespace

std::span<const FileInfoField> fileInfoFields() { return kFields; }

const FileInfoField& fileInfoField(FileInfoItem item) { return kFields[static_cast<std::size_t>(item)]; }

void drawFileInfoFrame() {
  kit::Window& window = frame::fileInfoWindow();
  window.bringToTop();
  for (const FileInfoField& f : kFields) {
    frame::drawPanelLabel(window, f.row, f.labelCol, f.label);
    frame::drawPanelBox(window, f.row, f.fieldCol, f.fieldWidth);
  }
}

FileInfoValues fileInfoValues(const data::FileRecord& e, std::uint16_t descriptionFlag) {
  auto width = [](FileInfoItem item) { return fileInfoField(item).valueWidth; };
  using I = FileInfoItem;
  FileInfoValues v;
  // Short values are padded to the field's width because showFileInfo erases nothing: the blanks
  // cover what the previous entry left.
  auto put = [&](I item, Text text) { v.texts[static_cast<std::size_t>(item)] = std::move(text); };
  // The name's first 12 characters, then its blanks taken out.
  put(I::name, frame::padRight(withoutBlanks(data::fieldText(e.fileName).substr(0, 12)), width(I::name)));
  put(I::upBy, frame::padRight(data::fieldText(e.upBy), width(I::upBy)));
  put(I::description, frame::padRight(data::fieldText(e.description), width(I::description)));
  put(I::ownerSystem, number(e.ownerSystem, width(I::ownerSystem)));
  put(I::ownerUser, number(e.ownerUser, width(I::ownerUser)));
  put(I::downloads, number(e.downloads, width(I::downloads)));
  put(I::mask, number(e.mask, width(I::mask)));
  put(I::date, frame::padLeft(data::fieldText(e.date).substr(0, 8), width(I::date)));
  put(I::fileType, number(e.fileType, width(I::fileType)));
  // The size's first 9 characters: a 10-character negative number loses
  // its last digit rather than spilling out of its box.
  put(I::size, frame::padLeft(std::to_string(e.size).substr(0, 9), width(I::size)));
  // Any shared bit counts: with a flag of 4, mask 5 gives Yes and mask 3 gives Nah. Both words
  // fill the three columns, so neither needs padding.
  put(I::extDesc, (e.mask & descriptionFlag) ? "Yes" : "Nah");
  return v;
}

void showFileInfo(data::Board& board, data::OpenList& list, std::uint32_t entry) {
  data::FileRecord record;
  if (!list.shownEntry(entry, record)) platform::runtimeError(list.file().lastFailure());
  const FileInfoValues values = fileInfoValues(record, board.kind().descriptionFlag);
  kit::Window& window = frame::fileInfoWindow();
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    window.write(kFields[i].row, kFields[i].valueCol, values.texts[i], frame::kPanelAttr);
  }
}

}  // namespace kav::files
