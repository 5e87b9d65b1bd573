// Rules for the values of a file list entry as the operator types them.
#pragma once

#include <string>

#include "platform/text.h"

namespace kav::board {

// Outcome of a field check: refused values carry the error code and the
// message the entry screen shows.
struct FieldVerdict {
  bool accepted = true;
  int errorCode = 0;
  Text message;
};

// The Name field of the record editor: blanks removed, at most 12
// characters; refused when empty, with more than one dot, a dot after the
// ninth character, more than 8 characters without a dot, or any of the
// control characters, the blank, % * + , / : ; < = > ? and the backslash.
// The extension's length is not tested ('A.BCDEFGHIJK' passes).
FieldVerdict validateFileName(const Text& fieldText);

// The characters a stored file name may not hold: the control characters,
// the blank, and % * + , / : ; < = > ? and the backslash.
bool isRefusedNameCharacter(unsigned char c);

}  // namespace kav::board
