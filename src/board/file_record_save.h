// The record editor's values and what saving them does to the list, to the
// entry's file in the area's directory and to its extended description.
//
//   FileEditValues start = ...the texts the fields hold at the start...;
//   ...the operator edits, the fields then hold `edited`...
//   FileEditSave s = saveFileEdits(area, entry, record, start, edited, status);
//   if (s.done) start = edited;          // record holds what was written
//   else showError(s.problem);
//
// What is written:
// - the name in blank-padded 8.3 form (its first 12 characters);
// - a field the operator left as it started keeps the stored bytes, so an
//   uploader longer than the field's 35 characters, a size the field cannot
//   show (negative, or over 9 digits) and the like survive an edit;
// - a changed text is stored up to its field's length with a NUL after it;
// - dateSeconds beside the stored date (board/upload_date.h): kept when it
//   is a moment of that day (the board's time of the upload), else noon of
//   the date; a date that is no valid "mm/dd/yy" date keeps the stored
//   dateSeconds.
//
// A name whose plain form (blanks removed, upper case) changes renames the
// file in the area's directory (areaDirectory + plain name) when it is
// there, then the entry's extended description.  A name that is spelt
// differently but names the same file ('foo.zip' stored, 'FOO.ZIP' typed)
// renames nothing and is stored in padded form.  Refused, with nothing
// saved or renamed: a new name another entry of the list already has, and a
// new name that a file or directory in the area's directory already has.
// A description that cannot be renamed gives the file its old name back and
// nothing is saved (when even that fails, the record is saved with the new
// name, so that the list goes on naming the file).  A list that another
// program changed since kav read it is asked about first; an answer of no
// saves nothing.
#pragma once

#include <array>
#include <cstdint>

#include "data/area_number.h"
#include "data/ext_desc.h"
#include "data/file_record.h"
#include "data/open_list.h"
#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::board {

// The record editor's fields, numbered as the entry screen numbers them.
enum class FileEditField {
  name = 1,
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
inline constexpr int kFileEditFieldCount = 11;
// Fields holding a value of the record (all but Ext Desc).
inline constexpr int kFileValueFieldCount = 10;

// The texts of the value fields, as the entry screen holds them.
struct FileEditValues {
  std::array<Text, kFileValueFieldCount> texts;
  Text& operator[](FileEditField f) { return texts[static_cast<std::size_t>(f) - 1]; }
  const Text& operator[](FileEditField f) const { return texts[static_cast<std::size_t>(f) - 1]; }
  bool operator==(const FileEditValues&) const = default;
};

// Widths of the fields that differ from the stored lengths.
inline constexpr std::size_t kEntryNameFieldWidth = 12;
inline constexpr std::size_t kUpByFieldWidth = 35;
inline constexpr std::size_t kDescriptionFieldWidth = 58;
inline constexpr std::size_t kSizeFieldWidth = 9;

// What the fields show for a record: the name without blanks (of its first
// 12 characters), the texts cut to their fields, the numbers in decimal
// (the size signed, its first 9 characters), the date's first 8 characters.
FileEditValues fileEditValuesOf(const data::FileRecord& record);

struct FileEditSave {
  bool done = false;  // the list record holds the values
  Text problem;       // why not, or what went wrong although it was saved,
                      // for the operator; empty when all went through
  // A failure the command ends the run on, right away: the file could not
  // be renamed, or the record not written once the file had its new name.
  // Nothing was written after it.
  platform::IoStatus ending = {};
};

// Saves `edited` into `record` (the record as the editor read it or last
// saved it, whose fields showed `start`) and writes it as entry `entry` of
// the open list; then sets or clears the entry's description flag as
// `status` says.  A failure to rename the file, or to write the record
// once the file is renamed, is the result's `ending`.  `record` changes only
// when the result is done.
FileEditSave saveFileEdits(data::Board& board, data::OpenList& list, std::uint32_t entry, data::FileRecord& record,
                           const FileEditValues& start, const FileEditValues& edited, data::ExtEditStatus status);

}  // namespace kav::board
