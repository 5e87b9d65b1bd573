// Moving file entries from one area to another: the list record, the file
// in the area's directory and the extended description go together.
//
//   MoveSummary s = moveEntry(board, session, current, destinationArea);
//   for (const EntryMove& m : s.entries)
//     if (!m.errorMessage().empty()) showError(m.errorMessage());
//   current = s.currentEntry;
//   MoveSummary b = moveTaggedEntries(board, session, destinationArea, current, progress);
//
// The entries move out of the session's list (its area is the source), which
// is open again, reopened, when the move returns.  The source list loses the
// moved entries through the quiet removal of entry_edit.h, so the tags of
// the entries that stay move with them and the tags of the moved ones go.
//
// The steps, in this order, so that a failure or a crash at any point leaves
// every entry complete in at least one area and never a list naming a file
// that nothing else holds:
//   1. each file is copied into the destination directory (under a
//      temporary name, renamed when complete); the source file stays;
//   2. the destination list is rewritten with the records added at its end
//      (one crash-safe rewrite for the whole batch);
//   3. the descriptions move from the source .EXT file to the
//      destination's, while the records still stand in the source list
//      (one rewrite of each file for the whole batch, the destination's
//      first: a description is never in neither);
//   4. the source list is rewritten without the moved entries (one quiet
//      removal for the whole batch);
//   5. each copied source file is erased.
// A crash after step 1 leaves an unlisted copy in the destination directory;
// after step 2 the entry is listed in both areas; after step 4 the source
// directory may keep a copy of a file that now belongs to the destination.
// Nothing is ever lost.  Each record joins the destination list in that
// list's own record size (data/list_layout.h), and a list whose size cannot
// be told is neither source nor destination.  An entry whose copy fails (results 2 to 4), or
// whose file cannot be told to be there or not, takes no part in steps 2 to
// 5: it stays in its area with its file and description.  So does an entry
// whose name the destination directory already holds as another file,
// unless the operator agrees to write over it (OverwriteQuestion); such a
// copy is not taken back after a failing step 2, as the file it replaced
// is gone by then.
// A source list that another program changed since kav read it is asked
// about before step 1 (an answer of no moves nothing); a list or
// description file another program changes during the move is kept as that
// program left it, and the move stops in one of the states above.
// An I/O failure of a list rewrite (steps 2 and 4), a description that
// cannot be moved, a list that cannot be read again, or a source file that
// cannot be read to its end stops the move at once with the failure in
// MoveSummary::ending, on which the command ends the run with the run-time
// error report; what was done up to there is one of the states above (after
// a failing step 2 the copies are taken back first).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "board/file_copy.h"
#include "board/list_session.h"
#include "data/area_number.h"
#include "data/board.h"
#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::board {

enum class MoveOutcome : std::uint8_t {
  moved,            // in the destination list and gone from the source list
  copyFailed,       // the copy reported 2, 3 or 4: nothing changed
  sameArea,         // the destination is the source: nothing changed
  noSuchArea,       // the destination is not an area of the list
  destinationFull,  // the destination list cannot count another entry
  noSuchEntry,      // not an entry of the source list
  notReached,       // the batch was stopped before this entry
  listReadOnly,     // the source's or the destination's record size cannot be told: nothing moved
  notOverwritten,   // the destination holds another file of that name and the
                    // operator kept it: nothing changed for this entry
  unreachable,      // the source or the destination directory is on a drive
                    // with no mapping (MoveSummary::unreachable): nothing moved
  // Another program changed a list meanwhile, and its version was kept
  // (platform/file_watch.h):
  sourceChanged,       // the source list, since kav read it: nothing moved
  destinationChanged,  // the destination list, while kav rewrote it: nothing moved
  listedInBoth,        // the source list or a description file, once the record
                       // was in the destination list: the entry, its file and
                       // its description stay here as well
};

struct EntryMove {
  std::uint32_t entry = 0;  // its number in the source list before the move
  Text fileName;            // the plain file name ('README.TXT')
  MoveOutcome outcome = MoveOutcome::notReached;
  bool fileFound = false;                // the file was in the source directory
  CopyResult copy = CopyResult::copied;  // when fileFound
  Text destinationPath;                  // where the file was to go
  bool sourceErased = false;             // a copied file was erased at the source
  // The description reached the destination, but the source .EXT file could
  // not be rewritten and still holds it as well (harmless: no record of the
  // source list names it any more).
  bool descriptionLeftInSource = false;

  // "Error Copying to <destinationPath>!" when a copy was tried and did not
  // report 0 (result 1 still moves the record), else empty.
  Text errorMessage() const;
};

struct MoveSummary {
  std::vector<EntryMove> entries;  // ascending by entry number
  std::uint32_t moved = 0;
  std::uint32_t sourceEntries = 0;  // entries the source list holds now
  // The entry to highlight afterwards: the given current entry's new
  // number; when it moved, the entry that followed it, or the new last
  // entry (0 when the list became empty).
  std::uint32_t currentEntry = 0;
  bool interrupted = false;  // the progress callback asked to stop
  // Why nothing moved, when a list's record size cannot be told.
  Text readOnlyWords;
  Text unreachable;  // "Drive D: is not mapped: set KAV_DRIVE_D" for MoveOutcome::unreachable
  // The move stopped on a failure the command ends the run on at once:
  // nothing was written after it.
  platform::IoStatus ending = {};
};

// Called before each entry is copied: how many were handled, how many there
// are, and the entry's plain file name.  False stops the batch there; the
// entries handled so far still move.
using MoveProgress = std::function<bool(std::size_t done, std::size_t total, const Text& fileName)>;

// Asked before a copy when the destination directory already holds another
// file of the entry's name (not the same file reached by another road,
// which is copy result 1): yes writes over it, no keeps the entry with its
// file and description here, stop ends the batch before this entry.
// Without a question nothing is ever written over (the answer is no).
enum class OverwriteAnswer { yes, no, stop };
using OverwriteQuestion = std::function<OverwriteAnswer(const Text& fileName)>;

// Moves the given entries (in any order; duplicates count once) of the
// source's list to the end of `destinationArea`'s list, in their order.
// `current` is the highlighted entry (see MoveSummary::currentEntry).
MoveSummary moveEntries(data::Board& board, ListSession& source, const std::vector<std::uint32_t>& entries,
                        data::AreaNumber destinationArea, std::uint32_t current, const MoveProgress& progress = {},
                        const OverwriteQuestion& overwrite = {});

// One entry, the highlighted one ("Move File").
MoveSummary moveEntry(data::Board& board, ListSession& source, std::uint32_t entry, data::AreaNumber destinationArea,
                      const OverwriteQuestion& overwrite = {});

// Every tagged entry of the source list ("Move Tagged").
MoveSummary moveTaggedEntries(data::Board& board, ListSession& source, data::AreaNumber destinationArea,
                              std::uint32_t current, const MoveProgress& progress = {},
                              const OverwriteQuestion& overwrite = {});

// An area's directory for the move: AreaRecord.path up to its NUL, with a
// backslash added unless it is empty or ends in a backslash or a colon (no
// case change, so messages show the path as the board stores it).
Text moveDirectory(data::Board& board, data::AreaNumber which);

}  // namespace kav::board
