// Editing an area's record in place, in the fields of the area panel.
#pragma once

#include <cstdint>

namespace kav::areas {

// Edits area `area` (one-based: record area - 1 of DIRS.DAT).
void editArea(std::uint16_t area);

}  // namespace kav::areas
