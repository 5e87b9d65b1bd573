#include "areas/area_fixture.h"

#include "areas/area_browser.h"
#include "data/area_list.h"
#include "data/file_record.h"

namespace kav::testing {

std::string fileListBytes(int count) {
  std::string out = listHeaderBytes(static_cast<std::uint32_t>(count));
  for (int i = 1; i <= count; ++i) {
    data::FileRecord entry;
    data::setFieldText(entry.fileName, data::paddedFileName("file" + std::to_string(i) + ".zip"));
    data::setFieldText(entry.description, "entry " + std::to_string(i));
    out += recordBytes(entry);
  }
  return out;
}

void AreaFixture::startBoard(const std::vector<AreaSpec>& areas, int rows) {
  bbs().closeAreaList();  // a test may start over on another board
  writeBytes("DIRS.DAT", areaListBytes(areas));
  startScreen(rows);
  bbs().openAreaList();
}

bool AreaFixture::browse() {
  try {
    // The new area level is made before the last one goes.
    areaLevel = std::make_unique<areas::AreaLevel>(context);
    areaLevel->run();
    return true;
  } catch (const platform::NoMoreKeys&) {
    return false;
  }
}

}  // namespace kav::testing
