// Keys typed while a program runs on a terminal of its own, as the bytes it
// reads: characters as UTF-8 (the PC keys' control characters as they are),
// the cursor and editing keys as the usual ANSI sequences; other keys
// without a character (function keys, Alt combinations) send nothing.
#pragma once

#include <cstdint>
#include <string>

namespace kav::launch {

std::string childInputForKey(std::uint16_t key);

}  // namespace kav::launch
