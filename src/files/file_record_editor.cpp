#include "files/file_record_editor.h"

namespace kav::files {

// Not built yet: the record editor takes this place and signature; until
// then Enter and e leave the entry as it is.
void editFileEntry(unsigned, std::uint32_t) {}

}  // namespace kav::files
