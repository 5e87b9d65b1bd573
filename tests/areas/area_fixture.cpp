#include "areas/area_fixture.h"

#include <array>

#include "areas/area_browser.h"
#include "data/area_list.h"
#include "data/file_record.h"

namespace kav::testing {

data::AreaRecord areaRecord(const AreaSpec& s) {
  data::AreaRecord a;
  data::setFieldText(a.name, s.name);
  data::setFieldText(a.fileName, s.fileName);
  data::setFieldText(a.path, s.path);
  a.dsl = s.dsl;
  a.age = s.age;
  a.dar = s.dar;
  a.maxFiles = s.maxFiles;
  a.mask = s.mask;
  a.type = s.type;
  return a;
}

std::string areaListBytes(const std::vector<AreaSpec>& areas) {
  std::string out;
  for (const AreaSpec& s : areas) {
    std::array<char, data::kAreaRecordSize> bytes{};
    data::encodeAreaRecord(areaRecord(s), bytes);
    out.append(bytes.data(), bytes.size());
  }
  return out;
}

std::vector<AreaSpec> numberedAreas(int count) {
  std::vector<AreaSpec> areas;
  for (int i = 0; i < count; ++i) areas.push_back({"Area " + std::to_string(i), "AREA" + std::to_string(i)});
  return areas;
}

std::string fileListBytes(int count) {
  std::string out;
  std::array<char, data::kFileRecordSize> bytes{};
  data::FileRecord header = data::newAreaListHeader();
  header.size = count;
  data::encodeFileRecord(header, bytes);
  out.append(bytes.data(), bytes.size());
  for (int i = 1; i <= count; ++i) {
    data::FileRecord entry;
    data::setFieldText(entry.fileName, data::paddedFileName("file" + std::to_string(i) + ".zip"));
    data::setFieldText(entry.description, "entry " + std::to_string(i));
    data::encodeFileRecord(entry, bytes);
    out.append(bytes.data(), bytes.size());
  }
  return out;
}

void AreaFixture::startBoard(const std::vector<AreaSpec>& areas, int rows) {
  data::closeAreaList();  // a test may start over on another board
  writeBytes("DIRS.DAT", areaListBytes(areas));
  startScreen(rows);
  data::openAreaList();
}

bool AreaFixture::browse() {
  try {
    areas::areaBrowser(context);
    return true;
  } catch (const platform::NoMoreKeys&) {
    return false;
  }
}

Text AreaFixture::messageTextBeforeKey(std::size_t k) const {
  Text row = messageBeforeKey(k);
  const auto first = row.find_first_not_of(' ');
  if (first == Text::npos) return {};
  return row.substr(first, row.find_last_not_of(' ') - first + 1);
}

}  // namespace kav::testing
