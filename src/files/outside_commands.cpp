#include "files/outside_commands.h"

namespace kav::files {

// Not built yet: the archive and scan commands take these places and
// signatures; until then c, p, v, Alt-C and Alt-V do nothing.
void uncommentEntry(unsigned, std::uint32_t) {}
void peekIntoEntry(unsigned, std::uint32_t) {}
void virusScanEntry(unsigned, std::uint32_t) {}
void uncommentTaggedEntries(unsigned) {}
void virusScanTaggedEntries(unsigned) {}

}  // namespace kav::files
