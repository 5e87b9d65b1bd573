// One line of a list of areas, and reading an area record without moving
// the area list file: what every list of areas shows (the area browser, the
// destination list of a move).
//
//   areaPickLine(board, 1) == "  0  Sysop"      // item n is record n - 1
#pragma once

#include "data/area_number.h"
#include "data/area_record.h"
#include "data/board.h"
#include "platform/text.h"

namespace kav::frame {

// The zero-based area number right-aligned in 3 columns, two blanks, the
// area's name.  `item` counts from 1.
Text areaPickLine(data::Board& board, int item);

// Reads the area's record of DIRS.DAT and puts the file's position back
// where it was, so whoever reads the list next finds it unmoved.  What is
// drawn from a record that cannot be read is blank: a list the board's
// software changed is followed when the list ends, and one that cannot be
// opened again ends the run where the areas are counted.
IoStatus readAreaKeepingPosition(data::Board& board, data::AreaNumber which, data::AreaRecord& area);

}  // namespace kav::frame
