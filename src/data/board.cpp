#include "data/board.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "data/board_kind.h"
#include "data/record_io.h"
#include "platform/dos_path.h"

namespace kav::data {

Board::Board(BbsConfig config) : config_(std::move(config)) {}

Text Board::areaListPath() const { return config_.dataDir + kAreaListName; }

// An area that cannot be read names files of a blank name: whatever then
// reads them finds no such file, and says so.
Text Board::fileListPath(AreaNumber area) {
  AreaRecord record;
  (void)readArea(area.index(), record);
  return listPathFor(fieldText(record.fileName));
}

Text Board::extDescPath(AreaNumber area) {
  assert(area.number() >= 1);
  AreaRecord record;
  (void)readArea(area.index(), record);
  return descriptionPathFor(fieldText(record.fileName));
}

Text Board::listPathFor(const Text& fileName) {
  // The name is the board's, so it must not lead out of the data directory.
  return platform::joinPlainName(config_.dataDir, fileName + areaFileExtension(release(), ".DIR"));
}

Text Board::descriptionPathFor(const Text& fileName) {
  return platform::joinPlainName(config_.dataDir, fileName + areaFileExtension(release(), ".EXT"));
}

Text Board::areaDirectory(AreaNumber area) {
  AreaRecord record;
  (void)readArea(area.index(), record);  // blank: no directory (see fileListPath)
  Text dir = platform::upCase(fieldText(record.path));
  if (!dir.empty() && dir.back() != '\\' && dir.back() != ':') dir += '\\';
  return dir;
}

const BoardKind& Board::kind() {
  if (!kind_) kind_ = std::make_shared<const BoardKind>(tellBoardKind(*this));
  return *kind_;
}

BoardRelease Board::release() {
  if (!release_) release_ = kind_ ? kind_->release : tellBoardRelease(*this);
  return *release_;
}

Text Board::areaListRefusal() {
  // Such a board reads dirs.json alone and writes DIRS.DAT over from it at
  // its next save of the areas: an area edited or added in DIRS.DAT would
  // be lost, and one deleted there would lose its lists while the board
  // keeps the area.
  const Text& json = kind().signs.areaListJson;
  if (!json.empty())
    return "This board keeps its areas in " + json + ", which kav does not write yet: a change to " + kAreaListName +
           " would be lost. Nothing was changed.";
  return {};
}

Text Board::shownAreaDirectory(AreaNumber area) {
  if (kind().release == BoardRelease::dosEra) return areaDirectory(area);
  AreaRecord record;
  // An area that cannot be read shows no path, as its title shows no name.
  (void)readArea(area.index(), record);
  return fieldText(record.path);
}

void Board::closeAreaList() {
  // Nothing was written through the handle: a failing close loses nothing.
  if (areaList_.isOpen()) (void)areaList_.close();
  unopened_ = {};
  platform::forgetFileState(areaListPath());
}

bool Board::openNoted(platform::OpenMode access) {
  const Text path = areaListPath();
  shownState_.take(path);
  std::vector<AreaRecord> areas;
  // A failure of this reading is not kept: the open below meets it again
  // (and the areas shown are then what could be read).
  (void)readAreasNow(areas);
  // The areas as read now are what tells which area the operator chose later.
  shownAreas_ = std::move(areas);
  platform::noteFileState(path);
  const bool opened = areaList_.reset(path, kAreaRecordSize, access);
  unopened_ = opened ? IoFailure{} : areaList_.lastFailure();
  return opened;
}

bool Board::reopenAreaList() {
  closeAreaList();
  return openNoted();
}

bool Board::openAreaList(platform::OpenMode access) {
  const Text path = areaListPath();
  IoFailure why;
  // A data directory on a drive with no mapping is not a missing list: the
  // open fails with DOS error 3, naming the variable to set.
  const bool outOfReach = platform::filePresence(path, &why) == platform::FilePresence::unknown && why.driveUnmapped;
  if (!outOfReach && !platform::fileExists(path)) {
    unopened_ = {};
    return false;
  }
  kind_.reset();  // a board opened anew is told anew
  // Told at once: every name of an area's files follows it.
  release_ = tellBoardRelease(*this);
  return openNoted(access);
}

IoStatus Board::countAreas(unsigned& count) {
  count = 0;
  if (!areaList_.isOpen() && unopened_.code != dos::ok) return unopened_;
  std::uint64_t records = 0;
  if (!areaList_.countRecords(records)) return areaList_.lastFailure();
  // Every record counts: a list a later board wrote with 256 or more areas
  // must not look shorter (and have areas left out of a rewrite).
  count = static_cast<unsigned>(std::min<std::uint64_t>(records, kMaxAreaRecords));
  return {};
}

unsigned Board::areaCount() {
  unsigned count = 0;
  (void)countAreas(count);  // the command above counted them and ended the run if it could not
  return count;
}

IoStatus Board::readArea(unsigned index, AreaRecord& area) {
  // As with a DOS read into a record variable, a short read leaves what
  // there was over what the record held.
  if (!readRecordAt(areaList_, index, area, encodeAreaRecord, decodeAreaRecord)) return areaList_.lastFailure();
  return {};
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
  (void)readArea(area.index(), record);  // blank name: the title only labels a message
  return fieldText(record.name) + " #" + std::to_string(area.index());
}

namespace {

// The bytes after the last whole record (none, or a partial record the
// board never counts); the failure when they cannot be read.
IoStatus partialTail(const Text& path, std::uint64_t records, std::string& tail) {
  tail.clear();
  platform::DosFile bytes;
  if (!bytes.reset(path, 1, platform::OpenMode::readOnly)) return bytes.lastFailure();
  std::uint64_t length = 0;
  bool ok = bytes.countRecords(length) && bytes.seek(records * kAreaRecordSize);
  if (ok && length > records * kAreaRecordSize) {
    tail.resize(static_cast<std::size_t>(length - records * kAreaRecordSize));
    std::size_t got = 0;
    ok = bytes.readBlock(tail.data(), tail.size(), got);
    // A file that shrank meanwhile reads short: the tail is not whole (and
    // no DOS number says why).
    if (ok && got != tail.size()) return IoFailure{};
  }
  // Read only: a failing close loses nothing.
  (void)bytes.close();
  if (!ok) return bytes.firstFailure();
  return {};
}

}  // namespace

platform::ReplaceResult Board::replaceAreaList(const AreaListRule& rule, const AreaListStart& start,
                                               platform::ChangedTarget ifChanged) {
  const Text path = areaListPath();
  // A list that cannot be read is not replaced: why is the rewrite's failure.
  IoFailure unread;
  if (!areaList_.reset(path, kAreaRecordSize)) unread = areaList_.lastFailure();
  // Written byte-wise, so that a partial tail can follow the records.
  platform::ReplaceResult result = platform::replaceFile(
      path, kAreaScratchFile, 1,
      [&](platform::DosFile& scratch) {
        if (unread.code != dos::ok) return false;
        AreaListWriter out(scratch);
        if (start) start(out);
        // A list that cannot be read to its end is not replaced: the new one
        // would lack areas.
        std::uint64_t records = 0;
        if (!areaList_.countRecords(records)) {
          unread = areaList_.lastFailure();
          return false;
        }
        for (std::uint64_t number = 1; number <= records; ++number) {
          std::array<char, kAreaRecordSize> bytes{};
          if (!areaList_.read(bytes.data())) {
            unread = areaList_.lastFailure();
            return false;
          }
          rule(static_cast<unsigned>(number), decodeAreaRecord(bytes), out);
          if (scratch.hasFailed()) return false;
        }
        std::string tail;
        if (const IoStatus read = partialTail(path, records, tail); !read) {
          unread = read.failure();
          return false;
        }
        return tail.empty() || out.writeBytes(tail.data(), tail.size());
      },
      ifChanged);
  // The rewrite gave up on a list it could not read: that is why.
  if (!result.replaced && result.failure.code == dos::ok) result.failure = unread;
  // The list on disk from now on: kav's new one, or the old one as another
  // program may have changed it.
  reopenAreaList();
  return result;
}

IoStatus Board::shownArea(unsigned index, AreaRecord& area) {
  if (index < shownAreas_.size()) {
    area = shownAreas_[index];
    return {};
  }
  return readArea(index, area);
}

bool Board::areaListChangedOnDisk() const { return shownState_.changedSince(areaListPath()); }

IoStatus Board::readAreasNow(std::vector<AreaRecord>& areas) {
  areas.clear();
  const Text path = areaListPath();
  platform::noteFileState(path);
  platform::DosFile file;
  if (!file.reset(path, kAreaRecordSize, platform::OpenMode::readOnly)) return file.lastFailure();
  // Whole records only: a partial tail holds no area.
  std::uint64_t records = 0;
  if (file.countRecords(records)) {
    std::array<char, kAreaRecordSize> bytes{};
    for (std::uint64_t i = 0; i < records && file.read(bytes.data()); ++i) areas.push_back(decodeAreaRecord(bytes));
  }
  (void)file.close();
  if (file.hasFailed()) return file.firstFailure();
  return {};
}

bool Board::writeAreaNow(unsigned index, const AreaRecord& area, IoFailure& failure) {
  platform::DosFile file;
  bool written = file.reset(areaListPath(), kAreaRecordSize);
  if (written) {
    file.writeOnlyAsNoted();
    written = writeRecordAt(file, index, area, encodeAreaRecord);
    (void)file.close();  // a failing close is told through `failure`
  }
  failure = file.hasFailed() ? file.firstFailure() : IoFailure{};
  reopenAreaList();
  return written;
}

void Board::noteDescriptionLookup(const Text& extPath) {
  if (lastLookedUpDesc_ != extPath) platform::forgetFileState(lastLookedUpDesc_);
  lastLookedUpDesc_ = extPath;
  platform::noteFileState(extPath);
}

}  // namespace kav::data
