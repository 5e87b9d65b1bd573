// The area editor's values and what saving them does to DIRS.DAT and to the
// area's files.
//
//   AreaFieldValues start = fieldValuesOf(record);   // what the fields show
//   ...the operator edits a copy, `edited`...
//   AreaChange c = saveAreaEdits(index, record, start, edited);
//   if (c.done) start = fieldValuesOf(record);       // the next save's base
//
// Saving writes the record in place, into DIRS.DAT as it is on disk.  A field the operator left as it
// started keeps the stored bytes where the field cannot show them all: the
// name and the file name (a stored text without its NUL), the DAR (a
// stored bit set with several bits, which has no letter) and the path (a
// stored path longer than its 60-character field, an access text or
// conferences longer than theirs).  A changed path is
// written as the field holds it, ended with the board's separator unless it
// ends with a slash, a backslash or a colon already: a backslash on the
// DOS-era board, '/' on WWIV 5.x.
//
// A changed file name must pass checkDirFileName, and is stored without the
// blanks at its ends.  It renames the area's files in the data directory:
// the .DIR when it exists, and then, only then, the .EXT when it exists.  A
// rename never overwrites: when a file of the new name is already there,
// nothing is saved and nothing renamed.  A name that differs only in case
// names the same files, so nothing is renamed then; on WWIV 5.x, which
// opens the list by the name as stored, such a name is refused.  The path is
// stored without blanks at its ends.
#pragma once

#include <cstdint>

#include "board/area_list_change.h"
#include "data/area_record.h"
#include "data/board.h"
#include "platform/text.h"

namespace kav::board {

// Widths of the text fields; a stored text may be longer.
inline constexpr std::size_t kNameFieldWidth = 40;
inline constexpr std::size_t kFileNameFieldWidth = 8;
inline constexpr std::size_t kPathFieldWidth = 60;
inline constexpr std::size_t kAcsFieldWidth = 40;
inline constexpr std::size_t kConferencesFieldWidth = 8;

// The values of the editor, as the fields hold them.
struct AreaFieldValues {
  Text name;
  Text fileName;
  Text path;
  std::uint32_t dsl = 0;
  std::uint32_t age = 0;
  Text dar;  // one character
  std::uint32_t maxFiles = 0;
  std::uint32_t mask = 0;
  std::uint32_t type = 0;
  // The access text and the conferences of an area that has them (WWIV 5.6
  // on, AreaRecord::accessText), in place of the DSL, age and DAR.
  bool accessIsText = false;
  Text acs;
  Text conferences;
  bool operator==(const AreaFieldValues&) const = default;
};

// What the fields start from: the texts up to their NUL, cut to their
// fields' widths, the DAR as the panel shows it (darShown); the access text
// and the conferences cut likewise.
AreaFieldValues fieldValuesOf(const data::AreaRecord& area);

// The DAR field takes a blank or a letter A to P, or the text it started
// with (which keeps the stored bits).
bool darFieldAccepts(const Text& typed, const Text& start);

// Saves `edited` into the area kav read as `record` at `index` (whose
// fields showed `start`), found in DIRS.DAT as it is now: the fields the
// operator changed go into the record as it is on disk, the others keep
// what the board's software wrote there meanwhile.  Only a field both
// changed brings the overwrite question; an area that is gone is not
// saved.  When the result is done, `record` is the record written and
// `index` its place now; otherwise DIRS.DAT and the area's files are as
// they were.
AreaChange saveAreaEdits(data::Board& board, unsigned& index, data::AreaRecord& record, const AreaFieldValues& start,
                         const AreaFieldValues& edited);

}  // namespace kav::board
