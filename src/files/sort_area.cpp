/*
 * Asks for a sort order and sorts the open list by it, with a message on the screen meanwhile;
 * failures are told one by one after that message is erased.
 */
#include "files/sort_area.h"

#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "platform/io_errors.h"
#include "platform/screen_console.h"

namespace kav::files {

board::SortMode askSortOrder() {
  frame::showMessage("Question", kSortQuestion);
  for (;;) {
    // Only the low byte of the key is compared, after upper-casing, so "a" and "A" choose the same
    // order.
    switch (platform::upCase(static_cast<std::uint8_t>(platform::readKey() & 0xFF))) {
      case 'A':
        return board::SortMode::byName;
      case 'D':
        return board::SortMode::byDate;
      default:
        break;
    }
  }
}

void sortAreaCommand(data::Board& board, data::OpenList& list) {
  const board::SortMode mode = askSortOrder();
  frame::showMessage("Working", "Sorting File Area...");
  // Puts the message on the terminal before the sort starts.
  platform::showNow();
  const board::AreaSortResult result = sortOpenList(board, list, mode);
  // A list that cannot be opened again ends the run, as when it was entered.
  if (!result.reopened) platform::runtimeError(result.reopened.failure());
  frame::messageWindow().erase();
  for (const Text& message : result.messages()) frame::showError(message);
}

}  // namespace kav::files
