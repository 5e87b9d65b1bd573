// The area list's file, DIRS.DAT in the data directory: its names, and the
// pieces of a rewrite of it (data/board.h holds the open list).
//
//   board.replaceAreaList([&](unsigned number, const AreaRecord& r, AreaListWriter& out) {
//     out.write(r);
//     if (number == 3) out.write(fresh);  // insert after the third area
//   });
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "data/area_record.h"
#include "platform/dos_file.h"

namespace kav::data {

inline constexpr const char* kAreaListName = "DIRS.DAT";
// The scratch file of a replacement, in the board's main directory.
inline constexpr const char* kAreaScratchFile = "$0$0$0$0.$0$";

// Area numbers are 16-bit; a list longer than that is counted up to here.
inline constexpr unsigned kMaxAreaRecords = 65535;

// An area of a new area list, and the area of the old list it is (none: a
// new one).
struct PlacedArea {
  AreaRecord area;
  std::optional<unsigned> from;  // record index in the old list
};

// Where the caller's rule puts the records of the new list: into the
// scratch file of DIRS.DAT, or gathered for a list written whole once they
// are all there (dirs.json).
class AreaListWriter {
 public:
  explicit AreaListWriter(platform::DosFile& scratch) : scratch_(&scratch) {}
  explicit AreaListWriter(std::vector<PlacedArea>& placed) : placed_(&placed) {}
  bool write(const AreaRecord& area);
  // Bytes as they are (the old list's partial tail); a gathered list has
  // no room for them.
  bool writeBytes(const char* bytes, std::size_t count);
  // The old list's record the rule is called for next: the first area
  // written that equals it is that area, wherever it goes.
  void nowAt(unsigned index, const AreaRecord& area);

 private:
  platform::DosFile* scratch_ = nullptr;
  std::vector<PlacedArea>* placed_ = nullptr;
  std::optional<unsigned> source_;
  AreaRecord sourceArea_;
};

// Called for every record of the old list, `number` counting from 1; writes
// the record, the record and one more, or nothing.
using AreaListRule = std::function<void(unsigned number, const AreaRecord& area, AreaListWriter& out)>;

// Writes records before the first one of the old list (for a list that
// may hold none).
using AreaListStart = std::function<void(AreaListWriter& out)>;

// Where the area kav read as `asRead` (record `index` then) is in `areas`:
// its record, unchanged, where it was or anywhere else once; else the one
// area with its list file name.  Nothing when it is gone or cannot be told
// apart.
std::optional<unsigned> locateArea(const std::vector<AreaRecord>& areas, unsigned index, const AreaRecord& asRead);

}  // namespace kav::data
