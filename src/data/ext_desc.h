// Extended descriptions: looking up, writing, removing, moving and renaming
// the long description of a file in its area's .EXT file (ext_entry.h has
// the layout and the key rule).
//
// Each operation works on a record of an open list (data/open_list.h), by
// its number there (1 = the first entry), and on the .EXT file of that
// list's area; a move names its destination area.  A record is the entry
// as kav shows it (OpenList::shownEntry).
//
//   FoundDesc found = findExtDesc(board, list, record);
//   if (!found.read) ...the file or the record cannot be read: found.read.failure()...
//   if (found) {
//     if (found.tooLong()) { ...show it read-only, say so... }
//     else edit(found.text());
//     ExtDescResult r = replaceExtDesc(board, list, record, found, newText);
//   } else {
//     ExtDescResult r = appendExtDesc(board, list, record, newText);
//   }
//   if (r == ExtDescResult::failed) ...tell the operator (the failure given)...
//
// Every change to a .EXT file is a whole-file rewrite through "LIAHDMFO.JKS"
// in the data directory: whatever fails, and wherever the process is
// killed, each .EXT file is either completely old or completely new.  A
// rewrite streams every entry it keeps whole, whatever its length, keeps
// every entry of other files in their order, and keeps the bytes of an
// incomplete entry at the end of the file (left by another program) as the
// file's last bytes.  An operation that fails hands its failure back
// through `failure` (when given) for the caller to tell; a lookup that
// cannot read the file says so in its FoundDesc.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/area_number.h"
#include "data/board.h"
#include "data/ext_entry.h"
#include "data/open_list.h"

namespace kav::data {

// What an edit of an entry's description did to the .EXT file: the record
// editor's save sets or clears the entry's flag by it.
enum class ExtEditStatus : std::uint16_t { nothing = 0, written = 1, removed = 2 };

inline constexpr std::size_t kDescTextSize = 10240;

// What a lookup found: the entry of the record's key, as stored.
struct FoundDesc {
  bool found = false;
  // The entry's name field as stored ('read.me' stays 'read.me').
  TextField<ext_layout::nameSize> storedName{};
  // Its full length, even when the text does not fit kDescTextSize.
  std::uint16_t length = 0;
  // Its text, the first kDescTextSize bytes of it at most.
  std::string shownText;
  // A failure when the record or the .EXT file could not be read (found
  // is false then).
  platform::IoStatus read;

  explicit operator bool() const { return found; }
  // The entry is longer than kDescTextSize: shownText holds only its start.
  // It must not be edited, since storing what was shown would cut it.
  bool tooLong() const { return length > kDescTextSize; }
  std::string_view text() const { return shownText; }
};

enum class ExtDescResult {
  done,        // the .EXT file(s) now hold the change
  notFound,    // the record has no description there: nothing changed
  refused,     // nothing written: the text is empty or longer than
               // kDescTextSize, or there is no name to store it under (the
               // list record cannot be read, or a name is empty)
  failed,      // a file could not be read or rewritten: every .EXT file is
               // as it was (the failure is given)
  sourceKept,  // move only: the destination holds the description, but the
               // source could not be rewritten and still holds it too
               // (nothing is lost; the failure is given)
  unreadable,  // remove only: its lookup could not read the record or the
               // .EXT file, as findExtDesc would not: nothing changed (the
               // failure is given)
};

// The key of a record of the list: its fileName up to the NUL,
// every blank removed, upper-cased ('READ    .ME' gives 'READ.ME').  Does
// not check I/O errors: a record that cannot be read gives "", which
// matches no description.
Text plainFileName(OpenList& list, std::uint32_t record);

// The entry of the area's .EXT file whose key equals the record's; the
// first one in file order wins.  An entry cut short by the end of the file
// is never found.  A record or a file that cannot be read gives
// FoundDesc::read a failure (the editor ends the run on it).  The board notes
// the file as it was read (Board::noteDescriptionLookup), so that the
// change built on the lookup does not write over what another program put
// there meanwhile unasked.
FoundDesc findExtDesc(Board& board, OpenList& list, std::uint32_t record);

// Sets or clears the board's extended-description bit
// (Board::kind().descriptionFlag) of the record's mask in the list, writing
// the record only when the bit changes; the other bits are left alone.
// False when the record could not be read or written, and then nothing is
// written; `failure` (when given) gets why a read or the write failed.
bool setExtFlag(Board& board, OpenList& list, std::uint32_t record, bool on, IoFailure* failure = nullptr);

// Drops every entry of the record's key, then clears the record's flag.
// done with a `failure` given: the description is gone, but the flag could
// not be cleared.
ExtDescResult removeExtDesc(Board& board, OpenList& list, std::uint32_t record, IoFailure* failure = nullptr);

// Stores `text` (1 to kDescTextSize bytes) as the record's description: the
// new entry first, then every entry of other keys in their order (every old
// entry of the key is dropped).  The name field is the one `found` stored
// (the record's own when `found` is of another key or found nothing).  The
// caller sets the flag.  refused with a `failure` given: the list record
// could not be read.
ExtDescResult replaceExtDesc(Board& board, OpenList& list, std::uint32_t record, const FoundDesc& found,
                             std::string_view text, IoFailure* failure = nullptr);

// Stores `text` (1 to kDescTextSize bytes) as a new entry at the end of the
// area's .EXT file (before an incomplete entry at its end), under the
// record's 13-byte fileName field; creates the file when it is missing.
// The caller sets the flag.  refused with a `failure` given: the list
// record could not be read.
ExtDescResult appendExtDesc(Board& board, OpenList& list, std::uint32_t record, std::string_view text,
                            IoFailure* failure = nullptr);

// Moves the descriptions of records of `sourceList` from its area's .EXT
// file to the destination area's, as their files move: one result per record, with one
// rewrite of each file for the whole batch.  The destination is written
// first: each found entry (its stored name field, its whole text, whatever
// its length) goes at its end in the order of `records`, taking the place
// of any entry of the same key the destination held; only once the
// destination is safely on the disk does the source lose every entry of
// those keys.  A second record of a key already moved finds nothing.
// Either file is always old or new, and a description is at worst in both.
// The records' flags are not changed.  Two areas sharing one .EXT file:
// nothing to move.  `failure` (when given) gets why a record is failed or
// sourceKept.
std::vector<ExtDescResult> moveExtDescs(Board& board, OpenList& sourceList, const std::vector<std::uint32_t>& records,
                                        AreaNumber destinationArea, IoFailure* failure = nullptr);

// After the record's file was renamed from `oldName` (the list record's
// name as it stood) to `newName`: every entry of the old name's key gets
// the new name in blank-padded 8.3 form (12 characters) and a NUL; entries
// that already had the new name's key are dropped, since they would hide
// the renamed one.  The order of entries does not change.  A file that
// cannot be read gives failed, so that the caller can give the entry's file
// its old name back.
ExtDescResult renameExtDesc(Board& board, OpenList& list, std::uint32_t record, std::string_view oldName,
                            std::string_view newName, IoFailure* failure = nullptr);

}  // namespace kav::data
