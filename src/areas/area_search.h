// The search across areas as the area level runs it ([ and ]): the engine
// (file_search.h) with its messages on the screen.
//
//   std::optional<FoundEntry> hit = searchAcrossAreas(run, SearchDirection::down);
//
// While it goes, "Scanning <area> #<n>..." under the title "Searching" for
// each area it visits; nothing found: "<search text> not found!" as an error.  Esc
// stops the search between two steps and says so; nothing changes then.
// Other keys typed meanwhile are kept for the screen that follows.
#pragma once

#include <optional>

#include "board/file_search.h"
#include "frame/run_context.h"

namespace kav::areas {

// Searches for run.browse.searchSpec from the current area's remembered
// entry on.  A hit makes the found area current (its remembered entry the
// found one) and gives where it is; nothing found, or a search stopped by
// Esc, gives no position.
std::optional<board::FoundEntry> searchAcrossAreas(frame::RunContext& run, board::SearchDirection direction);

inline constexpr const char* kSearchStopped = "Search stopped by Esc.";

}  // namespace kav::areas
