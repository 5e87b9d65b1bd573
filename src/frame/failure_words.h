// An I/O failure in the words of a message: the reason, then where it
// happened.
//
//   failureWords(failure) == "disk write error (write $0$0$0$0.$0$)"
//
// The caller names the file the work was on and says what was kept; these
// words say only what went wrong.
#pragma once

#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::frame {

// Empty when nothing failed (dos::ok).
Text failureWords(const IoFailure& failure);

}  // namespace kav::frame
