/*
 * Edits the run's search text in place and refuses commands while it is empty.
 */
#include "frame/search_text.h"

#include "frame/messages.h"

namespace kav::frame {

void askSearchText(RunContext& run) { promptLine(kSearchTextTitle, kSearchTextPrompt, run.browse.searchSpec); }

bool refusedWithoutSearchText(const RunContext& run) {
  // False lets the caller go on, with nothing shown.
  if (!run.browse.searchSpec.empty()) return false;
  showError(kNoSearchText);
  return true;
}

}  // namespace kav::frame
