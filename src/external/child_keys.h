// Keys typed while a windowed program runs, as the bytes a terminal program
// reads: characters as UTF-8 (the PC keys' control characters as they are),
// the cursor and editing keys as the usual ANSI sequences; other keys
// without a character (function keys, Alt combinations) send nothing.
#pragma once

#include <cstdint>
#include <string>

namespace kav::external {

std::string childInputForKey(std::uint16_t key);

}  // namespace kav::external
