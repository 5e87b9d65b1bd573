// The file level: the entries of one area in a list with the information
// panel of the highlighted entry, and the commands on them.
#pragma once

#include <cstdint>

namespace kav::files {

// Runs the file level on the current list file, which the area level has
// opened for area record `areaRecord` (zero-based); returns on Esc or when
// the list is gone or empty.
void fileBrowser(std::uint16_t areaRecord);

}  // namespace kav::files
