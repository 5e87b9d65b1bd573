/*
 * Inserts or removes an area through the board layer and keeps the caller's current area number,
 * counted from 1 with 0 for none, in step with the list. Both routines count the areas before the
 * change, since the old count decides the new number, and show a "Working" window that comes off
 * before a problem is told.
 */
#include "areas/area_add_delete.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "board/area_list_change.h"
#include "data/area_list.h"
#include "data/area_number.h"
#include "frame/key_hand_offs.h"
#include "frame/lifecycle.h"
#include "frame/messages.h"
#include "kit/window.h"

namespace kav::areas {

namespace {

// Asked before an area goes whose files other areas use as well; only Y
// erases them.
Text sharedFilesQuestion(const std::vector<data::AreaNumber>& others, const Text& fileName) {
  const Text users =
      others.size() == 1 ? "#" + std::to_string(others.front().index()) : std::to_string(others.size()) + " areas";
  return "Also used by " + users + ": erase " + fileName + ".DIR/.EXT too (Y/N)?";
}

}  // namespace

void addArea(data::Board& board, std::uint16_t& currentArea) {
  frame::showMessage("Working", "Adding a new directory...");
  const bool firstArea = frame::areaCountOrEnd(board) == 0;
  // At 0 there is no area to insert after, so none is passed.
  const std::optional<data::AreaNumber> after =
      currentArea >= 1 ? std::optional(data::AreaNumber::fromNumber(currentArea)) : std::nullopt;
  const board::AreaChange change = board::insertNewArea(board, after);
  kit::eraseTopWindow();
  if (!change.problem.empty()) frame::showError(change.problem);
  if (!change.done) return;
  // From area 3 the new one is 4; in a list that was empty it is 1.
  currentArea = firstArea ? 1 : static_cast<std::uint16_t>(std::max<std::uint16_t>(currentArea, 1) + 1);
  frame::handOffEnterToEditor();
}

void deleteArea(data::Board& board, std::uint16_t& currentArea) {
  const data::AreaNumber current = data::AreaNumber::fromNumber(currentArea);
  const bool wasLast = frame::areaCountOrEnd(board) == currentArea;
  // Stays true when no other area shares the files, so they go without a question.
  bool eraseFiles = true;
  const std::vector<data::AreaNumber> others = board::areasSharingFiles(board, current);
  if (!others.empty()) {
    data::AreaRecord area;
    // Blank when unread: the question then names no file, and is asked.
    (void)board.readArea(current.index(), area);
    eraseFiles = frame::askYesNo("Verify", sharedFilesQuestion(others, data::fieldText(area.fileName)));
  }
  frame::showMessage("Working", "Deleting " + board.areaTitle(current) + "...");
  const board::AreaChange change = board::removeArea(board, current, eraseFiles);
  kit::eraseTopWindow();
  // Of 5 areas, removing 5 moves the highlight to 4; removing 3 keeps 3, now the area that
  // followed it.
  if (change.done && wasLast) currentArea = static_cast<std::uint16_t>(frame::areaCountOrEnd(board));
  if (!change.problem.empty()) frame::showError(change.problem);
}

}  // namespace kav::areas
