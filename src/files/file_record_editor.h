// The record editor of the file level: every field of one entry, edited in
// the information panel (Enter and e in the file browser).
#pragma once

#include <cstdint>

namespace kav::files {

// Edits entry `entry` of the current list, the list of area record
// `areaIndex` (from 0), and writes it back in place.
void editFileEntry(unsigned areaIndex, std::uint32_t entry);

}  // namespace kav::files
