// The state of one run of the program that outlives a single screen: made
// once at start-up and handed by reference to the screens and commands that
// read or change it.  A fresh one is the state at program start.
//
//   frame::RunContext run;
//   areas::areaBrowser(run);      // the area level, and from it the file level
//   run.browse.currentArea        // the highlighted area (frame/area_state.h)
//   run.tags.isTagged(3)          // the file level's tags (board/tag_table.h)
#pragma once

#include "board/tag_table.h"
#include "frame/area_state.h"

namespace kav::frame {

struct RunContext {
  // The current area, the entry remembered for each area, the search text
  // and the area editor's last field.
  BrowseState browse;
  // The tags of the open list; cleared on every entry into the file level.
  board::TagTable tags;
};

}  // namespace kav::frame
