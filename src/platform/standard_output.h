// Plain lines on standard output, for what the program says before or
// without its screen (the banner when the board is not found).
//
// Texts are CP437; they go out in UTF-8 when the locale's codeset is UTF-8,
// else as the bytes they are.
#pragma once

#include <string_view>

namespace kav::platform {

// True when the environment's locale (LC_ALL, LC_CTYPE, LANG) has the UTF-8
// codeset.
bool localeUsesUtf8();

// Writes `cp437` and a line break to standard output.
void printLine(std::string_view cp437);

// The same on standard error, for why the program cannot run.
void printErrorLine(std::string_view cp437);

}  // namespace kav::platform
