#include "areas/area_add_delete.h"

#include <algorithm>
#include <vector>

#include "board/area_list_change.h"
#include "data/area_list.h"
#include "data/area_number.h"
#include "frame/key_hand_offs.h"
#include "frame/messages.h"
#include "kit/window.h"

namespace kav::areas {

namespace {

// Asked before an area goes whose files other areas use as well; only Y
// erases them.
Text sharedFilesQuestion(const std::vector<unsigned>& others, const Text& fileName) {
  const Text users = others.size() == 1 ? "#" + std::to_string(data::AreaNumber::fromNumber(others.front()).index())
                                        : std::to_string(others.size()) + " areas";
  return "Also used by " + users + ": erase " + fileName + ".DIR/.EXT too (Y/N)?";
}

}  // namespace

void addArea(std::uint16_t& currentArea) {
  frame::showMessage("Working", "Adding a new directory...");
  const bool firstArea = data::areaCount() == 0;
  const board::AreaChange change = board::insertNewArea(currentArea);
  kit::eraseTopWindow();
  if (!change.problem.empty()) frame::showError(change.problem);
  if (!change.done) return;
  currentArea = firstArea ? 1 : static_cast<std::uint16_t>(std::max<std::uint16_t>(currentArea, 1) + 1);
  frame::handOffEnterToEditor();
}

void deleteArea(std::uint16_t& currentArea) {
  const bool wasLast = data::areaCount() == currentArea;
  bool eraseFiles = true;
  const std::vector<unsigned> others = board::areasSharingFiles(data::AreaNumber::fromNumber(currentArea));
  if (!others.empty()) {
    data::AreaRecord area;
    data::readArea(data::AreaNumber::fromNumber(currentArea).index(), area);
    eraseFiles = frame::askYesNo("Verify", sharedFilesQuestion(others, data::fieldText(area.fileName)));
  }
  frame::showMessage("Working",
                     "Deleting " + data::areaTitle(data::AreaNumber::fromNumber(currentArea).index()) + "...");
  const board::AreaChange change = board::removeArea(data::AreaNumber::fromNumber(currentArea), eraseFiles);
  kit::eraseTopWindow();
  if (change.done && wasLast) currentArea = data::areaCount();
  if (!change.problem.empty()) frame::showError(change.problem);
}

}  // namespace kav::areas
