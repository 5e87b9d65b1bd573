// A message or question made to fit the one line of the message window.
//
//   fitMessage("Cannot read C:\\FILES\\VERY\\LONG\\...\\UP.DIR: access denied.", 62)
//     == "Cannot read C:\\FILES\\...\\UP.DIR: access denied."
//
// Paths are what makes a message long, and the reason and the file's name
// are what the operator must read: so the longest path is shortened first,
// in its middle -- its start and its last part (the file's name) stay, the
// folders between give way to "..." -- then the next one.  A text that has
// no path to shorten, or is still too long, loses the middle of its longest
// word, and only as a last resort its end.
#pragma once

#include <cstddef>

#include "platform/text.h"

namespace kav::frame {

Text fitMessage(const Text& text, std::size_t width);

}  // namespace kav::frame
