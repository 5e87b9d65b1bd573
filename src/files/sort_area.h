// Sorting the current area's list (o in the file browser).
#pragma once

namespace kav::files {

// o: asks "Sort by [D]ate or [A]lphabetically?", shows "Sorting File
// Area..." and sorts the current list, the list of area record `areaIndex`
// (from 0); the highlight stays on the same entry number.
void sortAreaCommand(unsigned areaIndex);

}  // namespace kav::files
