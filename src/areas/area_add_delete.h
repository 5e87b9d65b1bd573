// Inserting a new area after the highlighted one, and removing the
// highlighted area, by rewriting DIRS.DAT.  The area browser has checked the
// limits and asked the operator first.
#pragma once

#include <cstdint>

namespace kav::areas {

// Inserts an area after `currentArea` and makes the new one current; an
// Enter waits in the type-ahead queue afterwards, so the editor opens on it.
void addArea(std::uint16_t& currentArea);

// Removes area `currentArea` with its list and description files; afterwards
// `currentArea` is the area now highlighted.
void deleteArea(std::uint16_t& currentArea);

}  // namespace kav::areas
