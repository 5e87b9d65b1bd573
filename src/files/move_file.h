// Moving entries to another area (m and Alt-M in the file browser): the
// destination is chosen from the list of areas; the entry goes to the end of
// the destination's list, its file to the destination's directory and its
// extended description along with it, and it leaves this area's list
// (entry_move.h does the work, in an order that never loses an entry).
//
//   moveFile(run.board, run.session, current);          // m: entry `current`
//   moveTaggedFiles(run.board, run.session, current);   // Alt-M: the tagged entries
//
// Both work on the session's list and its tags, and leave `current` on the
// entry to highlight next (0 when the list is empty).  The browser then redraws its list and title.
#pragma once

#include <cstdint>

#include "board/list_session.h"
#include "board/tag_table.h"
#include "data/area_number.h"
#include "data/board.h"
#include "platform/text.h"

namespace kav::files {

// "[ Destination ]": a list of every area (columns 28 to 75, rows R/2 - 1 to
// R - 2) on top of the file level.  Enter chooses the highlighted area, Esc
// cancels; the file level's command keys do nothing in it.  Returns the
// area's number (from 1) or -1.  The file level's own list, key bindings
// and panel are as they were afterwards, however the list ends.
int pickDestination(data::Board& board);

// m: the destination the current area is refused with
// "Can't move to the same file area!"; a copy that fails is told with
// "Error Copying to <path>!" and the entry then stays here, whole.
void moveFile(data::Board& board, board::ListSession& session, std::uint16_t& current);

// Alt-M: every tagged entry, in list order, to one destination asked once;
// the progress is shown, Esc stops the batch between two entries, and what
// was done is summed up: the words of the "Done" message, for the caller to
// show over the list as it is now (empty when nothing was tried).
Text moveTaggedFiles(data::Board& board, board::ListSession& session, std::uint16_t& current);

inline constexpr const char* kSameAreaMove = "Can't move to the same file area!";

}  // namespace kav::files
