// Rewriting the file list of any area by path, crash-safely: adding
// entries to another area's list (the destination of a move, an import) and
// writing a list in a new order (the sort).  An open list's inserts and
// removals are list_rewrite.h's.
//
// The new list is written completely to the scratch file "$0$0$0$0.$0$" in
// the board's main directory, flushed, and renamed over the list, so a
// failure or a crash at any point leaves either the old list or the new one,
// never a mixture.
//
//   IoFailure failure;
//   if (!addListEntries(board, path, {record}, data::kFileRecordSize, failure)) ...  // old list kept
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "board/list_rewrite.h"
#include "data/board.h"
#include "data/file_record.h"
#include "data/list_layout.h"
#include "platform/dos_file.h"

namespace kav::board {

// Entry numbers are 16-bit: a list never counts more entries than this.
inline constexpr std::uint16_t kMostEntries = 65535;

// What a list file holds, as far as adding to it goes.
struct ListShape {
  data::ListLayout layout;    // the list's record size, as its file tells it
  bool hasHeader = false;     // the file exists and holds record 0
  data::FileRecord header;    // record 0 when hasHeader
  std::uint64_t records = 0;  // whole records in the file, header included
  // The entries the list really holds: the header's count (low 16 bits),
  // or the records there are when the header promises more.
  std::uint16_t entries = 0;
  // A failure when the list is there but could not be opened or read (the
  // shape is then without header): the command ends the run on it.
  platform::IoStatus read;
  std::uint16_t room() const { return static_cast<std::uint16_t>(kMostEntries - entries); }
};

// Reads the header of the list at `listPath`; a missing or empty file gives
// a shape without header, one that cannot be read a failure in `read`.
ListShape inspectList(const Text& listPath);

// Copies up to `count` records of `from`, starting at record `first`, to the
// current position of `to`, in large blocks; stops early at the end of
// `from`.  False on an I/O failure, kept by the handle that failed (lists
// of two record sizes: `failure` says so, dos::badFormat).
bool copyListRecords(platform::DosFile& from, std::uint64_t first, std::uint64_t count, platform::DosFile& to,
                     IoFailure* failure = nullptr);

// Replaces the list at `listPath`.  `write` gets the old list open for
// reading (not open when there is none) and fills the new one, which has
// the old one's record size (a new list's when there was none); it returns
// false to give up.  A list whose record size cannot be told is never
// replaced (dos::badFormat).  False, with the reason in `failure`, when the list was
// not replaced (it is then as it was).
using ListWriter = std::function<bool(platform::DosFile& oldList, platform::DosFile& newList)>;
bool rewriteList(data::Board& board, const Text& listPath, const ListWriter& write, IoFailure& failure);

// Adds entries where the board's software puts new ones
// (data::addsNewestFirst): on WWIV 5.x before the first entry, the header
// dated by the newest of them; on the DOS-era board after the last entry.
// The header counts them.  A list that does not exist (or has no header)
// is created with the header of a list made by a move, in the size of a
// new list.  The entries are as
// a list of `entriesRecordSize` records holds them (the list they were read
// from, or the one they were made for); each is written in the list's own
// record size (data::recordForListSize).  Records beyond the count that the
// new entries do not take the place of stay as they were.  The caller makes
// sure the entries fit (ListShape::room).
bool addListEntries(data::Board& board, const Text& listPath, const std::vector<data::FileRecord>& entries,
                    std::size_t entriesRecordSize, IoFailure& failure);

}  // namespace kav::board
