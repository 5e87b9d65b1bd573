// Rewriting an open file list with entries inserted or removed.
//
// The header and every kept record are copied, in order, into the scratch
// file "$0$0$0$0.$0$" in the board's main directory, which then takes the
// list's place through the crash-safe replacement (platform/file_replace.h):
// whatever fails, and wherever the process is killed, the list file is the
// complete old list or the complete new one -- never missing, never half
// written.  The copy runs to the end of the file, not to the header's count,
// so records the header does not count are kept; a partial record at the
// end of the file is not a record and is dropped.  The header's 32-bit count
// changes by the number of records actually inserted and removed.
//
// Afterwards the list (data/open_list.h) is open again under its own name.
// When the rewrite fails, the old list is still the one open, usable as
// before, and the failure is reported in the result instead of being left
// pending: the caller tells the operator in words (describe()).
//
//   ListEdit edit;
//   edit.insertAfter = 3;  edit.inserted = newFileEntry();
//   RewriteResult r = rewriteOpenList(list, edit);
//   if (!r.changedList()) showError(describe(r));
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/file_record.h"
#include "data/open_list.h"
#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::board {

// The scratch file of every list rewrite, in the current directory.
inline constexpr const char* kListScratchFile = "$0$0$0$0.$0$";

struct ListEdit {
  // Entries to remove, by their numbers in the list as kav last read it
  // (OpenList::entriesAsRead), ascending, without repeats.
  std::vector<std::uint32_t> removals;
  // Insert `inserted` right after this entry, numbered as the removals (0:
  // as the first entry).
  std::optional<std::uint32_t> insertAfter;
  data::FileRecord inserted;
  // The header's date-seconds become those of `inserted` when they are
  // later (data::dateHeaderBy): a list kept newest first.
  bool insertedDatesHeader = false;
  // A batch removes the entries it still finds and counts the others
  // (RewriteResult::lost); otherwise an entry that cannot be found stops the
  // whole edit.
  bool skipLost = false;
};

enum class RewriteStatus {
  rewritten,       // the list holds the new content and is open again
  notReopened,     // the list holds the new content, but it could not be opened again
  notInFile,       // an entry the edit names is not one kav read: nothing done
  noHeader,        // the list file holds no record at all: nothing done
  unknownLayout,   // the list's record size cannot be told: nothing done
  unreadable,      // the list could not be read to its end: the old list stays
  notReplaced,     // the new list could not be written or put in place: the old list stays
  entryGone,       // the board's software took an entry the edit names away: nothing done
  entryAmbiguous,  // an entry the edit names can no longer be told apart: nothing done
  allLost,         // a batch whose every entry is gone or ambiguous: nothing done
};

struct RewriteResult {
  RewriteStatus status = RewriteStatus::notReplaced;
  IoFailure failure;                      // why, for the statuses that failed
  std::vector<data::FileRecord> removed;  // the removed records, in list order, as they were on disk
  std::uint32_t newCount = 0;             // the header's count afterwards (32 bits)
  Text lostName;                          // the entry that stopped the edit (entryGone, entryAmbiguous)
  std::uint32_t lost = 0;                 // batch entries gone or ambiguous, left out
  // For every entry kav had read (index 0 = entry 1), its number in the new
  // list, 0 when it is gone; and the new entry's number.  When the list
  // changed on disk.
  std::vector<std::uint32_t> entryMap;
  std::uint32_t insertedAt = 0;

  // True when the list file on disk now holds the new content.
  bool changedList() const { return status == RewriteStatus::rewritten || status == RewriteStatus::notReopened; }
};

// Reads the list as it is on disk now, finds the entries the edit names
// there by identity (data/entry_identity.h) -- the board's software may
// have inserted, removed or changed entries since kav read them -- and
// writes the edited list.  A write by the board while this runs makes it
// start again from the new state (a few times, then it gives up and says
// so).
RewriteResult rewriteOpenList(data::OpenList& list, const ListEdit& edit);

// Entries that are in the list's file, after the header: the records the
// file holds beyond record 0 (0 when it is gone or empty).
std::uint32_t entriesInFile(data::OpenList& list);

// Entries of the list that can be reached: the header's count
// (OpenList::entryCount), but no more than the file holds.
std::uint32_t reachableEntries(data::OpenList& list);

// What happened, in words for the operator; empty when the rewrite went
// through.
Text describe(const RewriteResult& result);

}  // namespace kav::board
