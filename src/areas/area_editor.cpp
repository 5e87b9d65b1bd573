#include "areas/area_editor.h"

namespace kav::areas {

// Not built yet: the area record editor takes this place and signature.
void editArea(std::uint16_t) {}

}  // namespace kav::areas
