#include "files/sort_area.h"

#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "platform/screen_console.h"

namespace kav::files {

SortMode askSortOrder() {
  frame::showMessage("Question", kSortQuestion);
  for (;;) {
    switch (upCase(static_cast<std::uint8_t>(readKey() & 0xFF))) {
      case 'A': return SortMode::byName;
      case 'D': return SortMode::byDate;
      default: break;
    }
  }
}

void sortAreaCommand(unsigned areaIndex) {
  const SortMode mode = askSortOrder();
  frame::showMessage("Working", "Sorting File Area...");
  showNow();
  const AreaSortResult result = sortArea(static_cast<std::uint16_t>(areaIndex + 1u), mode);
  frame::messageWindow().erase();
  for (const Text& message : result.messages()) frame::showError(message);
}

}  // namespace kav::files
