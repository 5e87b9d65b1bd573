// A whole file written over in place, safe against a crash, through a
// journal.
//
// The board's current software holds its lists open by their inode: a
// board process that opened a list just before kav renamed a new one over
// it would read the old file once it got the lock, and save from that
// stale reading.  Where the board locks its files (platform/board_lock.h)
// kav therefore writes a whole file's new content into the file itself,
// under the board's lock:
//
//  1. the new content is complete and flushed in a temporary file;
//  2. the journal (kJournalName, in the data directory) names the
//     target and that file, with the content's size and checksum, and is
//     flushed;
//  3. the content is written into the target -- the part beyond the old
//     end first, so that a disk that refuses it leaves the old file whole
//     -- cut to its length and flushed;
//  4. the journal goes, then the temporary file.
//
// A process killed during 3 leaves the target part old, part new, and the
// journal: finishJournal(), called when a board is opened before anything
// reads it, writes the content again and removes the journal.  A journal
// that is incomplete (killed during 2) is removed: the target was never
// touched.
#pragma once

#include <string>

#include "platform/dos_error.h"
#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::platform {

inline constexpr const char* kJournalName = "KAVJRNL.$$$";

// Steps 2 to 4 for the complete, flushed `tempHost` and the existing file
// `targetHost` (no link), the journal in `journalDirectory` (where the
// path the board knows the file by lies: the data directory, which
// finishJournal looks in, also for a list that is a link to elsewhere).
// `touched` tells whether the target may hold any of the new content:
// false, the target is its old self; true with an error, the journal stays
// for the next start to finish.
DosError writeInPlaceFromJournal(const std::string& tempHost, const std::string& targetHost,
                                 const std::string& journalDirectory, bool& touched);

// Finishes the rewrite a journal in `directoryDosPath` names, if there is
// one, under the board's lock on its target.  A failure says which file
// could not be finished and why; the journal then stays.
IoStatus finishJournal(const Text& directoryDosPath);
// The same for the host directory `directoryHost`, the journal named
// `journalDos` in the words.  A rewrite calls it before it makes its own
// temporary file and journal: a journal a failed write left earlier in the
// run names that same temporary file, and must be finished first.
IoStatus finishJournalIn(const std::string& directoryHost, const Text& journalDos);

}  // namespace kav::platform
