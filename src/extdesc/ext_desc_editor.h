// The extended description editor: the long description of the current
// entry of the current area, in a memo window (x in the file browser, and
// from the record editor).
#pragma once

namespace kav::extdesc {

// Edits the extended description of the current entry (the remembered
// position of the current area) and stores it in the area's .EXT file.
void editExtDesc();

}  // namespace kav::extdesc
