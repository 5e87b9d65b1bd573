// The state of the area level that lives for the whole run and that the file
// level, the search and the editors read and change; the run context holds
// it (frame/run_context.h).
//
//   BrowseState& s = run.browse;
//   s.currentArea        the highlighted item of the area list (one-based: the
//                        area's number); 0 at start (the list then opens on
//                        the first area)
//   s.highlighted()      the area it is, once it is 1 or more
//   s.highlight(area)    makes the area the highlighted one
//   s.filePos(area)      the entry the file level reopens that area at (0 for
//                        an area never entered); belongs to the area NUMBER,
//                        so it does not move when areas are inserted or
//                        deleted
//   s.searchSpec         the search text, upper case, at most 51
//                        characters, empty at start
//   s.lastEditField      the field the area editor was last left in, for
//                        whichever area; it opens there next time (1 at
//                        start: the name)
//   s.goTo               an entry of another area the file level was asked
//                        to go to (a duplicate picked with w): the area
//                        level opens that area on it when the file level
//                        has ended
//
// The program adds areas only up to 64, but the board software may write a
// longer DIRS.DAT; the area count is an 8-bit value, so no area number the
// program meets exceeds 255, and every one of them keeps its position.  A
// number outside 1..255 gets a scratch slot that starts at 0 every time, so
// nothing outside the table is ever touched.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "board/file_search.h"
#include "data/area_number.h"
#include "platform/text.h"

namespace kav::frame {

inline constexpr std::uint16_t kMaxAreaNumber = 255;  // what an 8-bit count reaches
inline constexpr std::size_t kMaxSearchSpec = 51;

struct BrowseState {
  std::uint16_t currentArea = 0;
  Text searchSpec;
  int lastEditField = 1;
  std::optional<board::FoundEntry> goTo;

  data::AreaNumber highlighted() const { return data::AreaNumber::fromNumber(currentArea); }
  void highlight(data::AreaNumber area) { currentArea = area.number(); }
  std::uint16_t& filePos(data::AreaNumber area);

  // Where a search across `areaCount` areas starts: the current area (the
  // first when there is none or it is gone) at its remembered entry.
  board::SearchStart searchStart(std::uint16_t areaCount);
  // A hit becomes the current area and its remembered entry.
  void searchFound(const board::FoundEntry& found);

 private:
  std::array<std::uint16_t, kMaxAreaNumber + 1> areaFilePos_{};  // index 1..255
  std::uint16_t scratch_ = 0;
};

}  // namespace kav::frame
