// The start and the end of a run on the screen.
//
//   beginRun();      // before anything is drawn: remembers the cursor and
//                    // has the operator asked before a file changed by
//                    // another program is written over
//   setupScreen();
//   openAreaListOrEnd(run.board);  // without DIRS.DAT: shutdown, status 1
//   areas::AreaLevel areaLevel(run);
//   areaLevel.run();
//   shutdown(run.board);           // closes DIRS.DAT, takes the windows
//                                  // off, puts the cursor back
#pragma once

#include "data/board.h"

namespace kav::frame {

void beginRun();

// Opens the board's DIRS.DAT.  When there is none, the run ends:
// shutdown(), then exit status 1, without a message; when it cannot be
// opened, the run ends with the failure's report (platform::runtimeError).
void openAreaListOrEnd(data::Board& board);

// The areas of DIRS.DAT, counted where a command of the screens starts from
// them.  A list that cannot be counted -- one that could not be opened again
// after a rewrite or a change the board's software made -- ends the run
// with the failure's report: the screens cannot go on without it.
unsigned areaCountOrEnd(data::Board& board);

// Closes DIRS.DAT, removes the top window of the stack ten times (fewer
// windows on screen: the surplus removals do nothing), so the screen shows
// what it showed before the run, and restores the cursor's shape and then
// its position as beginRun() found them.
void shutdown(data::Board& board);

}  // namespace kav::frame
