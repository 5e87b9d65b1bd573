/*
 * Prompts with the shared searchSpec, and answers true, after showing an error, when that text is
 * still empty.
 */
#include "areas/search_text.h"

#include "areas/area_state.h"
#include "frame/messages.h"

namespace kav::areas {

void askSearchText() { frame::promptLine("Enter Search Spec", "Choice : ", browseState().searchSpec); }

bool refusedWithoutSearchText() {
  if (!browseState().searchSpec.empty()) return false;
  frame::showError(kNoSearchText);
  return true;
}

}  // namespace kav::areas
