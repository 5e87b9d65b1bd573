// The tag table of the file level: one flag per entry number, 1 to 9999.
//
// Flags belong to entries: follow() moves them with their entries when the
// list changed underneath (data/entry_identity.h).  Adding an entry after p moves the flags of
// p+1 and up one place up (the flag of 9999 falls off, the new entry starts
// untagged); deleting entry p moves the flags above it one place down.
// Entry numbers above 9999 (a list can hold 10000 entries through adding,
// and more when the board wrote it) and entry 0 have no flag: every
// operation ignores them, touches nothing outside the table, and says so
// through its result, so the file browser can tell the operator.
//
//   TagTable& tags = run.tags;            // the run's one table (frame/run_context.h)
//   tags.clearAll();                      // on entering an area
//   tags.tag(3);                          // true: entry 3 has a flag
//   tags.shiftForInsertAfter(1);          // entry 3's tag is now on 4
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kav::board {

class TagTable {
 public:
  static constexpr std::uint32_t kLastTaggable = 9999;

  // True when `entry` has a flag (1 to 9999).
  static constexpr bool hasFlag(std::uint32_t entry) { return entry >= 1 && entry <= kLastTaggable; }

  bool isTagged(std::uint32_t entry) const { return hasFlag(entry) && flags_[entry] != 0; }

  // Sets or clears one flag.  False, with nothing changed, for an entry
  // without a flag.
  bool tag(std::uint32_t entry) { return set(entry, true); }
  bool untag(std::uint32_t entry) { return set(entry, false); }

  void clearAll() { flags_.fill(0); }

  // Tags or untags entries 1 to `count`.  Returns how many of them have no
  // flag (those above 9999), 0 when all of them were reached.
  std::uint32_t tagAll(std::uint32_t count) { return setRange(count, true); }
  std::uint32_t untagAll(std::uint32_t count) { return setRange(count, false); }

  // How many entries of 1 to `count` are tagged.
  std::uint32_t taggedCount(std::uint32_t count) const;

  // A new entry was inserted as entry p + 1 (p = 0: as the first entry).
  void shiftForInsertAfter(std::uint32_t p);
  // Entry p was removed.
  void shiftForDelete(std::uint32_t p);
  // Several entries were removed at once; `removed` in ascending order.  The
  // same as shiftForDelete for each of them, from the last to the first.
  void shiftForDeletes(std::span<const std::uint32_t> removed);

  // The list changed in any way (the board's software wrote it, a sort):
  // `newNumberOf[i]` is the new number of old entry i + 1, 0 when it is
  // gone.  Each flag moves with its entry; returns how many tagged entries
  // are gone (their flags are cleared).  Flags above the entries the map
  // covers (entries the header counts but the file lacks) move by
  // `shiftBeyond` places.
  std::uint32_t follow(std::span<const std::uint32_t> newNumberOf, std::int64_t shiftBeyond = 0);

 private:
  bool set(std::uint32_t entry, bool on);
  std::uint32_t setRange(std::uint32_t count, bool on);

  // Index 0 is never used, so that entry i is flags_[i].
  std::array<std::uint8_t, kLastTaggable + 1> flags_{};
};

}  // namespace kav::board
