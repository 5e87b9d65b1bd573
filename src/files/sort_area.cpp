#include "files/sort_area.h"

namespace kav::files {

// Not built yet: the sort takes this place and signature; until then o
// leaves the list as it is.
void sortAreaCommand(unsigned) {}

}  // namespace kav::files
