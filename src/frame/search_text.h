// The search text of the run (run.browse.searchSpec) as both levels ask
// for it (s) and refuse [ and ] without it.
#pragma once

#include "frame/run_context.h"

namespace kav::frame {

// The words of the question and of the refusal, exactly as the screens
// show them to the operator.
inline constexpr const char* kSearchTextTitle = "Enter Search Spec";
inline constexpr const char* kSearchTextPrompt = "Choice : ";
inline constexpr const char* kNoSearchText = "Need to define a Search Spec first!";

// s: the search text asked for; Esc keeps the one there is.
void askSearchText(RunContext& run);
// [ and ] before a search text was given: the refusal told, and true.
bool refusedWithoutSearchText(const RunContext& run);

}  // namespace kav::frame
