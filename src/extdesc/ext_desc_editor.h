// The extended description editor: the long description of the current
// entry of the current area, in a memo window (x in the file browser, and
// from the record editor).
//
// An entry with a description gets it in the editor; one without is asked
// "Create an extended description (Y/N)?" first.  Leaving the editor by any
// road (Esc, or F1 after the command reference) stores a changed text: an
// emptied text removes the description, any other becomes the first entry
// of the .EXT file; a new one goes to its end.  Its lines are separated as
// the board separates them (LF on WWIV 5.x, CR LF on the DOS-era board: see
// BoardKind::descriptionLineBreak); the lines of a text the board wrote with
// either show as lines.  Opening an existing
// description sets the entry's flag even when nothing changes.
//
// A stored description the editor cannot hold whole -- longer than its
// 480-byte buffer (479 bytes of text and the end mark), or holding the end
// mark ^Z itself -- is shown read-only, with the reason on the window's
// bottom line, and never rewritten.
#pragma once

#include <cstdint>

#include "data/area_number.h"
#include "data/board.h"
#include "data/ext_desc.h"

namespace kav::extdesc {

// Edits the extended description of entry `entry` of the open list and
// stores it in its area's .EXT file; says what it stored.
data::ExtEditStatus editExtDesc(data::Board& board, data::OpenList& list, std::uint32_t entry);

}  // namespace kav::extdesc
