// The record editor of the file level: every field of one entry, edited in
// the information panel (Enter and e in the file browser).
#pragma once

#include <cstdint>

namespace kav::files {

// Edits entry `entry` of the current list and writes it back in place.
void editFileEntry(std::uint32_t entry);

}  // namespace kav::files
