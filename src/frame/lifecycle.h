// The start and the end of a run on the screen.
//
//   beginRun();      // before anything is drawn: remembers the cursor,
//                    // makes shutdown() the data layer's way out when
//                    // DIRS.DAT is missing, and has the operator asked
//                    // before a file changed by another program is
//                    // written over
//   setupScreen(); openAreaList(); areaBrowser();
//   shutdown();      // closes DIRS.DAT, takes the windows off, puts the
//                    // cursor back
#pragma once

namespace kav::frame {

void beginRun();

// Closes DIRS.DAT, removes the top window of the stack ten times (fewer
// windows on screen: the surplus removals do nothing), so the screen shows
// what it showed before the run, and restores the cursor's shape and then
// its position as beginRun() found them.
void shutdown();

}  // namespace kav::frame
