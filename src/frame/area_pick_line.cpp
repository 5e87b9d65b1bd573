#include "frame/area_pick_line.h"

#include <string>

#include "data/area_number.h"
#include "frame/panel.h"

namespace kav::frame {

bool readAreaKeepingPosition(data::Board& board, unsigned index, data::AreaRecord& area) {
  platform::DosFile& list = board.areaListFile();
  const std::uint64_t position = list.position();
  const bool read = board.readArea(index, area, OnError::lenient);
  if (list.isOpen()) list.seek(position, OnError::lenient);
  return read;
}

Text areaPickLine(data::Board& board, int item) {
  data::AreaRecord area;
  // The list's items are the areas' numbers.
  const unsigned index = item >= 1 ? data::AreaNumber::fromNumber(static_cast<unsigned>(item)).index() : 0;
  readAreaKeepingPosition(board, index, area);
  return frame::padLeft(std::to_string(index), 3) + "  " + data::fieldText(area.name);
}

}  // namespace kav::frame
