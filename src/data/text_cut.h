// Small text helpers used all over the program.
//
//   leftCut(3, "ZIP") == "ZIP", leftCut(2, "ZIP") == "ZI"
//   rightCut(3, "FILE.ARJ") == "ARJ"
//   stripChar('A', ' ', " A B ") == "AB"
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/text.h"

namespace kav::data {

// The first `count` characters; the whole text when it is shorter.
Text leftCut(std::size_t count, std::string_view text);

// The last `count` characters; the whole text when it is shorter.
Text rightCut(std::size_t count, std::string_view text);

// Removes `ch` by mode (the mode letter in either case):
//   'L' every ch at the start, up to the first other character;
//   'R' every ch at the end, back to the last other character;
//   'B' first as 'L', then as 'R';
//   'A' every ch anywhere;
//   any other mode: the text unchanged.
Text stripChar(char mode, char ch, std::string_view text);

}  // namespace kav::data
