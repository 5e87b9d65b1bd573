#include "data/area_list.h"

#include <algorithm>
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
  if (shutdownRoutine())
    shutdownRoutine()();
  else
    closeAreaList();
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

platform::ViewedState& shownState() {
  static platform::ViewedState shown;
  return shown;
}

// Opens DIRS.DAT and notes it as kav reads it from now on; the areas as
// read now are what tells which area the operator chose later.
void openNoted(const Text& path, OnError mode, platform::OpenMode access = platform::OpenMode::readWrite) {
  // A failure of this reading is not kept: the open below meets it again,
  // and one left pending by the caller stays as it was.
  const bool earlier = platform::ioPending();
  shownState().take(path);
  std::vector<AreaRecord> areas;
  if (!readAreasNow(areas) && !earlier) platform::clearPendingIo();
  shownAreas() = std::move(areas);
  platform::noteFileState(path);
  areaListFile.reset(path, kAreaRecordSize, mode, access);
}

}  // namespace

void reopenAreaList() {
  closeAreaList();
  openNoted(areaListPath(), OnError::lenient);
}

void openAreaList(platform::OpenMode access) {
  const Text path = areaListPath();
  IoFailure why;
  // A data directory on a drive with no mapping is not a missing list: the
  // strict open ends the run with DOS error 3, naming the variable to set.
  const bool outOfReach = platform::filePresence(path, &why) == platform::FilePresence::unknown && why.driveUnmapped;
  if (!outOfReach && !platform::fileExists(path)) {
    runShutdownRoutine();
    platform::exitProgram(1);
  }
  openNoted(path, OnError::strict, access);
}

unsigned areaCount() {
  // Every record counts: a list a later board wrote with 256 or more areas
  // must not look shorter (and have areas left out of a rewrite).
  return static_cast<unsigned>(std::min<std::uint64_t>(areaListFile.recordCount(OnError::strict), kMaxAreaRecords));
}

bool readArea(unsigned index, AreaRecord& area, OnError mode) {
  return readRecordAt(areaListFile, index, area, mode, encodeAreaRecord, decodeAreaRecord);
}

Text areaTitle(unsigned index) {
  AreaRecord area;
  readArea(index, area, OnError::lenient);
  return fieldText(area.name) + " #" + std::to_string(index);
}

bool AreaListWriter::write(const AreaRecord& area) {
  std::array<char, kAreaRecordSize> bytes;
  encodeAreaRecord(area, bytes);
  return writeBytes(bytes.data(), bytes.size());
}

bool AreaListWriter::writeBytes(const char* bytes, std::size_t count) {
  std::size_t written = 0;
  return scratch_.writeBlock(bytes, count, written, OnError::lenient) && written == count;
}

namespace {

// The bytes after the last whole record (none, or a partial record the
// board never counts); false when they cannot be read.
bool partialTail(const Text& path, std::uint64_t records, std::string& tail) {
  tail.clear();
  platform::DosFile bytes;
  if (!bytes.reset(path, 1, OnError::lenient, platform::OpenMode::readOnly)) return false;
  const std::uint64_t length = bytes.recordCount(OnError::lenient);
  bool ok = !bytes.hasFailed() && bytes.seek(records * kAreaRecordSize, OnError::lenient);
  if (ok && length > records * kAreaRecordSize) {
    tail.resize(static_cast<std::size_t>(length - records * kAreaRecordSize));
    std::size_t got = 0;
    ok = bytes.readBlock(tail.data(), tail.size(), got, OnError::lenient) && got == tail.size();
  }
  bytes.close(OnError::lenient);
  return ok;
}

}  // namespace

bool replaceAreaList(const AreaListRule& rule, const AreaListStart& start, platform::ChangedTarget ifChanged) {
  const Text path = areaListPath();
  areaListFile.reset(path, kAreaRecordSize, OnError::lenient);
  // Written byte-wise, so that a partial tail can follow the records.
  platform::ReplaceResult result = platform::replaceFile(
      path, kAreaScratchFile, 1,
      [&](platform::DosFile& scratch) {
        AreaListWriter out(scratch);
        if (start) start(out);
        // A list that cannot be read to its end is not replaced: the new one
        // would lack areas.
        const std::uint64_t records = areaListFile.recordCount(OnError::lenient);
        for (std::uint64_t number = 1; number <= records && !areaListFile.hasFailed(); ++number) {
          std::array<char, kAreaRecordSize> bytes{};
          if (!areaListFile.read(bytes.data(), OnError::lenient)) return false;
          rule(static_cast<unsigned>(number), decodeAreaRecord(bytes), out);
          if (scratch.hasFailed()) return false;
        }
        std::string tail;
        if (areaListFile.hasFailed() || !partialTail(path, records, tail)) return false;
        return tail.empty() || out.writeBytes(tail.data(), tail.size());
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
  // Whole records only: a partial tail holds no area.
  const std::uint64_t records = file.recordCount(OnError::lenient);
  std::array<char, kAreaRecordSize> bytes{};
  for (std::uint64_t i = 0; i < records && file.read(bytes.data(), OnError::lenient); ++i)
    areas.push_back(decodeAreaRecord(bytes));
  const bool whole = !file.hasFailed();
  file.close(OnError::lenient);
  return whole && !file.hasFailed();
}

std::optional<unsigned> locateArea(const std::vector<AreaRecord>& areas, unsigned index, const AreaRecord& asRead) {
  if (index < areas.size() && areas[index] == asRead) return index;
  std::vector<unsigned> same, named;
  const Text name = platform::upCase(fieldText(asRead.fileName));
  for (unsigned i = 0; i < areas.size(); ++i) {
    if (areas[i] == asRead) same.push_back(i);
    if (platform::upCase(fieldText(areas[i].fileName)) == name) named.push_back(i);
  }
  if (same.size() == 1) return same.front();
  if (same.empty() && named.size() == 1) return named.front();
  return std::nullopt;
}

bool writeAreaNow(unsigned index, const AreaRecord& area, IoFailure& failure) {
  platform::DosFile file;
  bool written = file.reset(areaListPath(), kAreaRecordSize, OnError::lenient);
  if (written) {
    file.writeOnlyAsNoted();
    written = writeRecordAt(file, index, area, OnError::lenient, encodeAreaRecord);
    file.close(OnError::lenient);
  }
  failure = file.hasFailed() ? file.firstFailure() : IoFailure{};
  platform::clearPendingIo();  // told through `failure`
  reopenAreaList();
  return written;
}

const std::vector<AreaRecord>& areasAsRead() { return shownAreas(); }

bool areaListChangedOnDisk() { return shownState().changedSince(areaListPath()); }

}  // namespace kav::data
