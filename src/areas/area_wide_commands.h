// Commands of the area level that work through every area's file list.
#pragma once

#include "data/board.h"

namespace kav::areas {

// o, "Sort All Areas": sorts the file list of every area.
void sortAllAreas(data::Board& board);

// z, "Update Sizes": refreshes the recorded file sizes from the disk.
void updateAllAreaSizes(data::Board& board);

}  // namespace kav::areas
