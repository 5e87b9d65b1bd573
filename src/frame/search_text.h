// The search text of the run (browseState().searchSpec) as both levels ask
// for it (s) and refuse [ and ] without it.
#pragma once

namespace kav::frame {

inline constexpr const char* kNoSearchText = "Need to define a Search Spec first!";

// s: the search text asked for; Esc keeps the one there is.
void askSearchText();
// [ and ] before a search text was given: the refusal told, and true.
bool refusedWithoutSearchText();

}  // namespace kav::frame
