#include "data/area_list.h"

#include <array>

#include "data/bbs_config.h"
#include "data/record_io.h"
#include "platform/file_replace.h"
#include "platform/file_watch.h"

namespace kav::data {

platform::DosFile areaListFile;

namespace {

std::function<void()>& shutdownRoutine() {
  static std::function<void()> routine;
  return routine;
}

}  // namespace

Text areaListPath() { return bbsConfig.dataDir + kAreaListName; }

void setShutdownRoutine(std::function<void()> routine) { shutdownRoutine() = std::move(routine); }

void runShutdownRoutine() {
  if (shutdownRoutine()) shutdownRoutine()();
  else closeAreaList();
}

void closeAreaList() {
  if (areaListFile.isOpen()) areaListFile.close(OnError::lenient);
  platform::forgetFileState(areaListPath());
}

namespace {

std::vector<AreaRecord>& shownAreas() {
  static std::vector<AreaRecord> areas;
  return areas;
}

// Opens DIRS.DAT and notes it as kav reads it from now on; the areas as
// read now are what tells which area the operator chose later.
void openNoted(const Text& path, OnError mode) {
  // A failure of this reading is not kept: the open below meets it again,
  // and one left pending by the caller stays as it was.
  const bool earlier = ioPending();
  std::vector<AreaRecord> areas;
  if (!readAreasNow(areas) && !earlier) clearPendingIo();
  shownAreas() = std::move(areas);
  platform::noteFileState(path);
  areaListFile.reset(path, kAreaRecordSize, mode);
}

}  // namespace

void reopenAreaList() {
  closeAreaList();
  openNoted(areaListPath(), OnError::lenient);
}

void openAreaList() {
  const Text path = areaListPath();
  if (!platform::fileExists(path)) {
    runShutdownRoutine();
    exitProgram(1);
  }
  openNoted(path, OnError::strict);
}

std::uint8_t areaCount() {
  return static_cast<std::uint8_t>(areaListFile.recordCount(OnError::strict) & 0xFF);
}

bool readArea(unsigned index, AreaRecord& area, OnError mode) {
  return readRecordAt(areaListFile, index, area, mode, encodeAreaRecord, decodeAreaRecord);
}

bool writeArea(unsigned index, const AreaRecord& area, OnError mode) {
  return writeRecordAt(areaListFile, index, area, mode, encodeAreaRecord);
}

Text areaTitle(unsigned index) {
  AreaRecord area;
  readArea(index, area, OnError::lenient);
  return fieldText(area.name) + " #" + std::to_string(index);
}

bool AreaListWriter::write(const AreaRecord& area) {
  std::array<char, kAreaRecordSize> bytes;
  encodeAreaRecord(area, bytes);
  return scratch_.write(bytes.data(), OnError::lenient);
}

bool replaceAreaList(const AreaListRule& rule, platform::ChangedTarget ifChanged) {
  const Text path = areaListPath();
  areaListFile.reset(path, kAreaRecordSize, OnError::lenient);
  platform::ReplaceResult result =
      platform::replaceFile(path, kAreaScratchFile, kAreaRecordSize, [&](platform::DosFile& scratch) {
        AreaListWriter out(scratch);
        unsigned number = 0;
        // A list that cannot be read to its end is not replaced: the new
        // one would lack areas.
        while (!areaListFile.atEnd(OnError::lenient) && !areaListFile.hasFailed()) {
          std::array<char, kAreaRecordSize> bytes{};
          if (!areaListFile.read(bytes.data(), OnError::lenient)) return false;
          rule(++number, decodeAreaRecord(bytes), out);
          if (scratch.hasFailed()) return false;
        }
        return !areaListFile.hasFailed();
      },
      ifChanged);
  // The list on disk from now on: kav's new one, or the old one as another
  // program may have changed it.
  closeAreaList();
  openNoted(path, OnError::lenient);
  return result.replaced;
}

bool shownArea(unsigned index, AreaRecord& area) {
  if (index < shownAreas().size()) {
    area = shownAreas()[index];
    return true;
  }
  return readArea(index, area, OnError::lenient);
}

bool readAreasNow(std::vector<AreaRecord>& areas) {
  areas.clear();
  const Text path = areaListPath();
  platform::noteFileState(path);
  platform::DosFile file;
  if (!file.reset(path, kAreaRecordSize, OnError::lenient, platform::OpenMode::readOnly)) return false;
  std::array<char, kAreaRecordSize> bytes{};
  while (!file.atEnd(OnError::lenient) && file.read(bytes.data(), OnError::lenient)) areas.push_back(decodeAreaRecord(bytes));
  const bool whole = !file.hasFailed();
  file.close(OnError::lenient);
  return whole && !file.hasFailed();
}

std::optional<unsigned> locateArea(const std::vector<AreaRecord>& areas, unsigned index, const AreaRecord& asRead) {
  if (index < areas.size() && areas[index] == asRead) return index;
  std::vector<unsigned> same, named;
  const Text name = upCase(fieldText(asRead.fileName));
  for (unsigned i = 0; i < areas.size(); ++i) {
    if (areas[i] == asRead) same.push_back(i);
    if (upCase(fieldText(areas[i].fileName)) == name) named.push_back(i);
  }
  if (same.size() == 1) return same.front();
  if (same.empty() && named.size() == 1) return named.front();
  return std::nullopt;
}

}  // namespace kav::data
