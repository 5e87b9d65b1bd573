#include "areas/area_wide_commands.h"

namespace kav::areas {

// Not built yet: the sort of every area and the size update take these
// places; until then the keys do nothing.
void sortAllAreas() {}
void updateAllAreaSizes() {}

}  // namespace kav::areas
