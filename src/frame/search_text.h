// The search text of the run (run.browse.searchSpec) as both levels ask
// for it (s) and refuse [ and ] without it.
#pragma once

#include "frame/run_context.h"

namespace kav::frame {

inline constexpr const char* kNoSearchText = "Need to define a Search Spec first!";

// s: the search text asked for; Esc keeps the one there is.
void askSearchText(RunContext& run);
// [ and ] before a search text was given: the refusal told, and true.
bool refusedWithoutSearchText(const RunContext& run);

}  // namespace kav::frame
