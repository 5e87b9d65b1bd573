// Moving entries to another area (m and Alt-M in the file browser): the
// destination is chosen from the list of areas; the entry goes to the end of
// the destination's list, its file to the destination's directory and its
// extended description along with it; the entry then leaves this area's list
// through the quiet form of deleteFileEntry (entry_commands.h).
#pragma once

#include <cstdint>

namespace kav::files {

// m: moves entry `current` of the current list, the list of area record
// `areaIndex` (from 0); afterwards `current` is the entry to highlight.
void moveFile(unsigned areaIndex, std::uint16_t& current);

// Alt-M: moves every tagged entry of the current list.
void moveTaggedFiles(unsigned areaIndex, std::uint16_t& current);

}  // namespace kav::files
