#include "data/board.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>

#include "data/board_kind.h"
#include "data/record_io.h"
#include "platform/board_lock.h"
#include "platform/clock.h"
#include "platform/directory_listings.h"
#include "platform/dos_path.h"
#include "platform/file_watch.h"

namespace kav::data {
namespace {

// The data directory's file named `upperName` whatever its case, as spelled
// on the disk; empty when there is none (or the directory cannot be
// looked at).
Text dataFileAsSpelled(const Text& dataDir, const Text& upperName) {
  const platform::HostPath dir = platform::resolveDosPath(dataDir.empty() ? "." : dataDir);
  std::string found;
  if (dir.error != dos::ok || !platform::findNameIgnoringCase(dir.path, upperName, found)) return {};
  const Text path = dataDir + platform::utf8ToCp437(found);
  return platform::fileExists(path) ? path : Text();
}

}  // namespace

Board::Board(BbsConfig config)
    : config_(std::move(config)), jsonPath_(dataFileAsSpelled(config_.dataDir, "DIRS.JSON")) {}

Text Board::areaListPath() const { return keepsAreasInJson() ? jsonPath_ : config_.dataDir + kAreaListName; }

Text Board::areaListName() const {
  return keepsAreasInJson() ? jsonPath_.substr(config_.dataDir.size()) : Text(kAreaListName);
}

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

const BoardKind& Board::retellKind() {
  kind_.reset();
  release_.reset();
  return kind();
}

BoardRelease Board::release() {
  if (!release_) release_ = kind_ ? kind_->release : tellBoardRelease(*this);
  return *release_;
}

Text Board::shownAreaDirectory(AreaNumber area) {
  if (release() == BoardRelease::dosEra) return areaDirectory(area);
  AreaRecord record;
  // An area that cannot be read shows no path, as its title shows no name.
  (void)readArea(area.index(), record);
  return fieldText(record.path);
}

void Board::closeAreaList() {
  // Nothing was written through the handle: a failing close loses nothing.
  if (areaList_.isOpen()) (void)areaList_.close();
  jsonAreas_.reset();
  unopened_ = {};
  platform::forgetFileState(areaListPath());
}

bool Board::openNoted(platform::OpenMode access) {
  const Text path = areaListPath();
  shownState_.take(path);
  if (keepsAreasInJson()) {
    const IoStatus read = readJsonNow(jsonAreas_);
    shownAreas_ = read ? jsonAreas_->areas() : std::vector<AreaRecord>{};
    unopened_ = read ? IoFailure{} : read.failure();
    return read.ok();
  }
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
  // A board opened anew is looked at anew: its area list may be in
  // dirs.json since.
  jsonPath_ = dataFileAsSpelled(config_.dataDir, "DIRS.JSON");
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
  if (!areaListOpen() && unopened_.code != dos::ok) return unopened_;
  if (keepsAreasInJson()) {
    if (!jsonAreas_) return IoFailure{dos::fileNotOpen, "read", areaListPath(), {}};
    count = static_cast<unsigned>(std::min<std::size_t>(jsonAreas_->areas().size(), kMaxAreaRecords));
    return {};
  }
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
  if (keepsAreasInJson()) {
    if (!jsonAreas_) return IoFailure{dos::fileNotOpen, "read", areaListPath(), {}};
    if (index >= jsonAreas_->areas().size()) return IoFailure{dos::diskReadError, "read", areaListPath(), {}};
    area = jsonAreas_->areas()[index];
    return {};
  }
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
  if (keepsAreasInJson()) return replaceJsonAreaList(rule, start, ifChanged);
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
  if (keepsAreasInJson()) {
    std::optional<JsonAreaList> now;
    IoStatus read = readJsonNow(now);
    if (read) areas = now->areas();
    return read;
  }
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
  if (keepsAreasInJson()) return writeJsonAreaNow(index, area, failure);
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

IoStatus Board::readJsonNow(std::optional<JsonAreaList>& list, std::string* text) const {
  platform::noteFileState(areaListPath());
  return readJsonFile(list, text);
}

IoStatus Board::readJsonFile(std::optional<JsonAreaList>& list, std::string* text) const {
  list.reset();
  const Text path = areaListPath();
  std::string bytes;
  if (IoStatus read = platform::readWholeFile(path, bytes); !read) return read;
  std::string problem;
  list = JsonAreaList::parse(bytes, problem);
  if (!list) return IoFailure{dos::badFormat, "read", path, "it " + problem + ", as the board's area list must be"};
  if (text) *text = std::move(bytes);
  return {};
}

namespace {

// The name the board gives the copy of its area list it keeps before a
// save: dirs.json.backup.YYYYMMDDhhmmss, the local time of the save.
Text backupPath(const Text& jsonPath) {
  const platform::LocalTime t = platform::clock().now();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return jsonPath + ".backup." + stamp;
}

// The area list changed since kav read it for the change: the change is
// made again from the list as it is now.
IoFailure changedSinceRead(const Text& path) {
  return {dos::sharingViolation, "overwrite", path, "it changed since kav read it; its version was kept"};
}

// A new file holding `bytes`, complete or not at all.
platform::ReplaceResult writeNewFile(const Text& path, const std::string& bytes) {
  return platform::replaceFile(
      path, kAreaScratchFile, 1,
      [&](platform::DosFile& file) {
        std::size_t written = 0;
        return bytes.empty() || (file.writeBlock(bytes.data(), bytes.size(), written) && written == bytes.size());
      },
      platform::ChangedTarget::refuse, platform::ReplaceBy::rename);
}

}  // namespace

platform::ReplaceResult Board::saveJsonAreas(const JsonAreaList& now, const std::string& nowText,
                                             const std::vector<PlacedArea>& placed, platform::ChangedTarget ifChanged) {
  const Text path = areaListPath();
  // The copy first, as the board keeps one before each save; one of this
  // second is there already and holds the list as it was before the first
  // save of the second.
  const Text backup = backupPath(path);
  if (platform::filePresence(backup) == platform::FilePresence::missing) {
    if (platform::ReplaceResult kept = writeNewFile(backup, nowText); !kept.replaced) return kept;
  }
  const std::string text = now.text(placed);
  platform::ReplaceResult result = platform::replaceFile(
      path, kAreaScratchFile, 1,
      [&](platform::DosFile& scratch) {
        std::size_t written = 0;
        return scratch.writeBlock(text.data(), text.size(), written) && written == text.size();
      },
      ifChanged);
  if (!result.replaced) return result;
  // DIRS.DAT written from the same areas, as the board writes it at each
  // save; one that cannot be is told with the new list in place (the board
  // reads dirs.json alone, and writes DIRS.DAT again at its next save).
  Text datPath = dataFileAsSpelled(config_.dataDir, kAreaListName);
  if (datPath.empty()) datPath = config_.dataDir + "dirs.dat";  // as the board names it
  platform::ReplaceResult dat = platform::replaceFile(
      datPath, kAreaScratchFile, 1,  // byte-wise, as AreaListWriter writes
      [&](platform::DosFile& scratch) {
        AreaListWriter out(scratch);
        return std::all_of(placed.begin(), placed.end(),
                           [&](const PlacedArea& area) { return out.write(areaListDatRecord(area.area)); });
      },
      platform::ChangedTarget::refuse);
  if (result.failure.code == dos::ok && dat.failure.code != dos::ok) result.failure = dat.failure;
  return result;
}

platform::ReplaceResult Board::replaceJsonAreaList(const AreaListRule& rule, const AreaListStart& start,
                                                   platform::ChangedTarget ifChanged) {
  platform::ReplaceResult result;
  {
    // The board's lock from this reading until the new list is in place.
    platform::BoardFileHold boardsLock;
    std::optional<JsonAreaList> now;
    std::string nowText;
    IoStatus ready = boardsLock.take(areaListPath());
    // Read afresh, the note kept: a change since the caller's reading is
    // one the rewrite must not go over unasked.
    if (ready && ifChanged == platform::ChangedTarget::refuse && platform::fileChangedSinceNoted(areaListPath()))
      ready = changedSinceRead(areaListPath());
    if (ready) ready = readJsonFile(now, &nowText);
    if (!ready) {
      result.failure = ready.failure();
    } else {
      std::vector<PlacedArea> placed;
      AreaListWriter out(placed);
      if (start) start(out);
      for (unsigned index = 0; index < now->areas().size(); ++index) {
        out.nowAt(index, now->areas()[index]);
        rule(index + 1, now->areas()[index], out);
      }
      result = saveJsonAreas(*now, nowText, placed, ifChanged);
    }
  }
  reopenAreaList();
  return result;
}

bool Board::writeJsonAreaNow(unsigned index, const AreaRecord& area, IoFailure& failure) {
  platform::ReplaceResult result;
  {
    platform::BoardFileHold boardsLock;
    std::optional<JsonAreaList> now;
    std::string nowText;
    IoStatus ready = boardsLock.take(areaListPath());
    // Nothing is written unless the list is as the last readAreasNow noted.
    if (ready && platform::fileChangedSinceNoted(areaListPath())) ready = changedSinceRead(areaListPath());
    if (ready) ready = readJsonFile(now, &nowText);
    if (ready && index >= now->areas().size()) ready = IoFailure{dos::diskReadError, "read", areaListPath(), {}};
    if (!ready) {
      result.failure = ready.failure();
    } else {
      std::vector<PlacedArea> placed;
      for (unsigned i = 0; i < now->areas().size(); ++i) placed.push_back({i == index ? area : now->areas()[i], i});
      result = saveJsonAreas(*now, nowText, placed, platform::ChangedTarget::refuse);
    }
  }
  failure = result.failure;
  reopenAreaList();
  return result.replaced;
}

void Board::noteDescriptionLookup(const Text& extPath) {
  if (lastLookedUpDesc_ != extPath) platform::forgetFileState(lastLookedUpDesc_);
  lastLookedUpDesc_ = extPath;
  platform::noteFileState(extPath);
}

}  // namespace kav::data
