#include "files/file_browser.h"

namespace kav::files {

// Not built yet: the file browser takes this place and signature; until
// then the file level returns at once.
void fileBrowser(std::uint16_t) {}

}  // namespace kav::files
