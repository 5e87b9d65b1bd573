// Adding and deleting entries of an open file list: the engine behind
// the file browser's a, d, Alt-D and the move's removal.
//
// Every operation rewrites the session's list once (list_rewrite.h), keeps
// the header count and the session's tags in step with the entries, and
// leaves the list open.  Nothing here draws or asks on the screen: the browser asks its
// questions before the call ("Delete NAME in DOS too (Y/N)?" becomes
// RemovalOptions::deleteFromDisk), or through the callbacks of the options
// (the credit question, progress), and shows the result's words afterwards.
//
// A deleted entry's file is erased and its uploader's credit taken back only
// after the list has been rewritten: when the rewrite fails, the list, the
// files and the credits are all as they were.
//
//   EditResult r = insertFileEntry(board, session, current); // key a
//   if (r.status == EditStatus::done) current = r.currentEntry;
//
//   RemovalOptions o;                                         // key d
//   o.interactive = true;
//   o.deleteFromDisk = askYesNo("Verify", "Delete " + name + " in DOS too (Y/N)?");
//   o.confirmCredit = [](const FileRecord&) { return askYesNo("Verify", "Remove credit too (Y/N)?"); };
//   EditResult r = removeFileEntry(board, session, current, o);
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "board/list_rewrite.h"
#include "board/list_session.h"
#include "data/area_number.h"
#include "data/board.h"
#include "data/file_record.h"
#include "platform/dos_error.h"
#include "platform/text.h"

namespace kav::board {

// The largest entry count that still allows adding.
inline constexpr std::uint32_t kMaxCountForAdding = data::kMaxCountForAdding;

// The entry that adding writes on the DOS-era board: "NEW     .ZIP", "New
// Record", "01/01/70", "Random #1 @1", type 0, 0 downloads, owner 1 @1, mask
// 0, dateSeconds 65536, size 1024, reserved 0; zeros after every text.
data::FileRecord newFileEntry();
// The entry that adding writes on `board` into a list of `recordSize`
// records at the moment `now` (seconds since 1970): on WWIV 5.x that entry
// dated as the board dates an upload -- the date text and the seconds of
// `now` -- with `now`'s date as its actual date in a 144-byte record;
// newFileEntry() on the DOS-era board.
data::FileRecord newFileEntry(data::Board& board, std::size_t recordSize, std::int64_t now);

enum class EditStatus {
  done,             // the list was rewritten (rewrite.status tells a failed reopen)
  listFull,         // adding to a list of 10000 or more entries: nothing done
  listEmpty,        // deleting from a list without entries: nothing done
  noSuchEntry,      // the entry number is not one of the list's: nothing done
  nothingSelected,  // a batch without a tagged entry (in the file): nothing done
  failed,           // the rewrite failed: the old list stays (rewrite tells why)
  unreachable,      // files were to be erased from a directory on a drive with no
                    // mapping: nothing done (summary.firstProblem says which)
};

struct RemovalOptions {
  // False: the quiet form (the move) -- only the records go, nothing is
  // asked, erased or run.
  bool interactive = false;
  // Interactive form: erase each removed entry's file from the area's
  // directory.
  bool deleteFromDisk = false;
  // Interactive form: asked for each removed entry whose credit can be taken
  // back (creditApplies); true runs the credit program.  Empty: never.
  std::function<bool(const data::FileRecord& entry)> confirmCredit;
  // How the credit program is started once confirmCredit said yes: the
  // screens start it without the screen (launch::runDirect); what it
  // returns is its own business, only whether it started counts.  Empty:
  // counted as a credit program that did not start.
  std::function<DosError(const Text& program, const Text& commandTail)> startCredit;
  // Called after the list was rewritten (done 0) and then after every
  // `progressEvery` removed entries have been dealt with, and at the end.
  std::function<void(std::uint32_t done, std::uint32_t total)> progress;
  std::uint32_t progressEvery = 25;
};

// What happened to the removed entries' files and credits.
struct RemovalSummary {
  std::uint32_t entriesRemoved = 0;
  std::uint32_t filesDeleted = 0;
  std::uint32_t filesMissing = 0;    // to be erased, but not in the directory
  std::uint32_t deleteFailures = 0;  // there, but could not be erased
  std::uint32_t creditsRun = 0;
  std::uint32_t creditFailures = 0;    // the credit program did not start
  std::uint32_t entriesNotInFile = 0;  // tagged, but beyond the end of the file
  std::uint32_t entriesLost = 0;       // tagged, but gone from the list on disk (or not told apart)
  Text firstProblem;                   // words of the first failure, if any
};

struct EditResult {
  EditStatus status = EditStatus::failed;
  RewriteResult rewrite;
  RemovalSummary summary;
  // The entry to highlight afterwards: the new entry after adding; after a
  // delete the entry that followed the removed one, the new last entry when
  // the last one went, 0 when the list is empty.  Unchanged input when
  // nothing was done.
  std::uint32_t currentEntry = 0;
};

// Inserts the board's new entry (newFileEntry, dated now) right after entry
// p as kav read it, wherever the board's software moved it (p = 0: as the
// first entry); tags stay with their entries.  On WWIV 5.x it goes first
// whatever p is, the header dated by it (data::addsNewestFirst).
EditResult insertFileEntry(data::Board& board, ListSession& session, std::uint32_t p);

// Removes entry p of the session's list; its file is in the directory of
// the list's area.
EditResult removeFileEntry(data::Board& board, ListSession& session, std::uint32_t p, const RemovalOptions& options);

// Removes the given entries (ascending, without repeats, each one of the
// header's count) in one rewrite; entries the file does not hold are left
// out and counted in the summary.  `current` follows its entry as below.
EditResult removeFileEntries(data::Board& board, ListSession& session, const std::vector<std::uint32_t>& entries,
                             std::uint32_t current, const RemovalOptions& options);

// Removes every tagged entry in one rewrite; the tags of the removed entries
// go, those of the others move with their entries.  `current` is the
// highlighted entry: afterwards it is its new number, or the number of the
// next kept entry when it was removed, or the new last entry.
EditResult removeTaggedEntries(data::Board& board, ListSession& session, std::uint32_t current,
                               const RemovalOptions& options);

// The result in words for the operator; empty when there is nothing to tell.
Text describe(const EditResult& result);

}  // namespace kav::board
