// Rules for the values of an area record as the operator types them and as
// the panel shows them.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/text.h"

namespace kav::board {

struct NameVerdict {
  bool accepted = true;
  int errorCode = 0;  // 10 when a character is refused
  Text message;       // "Not a valid filename." then
};

// `text` without the characters up to the blank (codes 0 to 32) at both
// ends: the file name as it is checked and stored.
Text trimmedAtBothEnds(const Text& text);

// The area's file name (the base name of its .DIR and .EXT files): control
// characters and blanks cut from both ends, at most 12 characters; refused
// silently when empty or holding a dot; refused with code 10 for a control
// character, a blank, % * + , / : ; < = > ? or the backslash.
NameVerdict checkDirFileName(const Text& fieldText);

// The letter of a DAR bit set with exactly one bit (A for 0x0001 ... P for
// 0x8000), a blank for 0, nothing for several bits.
std::optional<char> darLetter(std::uint16_t dar);

// The DAR as the panel and the editor show it: its letter, a blank for 0,
// and '*' for several bits, which have no letter and must not pass for one
// of those they hold.
inline constexpr char kSeveralDarBits = '*';
char darShown(std::uint16_t dar);

// The DAR for a typed character: blank 0, A..P (either case) their bit;
// nothing for any other character.
std::optional<std::uint16_t> darFromLetter(char ch);

}  // namespace kav::board
