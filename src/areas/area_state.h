// The state of the area level that lives for the whole run and that the file
// level, the search and the editors read and change.
//
//   BrowseState& s = browseState();
//   s.currentArea        one-based number of the highlighted area; 0 at start
//                        (the list then opens on the first area)
//   s.filePos(area)      the entry the file level reopens that area at (0 for
//                        an area never entered); belongs to the area NUMBER,
//                        so it does not move when areas are inserted or
//                        deleted
//   s.searchSpec         the search specification, upper case, at most 51
//                        characters, empty at start
//   s.lastEditField      the field the area editor was last left in, for
//                        whichever area; it opens there next time (1 at
//                        start: the name)
//
// Only areas 1 to 64 have a remembered position.  A board whose DIRS.DAT
// holds more areas (the board software may write them) still works: for
// those areas filePos() hands out a scratch slot that starts at 0 every time,
// so nothing outside the table is ever touched.
#pragma once

#include <array>
#include <cstdint>

#include "platform/text.h"

namespace kav::areas {

inline constexpr std::uint16_t kMaxAreas = 64;
inline constexpr std::size_t kMaxSearchSpec = 51;

struct BrowseState {
  std::uint16_t currentArea = 0;
  Text searchSpec;
  int lastEditField = 1;

  std::uint16_t& filePos(std::uint16_t area);

 private:
  std::array<std::uint16_t, kMaxAreas + 1> areaFilePos_{};  // index 1..64
  std::uint16_t scratch_ = 0;
};

BrowseState& browseState();

// A fresh state, as at program start (tests).
void resetBrowseState();

}  // namespace kav::areas
