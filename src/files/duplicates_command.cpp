/*
 * Finds the entries that share a name or file content with one entry of the open list, and lets
 * the operator pick one of them. pickDuplicate runs the search, duplicatesIn folds the report's
 * name groups and content groups into one row per entry, and lineOf words a row when the pick list
 * asks for it. The rows stay in one vector that the list's callback refers to, so it has to
 * outlive the list.
 */
#include "files/duplicates_command.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/entry_files.h"
#include "data/file_record.h"
#include "frame/colors.h"
#include "frame/messages.h"
#include "frame/panel.h"
#include "frame/screen_frame.h"
#include "jobs/duplicate_search.h"
#include "kit/pick_list.h"
#include "kit/window.h"
#include "platform/screen_console.h"

namespace kav::files {

namespace {

// Thirteen rows around the middle: on a 25-row screen rows / 2 is 12, so the window takes rows 6
// to 18.
kit::Rect duplicatesRect(int rows) { return {6, rows / 2 - 6, 75, rows / 2 + 6}; }

// One line of the list: an entry and why it is a duplicate.
struct Duplicate {
  board::FoundEntry where;
  Text title;  // its area's
  Text fileName;
  // At least one of the two flags is set in every row, which lineOf relies on: with neither, it
  // would say "same content".
  bool sameName = false;
  bool sameContent = false;
};

Text lineOf(const Duplicate& d) {
  // The fields before the reason take 51 columns and the longest reason 16, so a row is 67 wide
  // when no field overruns its width.
  const Text number = std::to_string(d.where.entry);
  const char* why = d.sameName && d.sameContent ? "name and content" : d.sameName ? "same name" : "same content";
  return " " + frame::padRight(d.title, 28) + " " + frame::padLeft(number, 5) + "  " + frame::padRight(d.fileName, 12) +
         "  " + why;
}

// The other entries of the report, each once, in area order.
std::vector<Duplicate> duplicatesIn(const jobs::DupesReport& report, data::AreaNumber area, std::uint32_t entry) {
  // Keyed by area index, then entry number: an entry reported by name and by content lands in one
  // row, and walking the map gives the list its order.
  std::map<std::pair<unsigned, std::uint32_t>, Duplicate> found;
  auto note = [&](const jobs::DupeEntry& e, bool byName) {
    // By name, the whole home area is left out; by content, only the entry itself. A namesake in
    // the same area is therefore listed only if its bytes match, and then as "same content".
    if (e.area == area.index() && (byName || e.entry == entry)) return;  // the entry itself
    Duplicate& d = found[{e.area, e.entry}];
    d.where = board::FoundEntry{data::AreaNumber::fromIndex(e.area), static_cast<std::uint16_t>(e.entry)};
    d.title = e.area < report.titles.size() ? report.titles[e.area] : Text();
    // The name from a content group wins over the one from a name group, whichever is noted first.
    if (d.fileName.empty() || !byName) d.fileName = e.fileName;
    (byName ? d.sameName : d.sameContent) = true;
  };
  for (const jobs::NameGroup& g : report.byName)
    for (const jobs::DupeEntry& e : g.entries) note(e, true);
  for (const jobs::ContentGroup& g : report.byContent)
    for (const jobs::ContentFile& f : g.files)
      for (const jobs::DupeEntry& e : f.entries) note(e, false);
  std::vector<Duplicate> list;
  list.reserve(found.size());
  for (auto& [place, d] : found) list.push_back(std::move(d));
  return list;
}

// What could not be looked at, for the message that nothing was found.
Text notLookedAt(const jobs::DupesReport& report) {
  if (report.problems.empty()) return {};
  // With three problems the first is quoted, followed by "(and 2 more)."
  return " Not looked at: " + report.problems.front() +
         (report.problems.size() > 1 ? " (and " + std::to_string(report.problems.size() - 1) + " more)." : ".");
}

}  // namespace

std::optional<board::FoundEntry> pickDuplicate(data::Board& board, const data::OpenList& list, std::uint16_t entry) {
  // Entry numbers start at 1; zero or one past the list as read ends here without a message.
  if (entry < 1 || entry > list.entriesAsRead().size()) return std::nullopt;
  const Text name = board::diskFileName(list.entriesAsRead()[entry - 1]);
  frame::showWorking("Looking for the duplicates of " + name + "...");
  const jobs::DupesReport report =
      jobs::findDuplicates(board, jobs::DupeScope{{list.area()}, entry}, [&](const jobs::DupesProgress& p) {
        const bool listing = p.step == jobs::DupesProgress::Step::listing;
        // Every listing step is shown, but only each 64th file read: done values 0, 64 and 128
        // appear as files 1, 65 and 129.
        if (!listing && p.done % 64 != 0) return;
        frame::showMessage("Working", listing ? "Looking at " + p.title + " (" + std::to_string(p.done + 1) + " of " +
                                                    std::to_string(p.total) + ")..."
                                              : "Reading file " + std::to_string(p.done + 1) + " of " +
                                                    std::to_string(p.total) + "...");
        platform::showNow();
      });
  frame::messageWindow().erase();
  const std::vector<Duplicate> duplicates = duplicatesIn(report, list.area(), entry);
  if (duplicates.empty()) {
    frame::tellDone("Duplicates", "No other entry has the name or the content of " + name + "." + notLookedAt(report));
    return std::nullopt;
  }
  kit::Window window(duplicatesRect(kit::screenRows()), {.framed = true,
                                                         .header = "[ Duplicates of " + name + " ]",
                                                         .inside = frame::color::destinationInside,
                                                         .frame = frame::color::listFrame,
                                                         .headerAttr = frame::color::listTitle});
  kit::PickList pick(window);
  pick.itemCount = static_cast<int>(duplicates.size());
  // Items count from 1 and the vector from 0, so item 1 is duplicates[0].
  pick.lineText = [&duplicates](int item) { return lineOf(duplicates[static_cast<std::size_t>(item - 1)]); };
  pick.colors = {.normal = frame::color::listText, .highlight = frame::color::listHighlight};
  window.display();
  int current = 1;
  int top = 1;
  // Enter goes to the entry, Esc back to the list as it was.
  const int command = pick.run(current, top);
  window.erase();
  if (command != kit::pick::select) return std::nullopt;
  return duplicates[static_cast<std::size_t>(current - 1)].where;
}

}  // namespace kav::files
