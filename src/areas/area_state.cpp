/*
 * Holds the run's single BrowseState, created on first use and handed out by reference.
 */
#include "areas/area_state.h"

namespace kav::areas {

std::uint16_t& BrowseState::filePos(std::uint16_t area) {
  if (area >= 1 && area <= kMaxAreaNumber) return areaFilePos_[area];
  scratch_ = 0;
  return scratch_;
}

BrowseState& browseState() {
  static BrowseState state;
  return state;
}

// Assigns into the same object, so references already handed out stay valid.
void resetBrowseState() { browseState() = BrowseState{}; }

}  // namespace kav::areas
