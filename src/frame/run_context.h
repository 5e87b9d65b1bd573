// The state of one run of the program that outlives a single screen: made
// once at start-up and handed by reference to the screens and commands that
// read or change it.  A fresh one is the state at program start.
//
//   frame::RunContext run(data::Board(*config));
//   areas::AreaLevel(run).run();  // the area level, and from it the file level
//   run.board.areaCount()         // the board kav works on (data/board.h)
//   run.browse.currentArea        // the highlighted area (frame/area_state.h)
//   run.session.list              // the list the file level works in (data/open_list.h)
//   run.session.tags.isTagged(3)  // its tags (board/tag_table.h)
#pragma once

#include <cstdint>
#include <utility>

#include "board/list_session.h"
#include "data/board.h"
#include "frame/area_state.h"

namespace kav::frame {

struct RunContext {
  explicit RunContext(data::Board opened = data::Board()) : board(std::move(opened)) {}

  // The board: its configuration and its area list.
  data::Board board;
  // The current area, the entry remembered for each area, the search text
  // and the area editor's last field.
  BrowseState browse;
  // The list the file level works in, open while it runs, and its tags
  // (cleared on every entry into the file level).
  board::ListSession session;
  // The items shown on the first rows of the area list and of the file list
  // (one value for all areas), from one list interaction to the next.
  std::uint16_t areaListTop = 1;
  std::uint16_t fileListTop = 1;
  // The field the file record editor starts at: the one its last edit
  // ended in (0 at start-up: the first field).
  int lastFileEditField = 0;
};

}  // namespace kav::frame
