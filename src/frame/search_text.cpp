#include "frame/search_text.h"

#include "frame/area_state.h"
#include "frame/messages.h"

namespace kav::frame {

void askSearchText() { frame::promptLine("Enter Search Spec", "Choice : ", browseState().searchSpec); }

bool refusedWithoutSearchText() {
  if (!browseState().searchSpec.empty()) return false;
  frame::showError(kNoSearchText);
  return true;
}

}  // namespace kav::frame
