// The record size of a file list, told from the file itself.
//
// The board's classic releases write lists of 146-byte records, its later
// releases lists of 144-byte ones (data/file_record.h), and one board may
// hold both.  A list's size is told from its bytes:
//   1. the header's count against the file's length: a length of exactly
//      146 x (count + 1) bytes and not 144 x (count + 1), or the other way
//      round, tells the size;
//   2. else (the count does not match the length at either size) the shape
//      of record 1: at exactly one of the offsets 146 and 144 stands a
//      blank-padded 8.3 name ('README  .TXT': a dot at 8 and a NUL at 12);
//   3. else (an odd first name too) the length: a whole number of records
//      at exactly one size tells it;
//   4. else the size cannot be told.  The list is read as 146-byte records
//      (what kav always did) and nothing is ever written to it.
// A file shorter than one record has no header, and so no size of its own;
// a header written into it takes the size of a new list.
//
//   ListLayout layout;
//   platform::DosFile list;
//   if (!openListFile(list, path, OpenMode::readOnly, layout)) ...tell list.firstFailure()...
//   if (!layout.writable) showError(readOnlyWords(path, layout.why));
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/board.h"
#include "data/file_record.h"
#include "platform/dos_file.h"
#include "platform/text.h"

namespace kav::data {

struct ListLayout {
  std::size_t recordSize = kFileRecordSize;  // the size the list's records are read (and written) at
  bool writable = true;                      // false: the size could not be told
  bool hasHeader = true;                     // false: shorter than one record
  Text why;                                  // when not writable: what the file shows, for the operator
};

inline constexpr std::size_t kLayoutProbeBytes = kFileRecordSize + file_layout::fileNameSize;

// `head`: the file's first bytes (kLayoutProbeBytes of them, or the whole
// file when it is shorter); `length`: the file's length in bytes.
ListLayout tellListLayout(std::string_view head, std::uint64_t length);

// Opens the list at `path` with records of its own size and tells `layout`.
// False when it cannot be opened: the handle's firstFailure() says why.
bool openListFile(platform::DosFile& file, const Text& path, platform::OpenMode access, ListLayout& layout);

// The size for a list kav creates (a new area's, a move's into an area
// without one): 144 on WWIV 5.x, which reads no other; on the DOS-era
// board the size most of the board's lists have, 146 when no list tells
// one.  Lists whose size cannot be told do not count.
ListLayout newListLayout(Board& board);

// Record `record` of any open list, in the handle's record size.  As with a
// DOS read into a record variable, a short read leaves what there was over
// what `entry` held.  False on failure: the handle's lastFailure() says why.
bool readListRecord(platform::DosFile& list, std::uint64_t record, FileRecord& entry);
bool writeListRecord(platform::DosFile& list, std::uint64_t record, const FileRecord& entry);
// Writes `entry` at the handle's position, in its record size.
bool putListRecord(platform::DosFile& list, const FileRecord& entry);

// The failure of a write to a list whose record size could not be told.
IoFailure unknownLayoutFailure(const Text& path, const ListLayout& layout);

// "WORK.DIR is read-only: <why>." for the operator.
Text readOnlyWords(const Text& path, const Text& why);

}  // namespace kav::data
