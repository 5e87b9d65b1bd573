#include "areas/area_add_delete.h"

namespace kav::areas {

// Not built yet: adding and deleting areas take these places and
// signatures; until then the commands change nothing.
void addArea(std::uint16_t&) {}
void deleteArea(std::uint16_t&) {}

}  // namespace kav::areas
