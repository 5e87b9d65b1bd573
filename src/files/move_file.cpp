#include "files/move_file.h"

namespace kav::files {

// Not built yet: the move takes these places and signatures; until then m
// and Alt-M leave the list as it is.
void moveFile(unsigned, std::uint16_t&) {}
void moveTaggedFiles(unsigned, std::uint16_t&) {}

}  // namespace kav::files
