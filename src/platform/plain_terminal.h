// The terminal while it is handed to another program (the screen console is
// suspended): plain text written straight to it, for what kav says before
// the program starts.
#pragma once

#include <string_view>

namespace kav::platform {

// Clears the terminal and puts the cursor at the top left, when standard
// output is a terminal that understands the ANSI sequences (TERM is set and
// not "dumb").
void clearPlainTerminal();

// Writes CP437 text at once, in UTF-8 when the locale's codeset is UTF-8;
// CR and LF act as on a teletype.
void writePlainTerminal(std::string_view cp437);

}  // namespace kav::platform
