#include "areas/area_search.h"

#include "board/file_search.h"
#include "data/area_list.h"
#include "frame/escape_watch.h"
#include "frame/lifecycle.h"
#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "platform/screen_console.h"

namespace kav::areas {

std::optional<board::FoundEntry> searchAcrossAreas(frame::RunContext& run, board::SearchDirection direction) {
  // Keys typed while the search runs reach the screen after it (the found
  // list, or the area list) once the watch ends.
  frame::EscapeWatch esc;
  bool stopped = false;
  board::SearchHooks hooks;
  hooks.progress = [](const Text& text) {
    // The same window stays up from area to area, each text over the last.
    frame::showMessage("Searching", text);
    platform::showNow();
  };
  hooks.finished = [] { frame::messageWindow().erase(); };
  hooks.notFound = [](const Text& text) { frame::showError(text); };
  hooks.interrupted = [&] { return stopped = esc.pressed(); };
  frame::BrowseState& state = run.browse;
  const std::optional<board::FoundEntry> hit = board::searchFiles(
      run.board, state.searchSpec, state.searchStart(frame::areaCountOrEnd(run.board)), direction, hooks);
  if (hit) state.searchFound(*hit);
  if (stopped) frame::tellDone("Searching", kSearchStopped);
  return hit;
}

}  // namespace kav::areas
