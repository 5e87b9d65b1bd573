// Sorting an area's file list by file name or by upload date, on the
// record sort engine (sort_engine.h).
//
//   AreaSortResult r = sortArea(currentArea, SortMode::byName);
//   for (const Text& m : r.messages()) showError(m);
//
//   SortAllResult all = sortAllAreas(SortMode::byDate, [&](const SortAllStep& s) {
//     showMessage("Working", "Sorting " + s.title + "...");
//     return !escapePressed();
//   });
//
// The whole list is read into memory in one piece and the engine sorts a
// small key per entry (the upper-cased name or the date, and where the
// entry lies); the list is written back, in large blocks, through the
// scratch file "$0$0$0$0.$0$" and a crash-safe replacement: the header as
// it was, the entries in their new order, then any records the file holds
// beyond the header's count, unchanged.  Whatever fails, and wherever
// the process is killed, the list is the old one or the sorted one.  When
// memory runs out the list is not touched.
//
// The board's software may write the list while it is sorted (a download
// counted, an upload, a pack).  Such a change stops the replacement, and
// the sort starts again from the list as the board left it, so that the
// sorted list holds the change; after a few such tries the list is left as
// the board wrote it, unsorted (listChanged).  A list that cannot be read,
// or whose sorted version cannot be written or put in place (a full disk,
// another kav holding the rewrite lock), stays as it was, and the result
// says which list and why (ioProblem): the sort of the other areas goes
// on.
//
// The list of an open list's area is sorted with sortOpenList, which opens
// it again afterwards, so that the file browser reads the sorted list.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "board/sort_engine.h"
#include "data/area_number.h"
#include "data/board.h"
#include "data/open_list.h"
#include "platform/text.h"

namespace kav::board {

enum class SortMode : std::uint8_t { byName = 1, byDate = 2 };

struct AreaSortResult {
  bool listFound = false;     // the area has a list file with a header
  std::uint32_t entries = 0;  // the entries that were sorted
  SortStatus status = SortStatus::sorted;
  bool putFailed = false;  // an entry could not be taken into memory
  // Another program changed the list each time it was read, and its version
  // was kept (platform/file_watch.h): the list was not sorted.
  bool listChanged = false;
  // The list's record size cannot be told (data/list_layout.h): it was not
  // sorted, and this says why.
  Text readOnlyWords;
  // The list could not be read, or its sorted version not written or put
  // in place: it stays as it was, and this names it and says why.
  Text ioProblem;
  // sortOpenList only: the list sorted (or not) could not be opened again,
  // and why; the command ends the run on it.
  platform::IoStatus reopened;

  bool sorted() const {
    return status == SortStatus::sorted && !listChanged && readOnlyWords.empty() && ioProblem.empty();
  }
  // What to tell the operator, in order: "Couldn't put an element!" when an
  // entry could not be taken in, then "Out of memory!" or "Too Many
  // Elements!" for the status, or that the changed list was kept, or why
  // the list is read-only, or why it could not be read or rewritten;
  // nothing after a good sort.
  std::vector<Text> messages() const;
};

// Sorts the area's list ascending: A before B, older before newer.  Equal
// names or dates may come out in either order.  A missing list sorts
// nothing and is no error.
AreaSortResult sortArea(data::Board& board, data::AreaNumber area, SortMode mode,
                        SortAllocator& allocator = defaultSortAllocator());

// The same for the area of an open list, which is open again afterwards,
// so that the file browser reads the sorted list (a failure to open it
// again in `reopened`).
AreaSortResult sortOpenList(data::Board& board, data::OpenList& list, SortMode mode,
                            SortAllocator& allocator = defaultSortAllocator());

// The orders, on two list records (of either size).  By name: the fileName field up
// to its NUL, upper-cased with the program-wide mapping, character by
// character, blanks counting ('READ    .ME' before 'README  .TXT'), a
// prefix first.  By date: the day of the date text "mm/dd/yy" (70 to 99
// are 19yy, 00 to 69 20yy), within one day the time of dateSeconds where
// those seconds fall on that day, local time (entries whose seconds do not
// count as at noon); an entry whose text is no date by its seconds alone
// (board/upload_date.h: uploadMomentOf).  Seconds that older versions of kav
// wrote (every year taken as 19yy), 0 and junk therefore leave an entry at
// its date.  The sort itself compares keys worked out once per entry, which
// order the entries exactly as these do.
bool lessByName(const void* a, const void* b);
bool lessByDate(const void* a, const void* b);

struct SortAllStep {
  data::AreaNumber area = data::AreaNumber::fromIndex(0);  // about to be sorted
  std::uint16_t areas = 0;                                 // how many there are
  Text title;                                              // areaTitle of the area ("Uploads #0")
};

struct SortAllResult {
  std::vector<AreaSortResult> areas;  // one per area sorted, in order
  bool interrupted = false;           // the progress callback asked to stop
};

// "Sort All Areas": every area of the area list in turn.  `progress` is
// called before each area; false stops before that area.  An area whose
// sort fails (memory, a list that cannot be read or rewritten) does not
// stop the others.
SortAllResult sortAllAreas(data::Board& board, SortMode mode,
                           const std::function<bool(const SortAllStep&)>& progress = {},
                           SortAllocator& allocator = defaultSortAllocator());

}  // namespace kav::board
