// The board's index of the file names it has (data/allow.dat, WWIV 5.x),
// by which it refuses an upload of a name it already holds: kept in step
// with kav's imports and deletions where the board has one.
//
// The file is an array of 13-byte records, each a name in lower case as it
// is on the disk ("foo.zip", no padding blanks), NUL-padded, sorted by
// their bytes; one index for all areas.  A name goes in when kav lists a
// new file (the import) and out when kav takes an entry off the board (a
// deletion, the purge); a move changes nothing.  Without the file nothing
// is written: a board without one keeps none.
//
//   AllowChange change;
//   change.added.push_back(entry);            // a list entry ('FOO     .ZIP')
//   if (IoStatus kept = updateAllowIndex(board, change); !kept) ...tell it; the lists are written already...
//
// The file is rewritten whole through the board's way of replacing its
// files (platform::replaceFile: under the board's lock, in place from a
// flushed journal on WWIV 5.x), read afresh under that lock: a name the
// board added meanwhile stays.
#pragma once

#include <cstddef>
#include <vector>

#include "data/board.h"
#include "data/file_record.h"
#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::board {

inline constexpr const char* kAllowIndexName = "allow.dat";
inline constexpr const char* kAllowIndexTempName = "KAVALLOW.$$$";
inline constexpr std::size_t kAllowRecordSize = 13;

struct AllowChange {
  std::vector<data::FileRecord> added = {};    // entries now listed
  std::vector<data::FileRecord> removed = {};  // entries no longer listed
  bool empty() const { return added.empty() && removed.empty(); }
};

// The index's name for an entry: its file name without the padding blanks,
// in lower case ("foo.zip" for 'FOO     .ZIP').
Text allowName(const data::FileRecord& entry);

// Adds the added entries' names that are not in the index yet, each where
// the order puts it, and takes out every record of a removed entry's name;
// the other records, and bytes after the last whole record, stay as they
// are.  Success, writing nothing, when the board has no index or nothing
// changes; the failure when the index could not be read or written (it is
// then as it was).
IoStatus updateAllowIndex(data::Board& board, const AllowChange& change);

// The names the index holds, as stored ("foo.zip"); none, with success,
// when the board has no index; the failure when it cannot be read.
IoStatus readAllowNames(data::Board& board, std::vector<Text>& names);

}  // namespace kav::board
