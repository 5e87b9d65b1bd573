// The extended description editor: the long description of the current
// entry of the current area, in a memo window (x in the file browser, and
// from the record editor).
#pragma once

#include <cstdint>

namespace kav::extdesc {

// Edits the extended description of entry `entry` of the current list, the
// list of area record `areaIndex` (from 0), and stores it in the area's
// .EXT file.
void editExtDesc(unsigned areaIndex, std::uint32_t entry);

}  // namespace kav::extdesc
