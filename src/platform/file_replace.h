// Crash-safe replacement of a whole board file.
//
// Every whole-file rewrite (area list, file list, description file, sort)
// goes through replaceFile(): the new content is written completely under the
// temporary name, flushed to the disk, and renamed over the target in one
// step, so that whatever fails and wherever the process is killed the target
// is either the complete old file or the complete new one.  A rename across
// file systems falls back to a copy into the target's directory followed by a
// rename there.  The temporary names are the board's traditional ones
// ("$0$0$0$0.$0$", "LIAHDMFO.JKS"); a stale temporary file is simply
// overwritten by the next rewrite and never read as data.  The new file
// takes the access rights of the one it replaces, and a file this user may
// not write (read-only) is not replaced.  A target that is a symbolic link
// stays one: the file it names is replaced, in that file's own directory.
//
// Two kavs on one board (a scheduled job and the operator's screens) never
// rewrite at once: a rewrite holds the advisory lock of the target's
// directory (FileSystem::lockDirectory) from before it looks at the target
// until the new file is in place.  It waits a little for another kav's
// rewrite to end, then gives up, leaving the target alone, with
// dos::lockViolation.  The overwrite question of a file another program
// changed is asked before the lock is taken, never while it is held.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include "platform/dos_file.h"
#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::platform {

struct ReplaceResult {
  bool replaced = false;  // the target now holds the new content
  IoFailure failure;      // why not, when !replaced (target unchanged)
};

// Creates `tempDosPath` with `recordSize`, lets `writeContent` fill it
// (return false to abandon), then makes it the target.  On any failure the
// target is left as it was, the temporary file is removed, and the result
// says why (a failure with no DOS number when writeContent gave up without
// a failure of the temporary file).
// What a target that changed since kav noted it (platform/file_watch.h)
// brings: the overwrite question, or -- for a rewrite that read the target
// afresh right before and made its content from that reading -- a refusal
// without a question (file_watch::changedWhileRewriting): the caller reads
// the file again and makes its change anew.
enum class ChangedTarget { ask, refuse };

// How the new file takes the target's place: the board's way (above) for
// the board's lists, description files and area lists; by rename alone for
// files the board does not hold open (an area's downloads, kav's settings).
enum class ReplaceBy { boardsWay, rename };

// How long a rewrite waits for the lock (5 seconds unless set).
void setRewriteLockWait(std::chrono::milliseconds wait);
std::chrono::milliseconds rewriteLockWait();

ReplaceResult replaceFile(const Text& targetDosPath, const Text& tempDosPath, std::size_t recordSize,
                          const std::function<bool(DosFile& temp)>& writeContent,
                          ChangedTarget ifChanged = ChangedTarget::ask, ReplaceBy how = ReplaceBy::boardsWay);

}  // namespace kav::platform
