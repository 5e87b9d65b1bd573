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

// Opens DIRS.DAT and notes it as kav reads it from now on.
void openNoted(const Text& path, OnError mode) {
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
  IoFailure why;
  // A data directory on a drive with no mapping is not a missing list: the
  // strict open ends the run with DOS error 3, naming the variable to set.
  const bool outOfReach = platform::filePresence(path, &why) == platform::FilePresence::unknown && why.driveUnmapped;
  if (!outOfReach && !platform::fileExists(path)) {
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

bool replaceAreaList(const AreaListRule& rule) {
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
      });
  // The list on disk from now on: kav's new one, or the old one as another
  // program may have changed it.
  closeAreaList();
  openNoted(path, OnError::lenient);
  return result.replaced;
}

}  // namespace kav::data
