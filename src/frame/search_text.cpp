#include "frame/search_text.h"

#include "frame/messages.h"

namespace kav::frame {

void askSearchText(RunContext& run) { frame::promptLine("Enter Search Spec", "Choice : ", run.browse.searchSpec); }

bool refusedWithoutSearchText(const RunContext& run) {
  if (!run.browse.searchSpec.empty()) return false;
  frame::showError(kNoSearchText);
  return true;
}

}  // namespace kav::frame
