#include "data/board.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "data/record_io.h"
#include "platform/dos_path.h"

namespace kav::data {

Board::Board(BbsConfig config) : config_(std::move(config)) {}

Text Board::areaListPath() const { return config_.dataDir + kAreaListName; }

Text Board::fileListPath(AreaNumber area) {
  AreaRecord record;
  readArea(area.index(), record, OnError::lenient);
  // The name is the board's, so it must not lead out of the data directory.
  return platform::joinPlainName(config_.dataDir, fieldText(record.fileName) + ".DIR");
}

Text Board::extDescPath(AreaNumber area) {
  assert(area.number() >= 1);
  Text path = fileListPath(area);
  path.replace(path.size() - 3, 3, "EXT");
  return path;
}

Text Board::areaDirectory(AreaNumber area) {
  AreaRecord record;
  readArea(area.index(), record, OnError::lenient);
  Text dir = platform::upCase(fieldText(record.path));
  if (!dir.empty() && dir.back() != '\\' && dir.back() != ':') dir += '\\';
  return dir;
}

void Board::closeAreaList() {
  if (areaList_.isOpen()) areaList_.close(OnError::lenient);
  platform::forgetFileState(areaListPath());
}

void Board::openNoted(OnError mode, platform::OpenMode access) {
  const Text path = areaListPath();
  // A failure of this reading is not kept: the open below meets it again,
  // and one left pending by the caller stays as it was.
  const bool earlier = platform::ioPending();
  shownState_.take(path);
  std::vector<AreaRecord> areas;
  if (!readAreasNow(areas) && !earlier) platform::clearPendingIo();
  // The areas as read now are what tells which area the operator chose later.
  shownAreas_ = std::move(areas);
  platform::noteFileState(path);
  areaList_.reset(path, kAreaRecordSize, mode, access);
}

void Board::reopenAreaList() {
  closeAreaList();
  openNoted(OnError::lenient);
}

bool Board::openAreaList(platform::OpenMode access) {
  const Text path = areaListPath();
  IoFailure why;
  // A data directory on a drive with no mapping is not a missing list: the
  // strict open ends the run with DOS error 3, naming the variable to set.
  const bool outOfReach = platform::filePresence(path, &why) == platform::FilePresence::unknown && why.driveUnmapped;
  if (!outOfReach && !platform::fileExists(path)) return false;
  openNoted(OnError::strict, access);
  return true;
}

unsigned Board::areaCount() {
  // Every record counts: a list a later board wrote with 256 or more areas
  // must not look shorter (and have areas left out of a rewrite).
  return static_cast<unsigned>(std::min<std::uint64_t>(areaList_.recordCount(OnError::strict), kMaxAreaRecords));
}

bool Board::readArea(unsigned index, AreaRecord& area, OnError mode) {
  if (mode == OnError::strict) platform::reportPendingIo();
  const bool read = readRecordAt(areaList_, index, area, encodeAreaRecord, decodeAreaRecord);
  if (!read) ioFailed(mode, areaList_.lastFailure());
  return read;
}

std::vector<AreaNumber> Board::allAreas() {
  const unsigned count = areaCount();
  std::vector<AreaNumber> all;
  all.reserve(count);
  for (unsigned index = 0; index < count; ++index) all.push_back(AreaNumber::fromIndex(index));
  return all;
}

Text Board::areaTitle(AreaNumber area) {
  AreaRecord record;
  readArea(area.index(), record, OnError::lenient);
  return fieldText(record.name) + " #" + std::to_string(area.index());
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

bool Board::replaceAreaList(const AreaListRule& rule, const AreaListStart& start, platform::ChangedTarget ifChanged) {
  const Text path = areaListPath();
  areaList_.reset(path, kAreaRecordSize, OnError::lenient);
  // Written byte-wise, so that a partial tail can follow the records.
  platform::ReplaceResult result = platform::replaceFile(
      path, kAreaScratchFile, 1,
      [&](platform::DosFile& scratch) {
        AreaListWriter out(scratch);
        if (start) start(out);
        // A list that cannot be read to its end is not replaced: the new one
        // would lack areas.
        const std::uint64_t records = areaList_.recordCount(OnError::lenient);
        for (std::uint64_t number = 1; number <= records && !areaList_.hasFailed(); ++number) {
          std::array<char, kAreaRecordSize> bytes{};
          if (!areaList_.read(bytes.data(), OnError::lenient)) return false;
          rule(static_cast<unsigned>(number), decodeAreaRecord(bytes), out);
          if (scratch.hasFailed()) return false;
        }
        std::string tail;
        if (areaList_.hasFailed() || !partialTail(path, records, tail)) return false;
        return tail.empty() || out.writeBytes(tail.data(), tail.size());
      },
      ifChanged);
  platform::leaveFailurePending(result);
  // The list on disk from now on: kav's new one, or the old one as another
  // program may have changed it.
  closeAreaList();
  openNoted(OnError::lenient);
  return result.replaced;
}

bool Board::shownArea(unsigned index, AreaRecord& area) {
  if (index < shownAreas_.size()) {
    area = shownAreas_[index];
    return true;
  }
  return readArea(index, area, OnError::lenient);
}

bool Board::areaListChangedOnDisk() const { return shownState_.changedSince(areaListPath()); }

bool Board::readAreasNow(std::vector<AreaRecord>& areas) {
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

bool Board::writeAreaNow(unsigned index, const AreaRecord& area, IoFailure& failure) {
  platform::DosFile file;
  bool written = file.reset(areaListPath(), kAreaRecordSize, OnError::lenient);
  if (written) {
    file.writeOnlyAsNoted();
    written = writeRecordAt(file, index, area, encodeAreaRecord);
    file.close(OnError::lenient);
  }
  failure = file.hasFailed() ? file.firstFailure() : IoFailure{};
  platform::clearPendingIo();  // told through `failure`
  reopenAreaList();
  return written;
}

void Board::noteDescriptionLookup(const Text& extPath) {
  if (lastLookedUpDesc_ != extPath) platform::forgetFileState(lastLookedUpDesc_);
  lastLookedUpDesc_ = extPath;
  platform::noteFileState(extPath);
}

}  // namespace kav::data
