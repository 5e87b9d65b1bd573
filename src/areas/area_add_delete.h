// Inserting a new area after the highlighted one, and removing the
// highlighted area, by rewriting DIRS.DAT (areas/area_list_change.h has the
// rules).  The area browser has checked the limits and asked the operator
// first.  Each shows its "Working" message while it works, and tells a
// failure in words; a change that failed leaves DIRS.DAT as it was.
#pragma once

#include <cstdint>

#include "data/board.h"

namespace kav::areas {

// Inserts an area after `currentArea` and makes the new one current; an
// Enter waits in the type-ahead queue afterwards, so the editor opens on it.
void addArea(data::Board& board, std::uint16_t& currentArea);

// Removes area `currentArea` with its list and description files; afterwards
// `currentArea` is the area now highlighted.  When other areas use the same
// files, the operator is asked first whether they go too; by default they
// stay.
void deleteArea(data::Board& board, std::uint16_t& currentArea);

}  // namespace kav::areas
