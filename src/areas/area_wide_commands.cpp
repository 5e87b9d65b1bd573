#include "areas/area_wide_commands.h"

#include <string>

#include "board/size_update.h"
#include "data/area_list.h"
#include "data/area_number.h"
#include "files/batch_progress.h"
#include "files/entry_commands.h"
#include "files/sort_area.h"
#include "frame/escape_watch.h"
#include "frame/lifecycle.h"
#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "platform/screen_console.h"

namespace kav::areas {

namespace {

// How often the progress of a long list is shown again.
constexpr std::uint32_t kSizeProgressEvery = 50;

Text count(std::uint32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Areas and entries told apart: "4 areas: 12 entries checked, 1 size
// changed, 1 file not there, 1 list missing."
Text allAreasWords(const board::SizeSummary& s, unsigned areas) {
  Text words = count(areas, "area", "areas") + ": " + count(s.entries, "entry", "entries") + " checked, " +
               count(s.changed, "size", "sizes") + " changed";
  if (s.notThere > 0) words += ", " + count(s.notThere, "file", "files") + " not there";
  if (s.cannotMeasure > 0) words += ", " + count(s.cannotMeasure, "file", "files") + " not measured";
  if (s.areasWithoutList > 0) words += ", " + count(s.areasWithoutList, "list", "lists") + " missing";
  if (s.areasUnreached > 0)
    words += ", " + count(s.areasUnreached, "area", "areas") + " not reached (" + s.unreachedWhy + ")";
  if (s.areasReadOnly > 0) words += ", " + count(s.areasReadOnly, "list", "lists") + " read-only";
  return words + ".";
}

Text sortSummaryWords(const board::SortAllResult& all, unsigned areas) {
  std::uint32_t sorted = 0, withoutList = 0, failed = 0, changed = 0, readOnly = 0, unwritten = 0;
  for (const board::AreaSortResult& r : all.areas) {
    if (r.listChanged)
      ++changed;
    else if (!r.readOnlyWords.empty())
      ++readOnly;
    else if (!r.ioProblem.empty())
      ++unwritten;
    else if (!r.sorted())
      ++failed;
    else if (r.listFound)
      ++sorted;
    else
      ++withoutList;
  }
  Text words = std::to_string(sorted) + (sorted == 1 ? " list" : " lists") + " sorted";
  if (withoutList > 0)
    words += ", " + std::to_string(withoutList) + (withoutList == 1 ? " area" : " areas") + " without a list";
  if (failed > 0) words += ", " + std::to_string(failed) + " not sorted (too little memory)";
  if (changed > 0) words += ", " + std::to_string(changed) + " not sorted (changed on disk meanwhile)";
  if (readOnly > 0) words += ", " + std::to_string(readOnly) + " not sorted (read-only)";
  if (unwritten > 0) words += ", " + std::to_string(unwritten) + " not sorted (read or write failed)";
  words += ".";
  if (all.interrupted)
    words += " Stopped by Esc after " + std::to_string(all.areas.size()) + " of " + std::to_string(areas) + " areas.";
  return words;
}

}  // namespace

// Every area's list in the one order asked for: a question first, since it
// rewrites the whole board's lists; a message for each area as it is
// sorted (Esc stops between two areas), and what was done at the end.
void sortAllAreas(data::Board& board) {
  if (!frame::askYesNo("Verify", "Sort the Lists of All Areas (Y/N)?")) return;
  const board::SortMode mode = files::askSortOrder();
  const unsigned areas = frame::areaCountOrEnd(board);
  // Keys typed while the lists are sorted come back once the summary is read.
  frame::EscapeWatch esc;
  const board::SortAllResult all = board::sortAllAreas(board, mode, [&](const board::SortAllStep& step) {
    if (esc.pressed()) return false;
    frame::showWorking("Sorting " + step.title + " (" + std::to_string(step.area.number()) + " of " +
                       std::to_string(step.areas) + ")...");
    return true;
  });
  frame::messageWindow().erase();
  for (std::size_t i = 0; i < all.areas.size(); ++i)
    for (const Text& message : all.areas[i].messages())
      frame::tellError(board.areaTitle(data::AreaNumber::fromIndex(static_cast<unsigned>(i))) + ": " + message);
  frame::tellDone("Done", sortSummaryWords(all, areas));
}

// Every area's list, one after the other: a question first, since it
// touches the whole board; then a message for each area as it is worked
// through, and what was done at the end.
void updateAllAreaSizes(data::Board& board) {
  if (!frame::askYesNo("Verify", "Update File Sizes in All Areas (Y/N)?")) return;
  const unsigned areas = frame::areaCountOrEnd(board);
  frame::showWorking("Updating file sizes...");
  files::BatchProgress progress;
  const board::SizeSummary summary =
      board::updateAllAreaSizes(board, [&board, &progress](const board::SizeProgress& p) {
        // Every area as its turn begins, also one without a list, and at its
        // end; a long list in between every so often, as time passes.
        if (p.update && p.done % kSizeProgressEvery != 0 && p.done != p.total) return;
        const Text title = board.areaTitle(p.area);
        if (!p.readOnlyWords.empty()) {
          frame::tellError(title + ": " + p.readOnlyWords);
          return;
        }
        if (p.unreached) {
          frame::showWorking(title + ": " + *p.unreached + "...");
          return;
        }
        if (!p.listFound) {
          progress.showNow("Working", title + ": no list...");
          return;
        }
        const Text text = title + ": " + std::to_string(p.done) + " of " + std::to_string(p.total) + " entries...";
        if (!p.update || p.done == p.total)
          progress.showNow("Working", text);
        else
          progress.show("Working", text);
      });
  progress.finish();
  frame::messageWindow().erase();
  frame::tellDone("Done", allAreasWords(summary, areas));
}

}  // namespace kav::areas
