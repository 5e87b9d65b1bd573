// The search across areas as the area level runs it ([ and ]): the engine
// (file_search.h) with its messages on the screen.
//
//   std::uint32_t hit = searchAcrossAreas(SearchDirection::down);
//
// While it goes, "Scanning <area> #<n>..." under the title "Searching" for
// each area it visits; nothing found: "<search text> not found!" as an error.  Esc
// stops the search between two steps and says so; nothing changes then.
// Other keys typed meanwhile are kept for the screen that follows.
#pragma once

#include <cstdint>

namespace kav::areas {

enum class SearchDirection : std::uint8_t { down = 0, up = 1 };

// Searches for browseState().searchSpec from the current area's remembered
// entry on.  A hit makes the found area current (its remembered entry the
// found one) and gives (area << 16) | entry; nothing found, or a search
// stopped by Esc, gives 0.
std::uint32_t searchAcrossAreas(SearchDirection direction);

inline constexpr const char* kSearchStopped = "Search stopped by Esc.";

}  // namespace kav::areas
