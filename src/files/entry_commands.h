// The file level's commands on single entries, with their dialogue: adding
// (a), deleting (d, and the quiet form the move uses) and the size update
// (z), on the list-edit engine (entry_edit.h, size_update.h).
//
//   std::uint16_t& current = run.browse.filePos(area);
//   addFileEntry(run.session, current);                       // the new entry is current;
//                                                             // Enter is queued for its editor
//   deleteFileEntry(run.board, run.session, true, current);   // asks "Delete NAME in DOS too (Y/N)?"
//   deleteFileEntry(run.board, run.session, false, current);  // the move: asks and erases nothing
//   updateFileSize(run.board, run.session.list, false, current);  // "Updating size for 'NAME'..."
//
// Every failure is told to the operator in words ("... the list was not
// changed: <the DOS error's words>"); the list is never left erased or half
// written (list_rewrite.h).
#pragma once

#include <cstdint>

#include "board/entry_edit.h"
#include "board/list_session.h"
#include "board/size_update.h"
#include "board/tag_table.h"
#include "data/area_number.h"
#include "data/board.h"

namespace kav::files {

// The session's tags move with their entries.
//
// Inserts the default entry after `current`, which then becomes the new
// entry, and queues Enter so the record editor opens on it.  A list of
// 10000 entries or more takes no more: the operator is told.
board::EditResult addFileEntry(board::ListSession& session, std::uint16_t& current);

// Removes entry `current` of the session's list.  Interactive
// (d): asks whether to delete the file in DOS too, shows "Deleting record
// for file 'NAME'...", and asks "Remove credit too (Y/N)?" when the credit
// can be taken back.  Quiet (the move): asks, shows and erases nothing --
// but a failure is still told.  Afterwards `current` is the entry that
// followed, the new last entry, or 0 for an empty list.
board::EditResult deleteFileEntry(data::Board& board, board::ListSession& session, bool interactive,
                                  std::uint16_t& current);

// Sets the recorded size of `entry` to its file's length.  The message
// ("Updating size for 'NAME'..." or "'NAME' not there...") goes at once in
// the single form; in the batch form it stays up for the next entry's, and
// the caller removes it.  A file that is there but cannot be measured
// leaves the record as it was; the single form says so and waits for a key.
board::SizeUpdate updateFileSize(data::Board& board, data::OpenList& list, bool batch, std::uint32_t entry);

// The message of one size update in the shared window: title and words.
void showSizeUpdate(const board::SizeUpdate& update);
// Its title: "Working" for a measured file, else "Status".
Text sizeUpdateTitle(const board::SizeUpdate& update);

// What a run of size updates did: "2 updated (1 changed), 1 not there".
Text sizeSummaryWords(const board::SizeSummary& summary);

// The question asked before an entry's credit is taken back.
inline constexpr const char* kCreditQuestion = "Remove credit too (Y/N)?";

// Starts the credit program without the screen, directly with an argument
// vector and never through a shell (what a deletion's startCredit does).
DosError startCreditProgram(const Text& program, const Text& commandTail);

}  // namespace kav::files
