// Refreshing recorded file sizes from the disk: the engine behind the file
// browser's z and Alt-Z and the area level's z.
//
// An entry's file is its disk name (entry_files.h) in the area's directory.
// Each entry is found in the list as it is on disk when its size is written
// (data/list_in_place.h): only the size changes, whatever the board's
// software changed in the record meanwhile, and an entry the board took
// away is left out and told (SizeOutcome::notInList).
// When the file is there, it is measured opened for reading only (so
// read-only files are measured too) and the entry's record is written back
// in place with only FileRecord.size changed.  A missing file leaves the
// record alone ("not there"); so does a file that is there but cannot be
// measured (a directory of that name, a file that cannot be opened), and a
// file too large for the 32-bit size field.  A list that cannot be read
// or written is told (SizeOutcome::notWritten), its records left as they
// are; so is a list whose record size cannot be told (listReadOnly).
//
// Nothing here draws: the browser shows its message for each entry from the
// result ("Updating size for 'NAME'..." or "'NAME' not there..."), for the
// batch forms through the progress callback.
//
//   SizeUpdate u = updateEntrySize(board, list, current);           // z
//   SizeSummary s = updateTaggedSizes(board, session, onEach);      // Alt-Z
//   SizeSummary all = updateAllAreaSizes(board, onEach);            // area level z
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "data/area_number.h"
#include "data/board.h"
#include "data/file_record.h"
#include "data/open_list.h"

#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::board {

struct ListSession;

enum class SizeOutcome {
  updated,        // the record holds the file's length now (maybe the same as before)
  notThere,       // no file of that name in the area's directory
  cannotMeasure,  // something of that name is there but its length cannot be taken
  tooLarge,       // the file is longer than the size field can hold
  notInList,      // the entry is gone from the list on disk or cannot be told apart
  notWritten,     // the list could not be read or written (`failure`)
  listReadOnly,   // the list's record size cannot be told: nothing measured or written
};

struct SizeUpdate {
  SizeOutcome outcome = SizeOutcome::notThere;
  Text name;  // the disk name, as measured
  std::int32_t oldSize = 0;
  std::int32_t newSize = 0;                   // the recorded size afterwards (oldSize unless updated)
  std::uint64_t length = 0;                   // the file's length, when it could be taken
  IoFailure failure;                          // why it could not be measured, when it says
  Text words;                                 // notInList, notWritten: what happened
  std::optional<data::FileRecord> writtenAs;  // the record written, when it was
};

// Updates entry `entry` of the open list; its file is in the directory of
// the list's area.
SizeUpdate updateEntrySize(data::Board& board, data::OpenList& list, std::uint32_t entry);

struct SizeSummary {
  std::uint32_t entries = 0;  // entries looked at
  std::uint32_t updated = 0;
  std::uint32_t changed = 0;  // of the updated, those whose size was different
  std::uint32_t notThere = 0;
  std::uint32_t cannotMeasure = 0;  // including files too large
  std::uint32_t notInList = 0;      // gone from the list on disk (or not told apart)
  std::uint32_t notWritten = 0;     // the list could not be read or written
  Text firstFailure;                // the words of the first of those
  std::uint32_t areasWithoutList = 0;
  std::uint32_t areasReadOnly = 0;  // lists left out: their record size cannot be told
  // The entries of those lists the run would have looked at (every one
  // the list holds, read at the size kav takes for it; the tagged ones of
  // the batch form): none was (not counted in `entries`).
  std::uint32_t readOnlyEntries = 0;
  // Entries of areas whose directory is on a drive with no mapping: none of
  // them was looked at (not counted in `entries`).
  std::uint32_t unreached = 0;
  std::uint32_t areasUnreached = 0;
  Text unreachedWhy;  // "Drive D: is not mapped: set KAV_DRIVE_D" (the last one met)
};

// One entry done: its area, its number, the update.  `done` counts the
// entries done so far in this run and `total` the entries the run will look
// at in this area.  The one-area and all-areas forms also call it once as
// each area's turn begins, before its first entry: `entry` 0, `update`
// null, `total` its entries (0 when it has none or no list, `listFound`
// telling which).
struct SizeProgress {
  data::AreaNumber area = data::AreaNumber::fromIndex(0);
  std::uint32_t entry = 0;
  std::uint32_t done = 0;
  std::uint32_t total = 0;
  const SizeUpdate* update = nullptr;
  bool listFound = true;
  // Not null when the area's directory is out of reach: why (no entry follows).
  const Text* unreached = nullptr;
  Text readOnlyWords{};  // the list is left out, and why (data/list_layout.h)
  Text unreadWords{};    // the list cannot be read: nothing was measured, and why
};
using SizeProgressFn = std::function<void(const SizeProgress&)>;

// Every tagged entry of the session's list, in list order.
SizeSummary updateTaggedSizes(data::Board& board, ListSession& session, const SizeProgressFn& progress = {});

// Whether the sizes are written, or only measured and compared (a dry run:
// each update tells what would be written; the list is opened read-only).
enum class SizeWrites { write, measureOnly };
// Every entry of one area's list, or of every area's list, one after the
// other.  Each list is read and written through handles of its own, so
// these are for the area level and the jobs, where no list is open.
SizeSummary updateAreaSizes(data::Board& board, data::AreaNumber area, const SizeProgressFn& progress = {},
                            SizeWrites writes = SizeWrites::write);
SizeSummary updateAllAreaSizes(data::Board& board, const SizeProgressFn& progress = {});

// The words of a size update for the operator: "Updating size for 'NAME'...",
// "'NAME' not there...", or why it could not be measured.
Text describe(const SizeUpdate& update);

}  // namespace kav::board
