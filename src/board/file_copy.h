// Copying a file from one area's directory into another's, for the move.
//
//   CopyResult r = copyFile("C:\\FILES\\A.ZIP", "D:\\UPLOADS\\A.ZIP");
//
// The copy is written under a temporary name in the destination directory,
// flushed to the disk and only then renamed to its own name, so the
// destination directory never holds a half-copied file under the real name,
// and a copy that fails leaves whatever file of that name was there before
// untouched.  A failure (results 2 to 4) leaves no trace on the disk and no
// trace either: the caller shows "Error Copying to <path>!" and goes on.
// A read error in the middle of the source is an I/O fault of the disk:
// readFailed, with the failure in `readFailure`, once the temporary file is
// gone; the command ends the run on it with the run-time error report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::board {

enum class CopyResult : std::uint8_t {
  copied = 0,    // the destination holds the whole file
  sameFile = 1,  // both paths name one file; nothing done
  sourceNotOpened = 2,
  destinationNotCreated = 3,  // includes a destination that could not be named
  shortWrite = 4,             // the disk took fewer bytes than were read
  readFailed = 5,             // a read of the source failed (readFailure): nothing written
};

inline constexpr std::size_t kCopyBufferSize = 2048;
// The name the copy has in the destination directory until it is complete.
inline constexpr const char* kCopyTempName = "KAVCOPY.$$$";

// Both paths are DOS paths.  Paths equal without regard to letter case, or
// naming the same existing file by another road (a link, a second drive
// mapping), give sameFile: copying a file onto itself would destroy it.
CopyResult copyFile(const Text& sourcePath, const Text& destinationPath, IoFailure* readFailure = nullptr);

}  // namespace kav::board
