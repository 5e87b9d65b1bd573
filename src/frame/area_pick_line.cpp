#include "frame/area_pick_line.h"

#include <string>

#include "data/area_number.h"
#include "frame/panel.h"

namespace kav::frame {

IoStatus readAreaKeepingPosition(data::Board& board, data::AreaNumber which, data::AreaRecord& area) {
  platform::DosFile& list = board.areaListFile();
  const std::uint64_t position = list.position();
  IoStatus read = board.readArea(which.index(), area);
  // Setting the position of an open file only records it: nothing to fail.
  if (list.isOpen()) (void)list.seek(position);
  return read;
}

Text areaPickLine(data::Board& board, int item) {
  data::AreaRecord area;
  // The list's items are the areas' numbers.
  const data::AreaNumber which = data::AreaNumber::fromNumber(item >= 1 ? static_cast<unsigned>(item) : 1);
  (void)readAreaKeepingPosition(board, which, area);  // blank when unread
  return frame::padLeft(std::to_string(which.index()), 3) + "  " + data::fieldText(area.name);
}

}  // namespace kav::frame
