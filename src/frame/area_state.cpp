/*
 * Both search methods use filePos, whose writable reference makes a hit stored for an area the
 * entry that area's next search starts at.
 */
#include "frame/area_state.h"

namespace kav::frame {

std::uint16_t& BrowseState::filePos(std::uint16_t area) {
  if (area >= 1 && area <= kMaxAreaNumber) return areaFilePos_[area];
  scratch_ = 0;
  return scratch_;
}

board::SearchStart BrowseState::searchStart(std::uint16_t areaCount) {
  // An areaCount of 0 also gives area 1.
  const std::uint16_t area = currentArea >= 1 && currentArea <= areaCount ? currentArea : 1;
  return {area, filePos(area)};
}

void BrowseState::searchFound(const board::FoundEntry& found) {
  currentArea = found.area;
  filePos(found.area) = found.entry;
}

}  // namespace kav::frame
