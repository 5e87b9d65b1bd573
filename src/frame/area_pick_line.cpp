#include "frame/area_pick_line.h"

#include <string>

#include "data/area_list.h"
#include "frame/panel.h"

namespace kav::frame {

bool readAreaKeepingPosition(unsigned index, data::AreaRecord& area) {
  platform::DosFile& list = data::areaListFile;
  const std::uint64_t position = list.position();
  const bool read = data::readArea(index, area, OnError::lenient);
  if (list.isOpen()) list.seek(position, OnError::lenient);
  return read;
}

Text areaPickLine(int item) {
  data::AreaRecord area;
  const unsigned index = item >= 1 ? static_cast<unsigned>(item - 1) : 0;
  readAreaKeepingPosition(index, area);
  return frame::padLeft(std::to_string(index), 3) + "  " + data::fieldText(area.name);
}

}  // namespace kav::frame
