// The file information panel: every field of the highlighted entry, in
// fileInfoWindow below the list.
//
//   drawFileInfoFrame();   // labels, empty fields and their shadows, once
//                          // on entering the file level
//   showFileInfo(list, 7); // the values of entry 7 into the fields
//
// Labels and fields are drawn in 70h with shadows in 01h (frame/panel.h).
// Positions are window-relative.  The record editor places its entry
// fields on the same positions (kFileInfoFields), so a record is edited in
// the panel itself.
#pragma once

#include <cstdint>
#include <span>

#include "data/board.h"
#include "data/file_record.h"
#include "data/open_list.h"
#include "platform/text.h"

namespace kav::files {

struct FileInfoField {
  const char* label;
  int row;
  int labelCol;
  int fieldCol;  // the box the value sits in
  int fieldWidth;
  int valueCol;  // one column inside the box
  int valueWidth;
};

// The panel's fields, in this order: Name, UpBy, Desc, Sys, User, DL'd,
// Mask, Dat, Typ, Sz, Ext Desc.
enum class FileInfoItem {
  name,
  upBy,
  description,
  ownerSystem,
  ownerUser,
  downloads,
  mask,
  date,
  fileType,
  size,
  extDesc
};
std::span<const FileInfoField> fileInfoFields();
const FileInfoField& fileInfoField(FileInfoItem item);

void drawFileInfoFrame();

// The texts the panel shows for a record, in the order of fileInfoFields(),
// each as wide as its value.
struct FileInfoValues {
  Text texts[11];
};
// "Ext Desc" is Yes when the entry carries the board's `descriptionFlag`.
FileInfoValues fileInfoValues(const data::FileRecord& entry, std::uint16_t descriptionFlag);

// Reads entry `entry` of the list as kav shows it (strict: a read that
// fails ends the program with the run-time error report) and writes its
// values.
void showFileInfo(data::Board& board, data::OpenList& list, std::uint32_t entry);

}  // namespace kav::files
