/*
 * Looks up each area's remembered entry by reference, so a search starts from the same slots that
 * its hits overwrite.
 */
#include "frame/area_state.h"

namespace kav::frame {

std::uint16_t& BrowseState::filePos(data::AreaNumber area) {
  if (area.number() >= 1 && area.number() <= kMaxAreaNumber) return areaFilePos_[area.number()];
  // All out-of-range numbers share this slot, so the next such call wipes what was stored.
  scratch_ = 0;
  return scratch_;
}

board::SearchStart BrowseState::searchStart(std::uint16_t areaCount) {
  const data::AreaNumber area =
      currentArea >= 1 && currentArea <= areaCount ? highlighted() : data::AreaNumber::fromNumber(1);
  return {area, filePos(area)};
}

void BrowseState::searchFound(const board::FoundEntry& found) {
  highlight(found.area);
  filePos(found.area) = found.entry;
}

}  // namespace kav::frame
