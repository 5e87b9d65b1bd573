#include "areas/area_wide_commands.h"

#include <string>

#include "data/area_list.h"
#include "files/entry_commands.h"
#include "files/operator_words.h"
#include "files/size_update.h"
#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "platform/screen_console.h"

namespace kav::areas {

// Not built yet: the sort of every area takes this place; until then the
// key does nothing.
void sortAllAreas() {}

namespace {

// How often the progress of a long list is shown again.
constexpr std::uint32_t kSizeProgressEvery = 50;

Text allAreasWords(const files::SizeSummary& s, unsigned areas) {
  Text words = std::to_string(areas) + (areas == 1 ? " area: " : " areas: ") + files::sizeSummaryWords(s);
  if (s.areasWithoutList > 0)
    words += ", " + std::to_string(s.areasWithoutList) + (s.areasWithoutList == 1 ? " list" : " lists") + " missing";
  return words + ".";
}

}  // namespace

// Every area's list, one after the other: a question first, since it
// touches the whole board; then a message for each area as it is worked
// through, and what was done at the end.
void updateAllAreaSizes() {
  if (!frame::askYesNo("Verify", "Update File Sizes in All Areas (Y/N)?")) return;
  const unsigned areas = data::areaCount();
  files::showWorking("Updating file sizes...");
  unsigned shownArea = areas;  // none yet
  const files::SizeSummary summary = files::updateAllAreaSizes([&](const files::SizeProgress& p) {
    if (p.areaIndex == shownArea && p.done % kSizeProgressEvery != 0 && p.done != p.total) return;
    shownArea = p.areaIndex;
    files::showWorking(data::areaTitle(p.areaIndex) + ": " + std::to_string(p.done) + " of " +
                       std::to_string(p.total) + " entries...");
  });
  frame::messageWindow().erase();
  files::tellDone("Done", allAreasWords(summary, areas));
}

}  // namespace kav::areas
