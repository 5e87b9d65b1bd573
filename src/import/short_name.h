// The name a file of an area's directory is listed under: its blank-padded
// 8.3 form ('readme.txt' -> 'README  .TXT').  A name that has no such form
// is skipped with the reason, unless the import is asked to give it a short
// one (import/short_names.h).
#pragma once

#include "platform/text.h"

namespace kav::importjob {

struct ShortName {
  bool ok = false;
  Text stored;  // the blank-padded form (12 characters) when ok
  Text reason;  // why there is none, for the operator, when not ok
};

// A name fits when it has 1 to 8 characters before an optional single dot
// and at most 3 after it, and none of the characters a stored name may not
// hold (the blank and the others the record editor refuses).
ShortName shortNameOf(const Text& diskName);

}  // namespace kav::importjob
