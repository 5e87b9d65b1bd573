/*
 * Collects what an area's list, its .EXT file and its directory hold into one AreaScan, so that
 * callers can compare them in memory. The list is read first and gives the key index; the
 * directory pass looks its names up there to tell listed files from strays, so it must come after.
 * Problems are noted as text in the scan, and what was read before a failure stays. The indexes
 * work with positions in the scan's vectors and get the key text through a callback.
 */
#include "jobs/area_scan.h"

#include <algorithm>
#include <array>

#include "data/area_list.h"
#include "data/area_number.h"
#include "data/ext_desc.h"
#include "data/ext_file.h"
#include "data/list_blocks.h"
#include "data/open_list.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/io_errors.h"

namespace kav::jobs {
namespace {

// Records read from a list at a time.
constexpr std::size_t kRecordsAtOnce = 512;

}  // namespace

// Fills in an AreaScan, part by part.
struct AreaScanReader {
  static void cannotRead(AreaScan& scan, const Text& what, const IoFailure& failure);
  static void readList(AreaScan& scan);
  static void readDescriptions(AreaScan& scan);
  static void readDirectory(AreaScan& scan);
};

// Sets the flag along with the words; a problem merely added to readProblems does not count as a
// failed read.
void AreaScanReader::cannotRead(AreaScan& scan, const Text& what, const IoFailure& failure) {
  scan.readProblems.push_back(what + " cannot be read to its end: " + failureWords(failure));
  scan.readFailed = true;
}

void AreaScanReader::readList(AreaScan& scan) {
  if (!platform::fileExists(scan.listPath)) return;
  data::ListBlocks list;
  const bool opened = list.open(scan.listPath);
  // Taken before the check, so the scan carries the layout even when the open failed.
  scan.layout = list.layout();
  if (!opened) {
    cannotRead(scan, "the list", list.failure());
    return;
  }
  const std::size_t recordSize = scan.layout.recordSize;
  // Only a remark: reading goes on with the record size the layout gives, and readFailed stays as
  // it is.
  if (!scan.layout.writable) scan.readProblems.push_back("the list's record size cannot be told: " + scan.layout.why);
  std::uint64_t records = 0;
  list.countRecords(records);
  std::vector<char> block(kRecordsAtOnce * recordSize);
  std::size_t got = 0;
  // An empty list, or one whose header does not come though no error is noted, returns here with
  // listFound still false and no problem told.
  if (list.hasFailed() || records == 0 || !list.read(0, block.data(), 1, got) || got != 1) {
    if (list.hasFailed()) cannotRead(scan, "the list", list.failure());
    return;
  }
  const data::FileRecord header = data::decodeFileRecord(data::ConstFileBytes(block.data(), recordSize));
  scan.listFound = true;
  // Kept whole as the header has it, whereas the count used for reading comes from
  // headerEntryCount() and is capped by the records there are: a count of 10 with 8 records after
  // the header reads 8.
  scan.headerCount = static_cast<std::uint32_t>(header.size);
  scan.recordsAfterHeader = static_cast<std::uint32_t>(std::min<std::uint64_t>(records - 1, UINT32_MAX));
  const std::uint32_t reachable = std::min<std::uint32_t>(data::headerEntryCount(header), scan.recordsAfterHeader);
  scan.entries.reserve(reachable);
  scan.entryKeys_.reset(reachable);
  scan.onDisk_.assign(reachable, 0);
  auto keyAt = [&scan](std::uint32_t position) -> const Text& { return scan.entryKeyAt(position); };
  while (scan.entries.size() < reachable) {
    const std::size_t wanted = std::min<std::size_t>(kRecordsAtOnce, reachable - scan.entries.size());
    // Reading nothing is a failure too, since `reachable` never exceeds the records counted.
    // Position 0 is the header, hence the 1 added.
    if (!list.read(1 + scan.entries.size(), block.data(), wanted, got) || got == 0) {
      cannotRead(scan, "the list", list.failure());
      return;
    }
    for (std::size_t i = 0; i < got; ++i) {
      ScannedEntry entry;
      entry.number = static_cast<std::uint32_t>(scan.entries.size() + 1);
      entry.record = data::decodeFileRecord(data::ConstFileBytes(block.data() + i * recordSize, recordSize));
      entry.key = data::nameKey(entry.record.fileName);
      scan.entries.push_back(std::move(entry));
      // The local entry has been moved from, so its key is read from the vector, where keyAt can
      // also find it by position.
      ScannedEntry& added = scan.entries.back();
      // Entries 3 and 7 with the same name sit at positions 2 and 6, and both get 2 here; numbers
      // start at 1, positions at 0.
      added.firstOfKey = scan.entryKeys_.insert(added.key, added.number - 1, keyAt);
    }
  }
}

void AreaScanReader::readDescriptions(AreaScan& scan) {
  if (!platform::fileExists(scan.extPath)) return;
  platform::DosFile ext;
  if (!ext.reset(scan.extPath, 1, platform::OpenMode::readOnly)) {
    cannotRead(scan, "the .EXT file", ext.firstFailure());
    return;
  }
  scan.extFound = true;
  data::ExtFileReader reader(ext);
  data::ExtEntry entry;
  while (reader.next(entry)) {
    scan.descriptions.push_back(
        ScannedDescription{data::nameKey(entry.name), data::fieldText(entry.name), entry.length, reader.entryOffset()});
  }
  // The loop ends alike at the end of the file and on an error; this tells them apart.
  // Descriptions read until then are still indexed below.
  if (reader.failed()) cannotRead(scan, "the .EXT file", ext.firstFailure());
  // Sized only now, because the number of descriptions is not known until the file has been read.
  scan.descriptionKeys_.reset(scan.descriptions.size());
  auto keyAt = [&scan](std::uint32_t position) -> const Text& { return scan.descriptionKeyAt(position); };
  for (std::size_t i = 0; i < scan.descriptions.size(); ++i)
    scan.descriptionKeys_.insert(scan.descriptions[i].key, static_cast<std::uint32_t>(i), keyAt);
}

// Needs the entry index and the onDisk_ flags that readList() set up. When the directory cannot be
// reached, scan.reach keeps the reason and no name is looked at.
void AreaScanReader::readDirectory(AreaScan& scan) {
  std::vector<Text> names;
  scan.reach = reachDirectory(scan.directory, &names);
  if (!scan.reach.reachable()) return;
  const platform::HostPath host = platform::resolveDosPath(scan.directory);
  scan.namesOnDisk = names.size();
  auto keyAt = [&scan](std::uint32_t position) -> const Text& { return scan.entryKeyAt(position); };
  for (const Text& name : names) {
    const Text key = data::nameKey(name);
    if (const std::uint32_t first = scan.entryKeys_.find(key, keyAt); first != KeyIndex::kNone) {
      // Marks only the first entry of the key; onDisk() leads its duplicates to the same flag.
      scan.onDisk_[first] = 1;
    } else {
      platform::FileInfo info;
      const std::string path = host.path + "/" + platform::cp437ToUtf8(name);
      // Subdirectories, and names that cannot be looked at, are not reported as strays.
      if (platform::fileSystem().info(path, info) == dos::ok && info.kind == platform::FileKind::regular)
        scan.strays.push_back(name);
    }
  }
}

// The size check covers a scan without a list, where there are no flags to index.
bool AreaScan::onDisk(const ScannedEntry& entry) const {
  return entry.firstOfKey < onDisk_.size() && onDisk_[entry.firstOfKey] != 0;
}

bool AreaScan::listed(const Text& key) const { return firstEntryOf(key) != nullptr; }

// The pointer is good only until the scan is cleared or filled again.
const ScannedEntry* AreaScan::firstEntryOf(const Text& key) const {
  const std::uint32_t found =
      entryKeys_.find(key, [this](std::uint32_t position) -> const Text& { return entryKeyAt(position); });
  return found == KeyIndex::kNone ? nullptr : &entries[found];
}

const ScannedDescription* AreaScan::descriptionOf(const Text& key) const {
  const std::uint32_t found =
      descriptionKeys_.find(key, [this](std::uint32_t position) -> const Text& { return descriptionKeyAt(position); });
  return found == KeyIndex::kNone ? nullptr : &descriptions[found];
}

// The first obstacle met decides the answer, and a default Reach stands for success. Without
// `names` the directory is still listed, into a local vector, because only that shows it can be
// read.
Reach reachDirectory(const Text& dosDirectory, std::vector<Text>* names) {
  if (dosDirectory.empty()) return Reach{ReachKind::noDirectory, "the area names no directory"};
  const platform::HostPath host = platform::resolveDosPath(dosDirectory);
  if (host.error != dos::ok)
    return Reach{ReachKind::driveUnmapped, cannotReachWords(dosDirectory, platform::utf8ToCp437(host.detail))};
  platform::FileInfo info;
  const DosError code = platform::fileSystem().info(host.path, info);
  if (code != dos::ok)
    return Reach{ReachKind::unreadable, dosDirectory + " cannot be looked at: " + Text(platform::dosErrorWords(code))};
  // A missing path is told by the kind, not by an error code, so this comes after the code check.
  if (info.kind == platform::FileKind::missing)
    return Reach{ReachKind::directoryMissing, dosDirectory + " is not there"};
  if (info.kind != platform::FileKind::directory)
    return Reach{ReachKind::notADirectory, dosDirectory + " is not a directory"};
  std::vector<Text> listed;
  if (const IoStatus read = platform::listDirectory(dosDirectory, names ? *names : listed); !read)
    return Reach{ReachKind::unreadable, dosDirectory + " cannot be listed: " + failureWords(read.failure())};
  return Reach{};
}

Text cannotReachWords(const Text& dosDirectory, const Text& why) {
  return dosDirectory + " cannot be reached" + (why.empty() ? Text() : ": " + why);
}

// Lets one scan serve many areas; the vectors keep their capacity. Title, directory and paths are
// not reset because scanArea() assigns them each time. A new field needs one or the other, or it
// carries over to the next area.
void AreaScan::clear() {
  area = {};
  reach = {};
  strays.clear();
  layout = {};
  listFound = false;
  headerCount = recordsAfterHeader = 0;
  entries.clear();
  extFound = false;
  descriptions.clear();
  readProblems.clear();
  readFailed = false;
  namesOnDisk = 0;
  entryKeys_.reset(0);
  onDisk_.clear();
  descriptionKeys_.reset(0);
}

AreaScan scanArea(data::Board& board, data::AreaNumber area, ScanParts parts) {
  AreaScan scan;
  scanArea(board, area, parts, scan);
  return scan;
}

void scanArea(data::Board& board, data::AreaNumber area, ScanParts parts, AreaScan& scan) {
  scan.clear();
  scan.which = area;
  // An area that cannot be read is scanned as a blank record: its list
  // and directory are then not found, which the scan reports.
  (void)board.readArea(area.index(), scan.area);
  scan.title = board.areaTitle(area);
  scan.directory = board.areaDirectory(area);
  scan.listPath = board.fileListPath(area);
  scan.extPath = board.extDescPath(area);
  AreaScanReader::readList(scan);
  // The parts build on each other: `list` stops after the list, `everything` reads all three, and
  // a value between them adds just the descriptions.
  if (parts != ScanParts::list) AreaScanReader::readDescriptions(scan);
  if (parts == ScanParts::everything) AreaScanReader::readDirectory(scan);
}

}  // namespace kav::jobs
