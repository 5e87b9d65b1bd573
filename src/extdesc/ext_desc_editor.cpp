#include "extdesc/ext_desc_editor.h"

namespace kav::extdesc {

// Not built yet: the description editor takes this place and signature;
// until then x leaves the description as it is.
void editExtDesc(unsigned, std::uint32_t) {}

}  // namespace kav::extdesc
