// The search across areas as the area level runs it: "Scanning <area>..."
// while it goes, "<spec> not found!" when nothing matches.
#pragma once

#include <cstdint>

namespace kav::areas {

enum class SearchDirection : std::uint8_t { down = 0, up = 1 };

// Searches for browseState().searchSpec from the current area's remembered
// entry on.  A hit makes the found area current and gives (area << 16) |
// entry; nothing found gives 0.
std::uint32_t searchAcrossAreas(SearchDirection direction);

}  // namespace kav::areas
