// c at the area level, "Check the Board": the check of every area (what is
// out of order in the lists, the .EXT files and the directories, and the
// names listed in more than one area) shown in a scrolling window.  Read
// only; the report is the one `kav check` prints.
#pragma once

#include "data/board.h"

namespace kav::areas {

void showBoardCheck(data::Board& board);

}  // namespace kav::areas
