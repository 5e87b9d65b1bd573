// Sorting the current area's list (o in the file browser).
#pragma once

namespace kav::files {

// o: asks "Sort by [D]ate or [A]lphabetically?", shows "Sorting File
// Area..." and sorts the list of the current area; the highlight stays on
// the same entry number.
void sortAreaCommand();

}  // namespace kav::files
