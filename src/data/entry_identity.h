// Which entry of a file list is the one the operator chose, after the
// board's software changed the list.
//
// The board inserts and appends uploads, drops entries, packs the list and
// raises download counts while kav runs, so an entry's number is only a
// hint.  An entry is the one with its stored file name (compared as the
// description file compares names, data/ext_entry.h's nameKey); where the
// list holds that name more than once, the one that is still the whole
// record kav last read; where that does not tell either, the entry cannot
// be told apart and nothing may be done to it.
//
//   EntryRef chosen{5, recordKavShowed};
//   Location at = locateEntry(entriesNow, chosen);     // entriesNow[0] is entry 1
//   if (at.found == Found::here) ...write entry at.number...
//
// A change kav makes to one entry is merged into the record as it is now:
// the fields kav changed take kav's values, every other field keeps the
// board's.  A field both changed to different values is a conflict.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "data/file_record.h"

namespace kav::data {

// An entry as kav last read it: its number then, its record, and whether
// the list kav read held its name more than once (then only the whole
// record tells it).
struct EntryRef {
  std::uint32_t number = 0;
  FileRecord asRead;
  bool nameRepeated = false;
};

// References to entries `numbers` (each 1 to entries.size()) of `entries`
// as kav read them.
std::vector<EntryRef> refsTo(std::span<const FileRecord> entries, std::span<const std::uint32_t> numbers);
EntryRef refTo(std::span<const FileRecord> entries, std::uint32_t number);

enum class Found {
  here,       // at Location::number
  gone,       // no entry of that name any more
  ambiguous,  // its name repeats and no single entry is still the record as read
};

struct Location {
  Found found = Found::gone;
  std::uint32_t number = 0;  // when here
};

// Where `ref` is in `entries` (entries[0] is entry 1).
Location locateEntry(std::span<const FileRecord> entries, const EntryRef& ref);

// For every entry of `before` (index 0 = entry 1), its number in `after`,
// 0 when it is not there or cannot be told apart.  No entry of `after` is
// given to two entries of `before`.
std::vector<std::uint32_t> followEntries(std::span<const FileRecord> before, std::span<const FileRecord> after);

// The entry to highlight once the list changed: `current` where it is now
// (newNumberOf as followEntries gives it); when it is gone, the next of the
// old entries that is still there; else the last entry (0: none left).
std::uint32_t followCurrent(std::span<const std::uint32_t> newNumberOf, std::uint32_t current,
                            std::uint32_t entriesNow);

struct MergedEntry {
  FileRecord record;      // `now` with kav's changed fields
  bool conflict = false;  // a field both sides changed, to different values
};

// kav turned `asRead` into `kavs`; the list now holds `now` for that entry.
// The description flag and the other mask bits merge bit by bit.
MergedEntry mergeEntryChange(const FileRecord& asRead, const FileRecord& kavs, const FileRecord& now);

}  // namespace kav::data
