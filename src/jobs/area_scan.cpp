#include "jobs/area_scan.h"

#include <algorithm>
#include <array>

#include "data/area_list.h"
#include "data/ext_desc.h"
#include "data/ext_file.h"
#include "data/file_list.h"
#include "files/list_rewrite.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace kav::jobs {
namespace {

// Records read from a list at a time.
constexpr std::size_t kRecordsAtOnce = 512;

Text cannotRead(const Text& what, const platform::DosFile& file) {
  return what + " cannot be read to its end: " + files::failureWords(file.firstFailure());
}

void readList(AreaScan& scan) {
  if (!platform::fileExists(scan.listPath)) return;
  platform::DosFile list;
  if (!list.reset(scan.listPath, data::kFileRecordSize, OnError::lenient, platform::OpenMode::readOnly)) {
    scan.readProblems.push_back(cannotRead("the list", list));
    return;
  }
  const std::uint64_t records = list.recordCount(OnError::lenient);
  std::vector<char> block(kRecordsAtOnce * data::kFileRecordSize);
  std::size_t got = 0;
  if (records == 0 || !list.readBlock(block.data(), 1, got, OnError::lenient) || got != 1) {
    if (list.hasFailed()) scan.readProblems.push_back(cannotRead("the list", list));
    return;
  }
  const data::FileRecord header = data::decodeFileRecord(data::ConstFileBytes(block.data(), data::kFileRecordSize));
  scan.listFound = true;
  scan.headerCount = static_cast<std::uint32_t>(header.size);
  scan.recordsAfterHeader = static_cast<std::uint32_t>(std::min<std::uint64_t>(records - 1, UINT32_MAX));
  const std::uint32_t reachable = std::min<std::uint32_t>(data::headerEntryCount(header), scan.recordsAfterHeader);
  scan.entries.reserve(reachable);
  while (scan.entries.size() < reachable) {
    const std::size_t wanted = std::min<std::size_t>(kRecordsAtOnce, reachable - scan.entries.size());
    if (!list.readBlock(block.data(), wanted, got, OnError::lenient) || got == 0) {
      scan.readProblems.push_back(cannotRead("the list", list));
      return;
    }
    for (std::size_t i = 0; i < got; ++i) {
      ScannedEntry entry;
      entry.number = static_cast<std::uint32_t>(scan.entries.size() + 1);
      entry.record =
          data::decodeFileRecord(data::ConstFileBytes(block.data() + i * data::kFileRecordSize, data::kFileRecordSize));
      entry.key = data::nameKey(entry.record.fileName);
      scan.entries.push_back(std::move(entry));
    }
  }
}

void readDescriptions(AreaScan& scan) {
  if (!platform::fileExists(scan.extPath)) return;
  platform::DosFile ext;
  if (!ext.reset(scan.extPath, 1, OnError::lenient, platform::OpenMode::readOnly)) {
    scan.readProblems.push_back(cannotRead("the .EXT file", ext));
    return;
  }
  scan.extFound = true;
  data::ExtFileReader reader(ext, OnError::lenient);
  data::ExtEntry entry;
  while (reader.next(entry)) {
    scan.descriptions.push_back(
        ScannedDescription{data::nameKey(entry.name), data::fieldText(entry.name), entry.length, reader.entryOffset()});
  }
  if (reader.failed()) scan.readProblems.push_back(cannotRead("the .EXT file", ext));
}

void readDirectory(AreaScan& scan) {
  std::vector<Text> names;
  scan.reach = reachDirectory(scan.directory, &names);
  if (!scan.reach.reachable()) return;
  std::unordered_set<Text> listed;
  for (const ScannedEntry& entry : scan.entries) listed.insert(entry.key);
  const platform::HostPath host = platform::resolveDosPath(scan.directory);
  for (const Text& name : names) {
    Text key = data::nameKey(name);
    if (!listed.count(key)) {
      platform::FileInfo info;
      const std::string path = host.path + "/" + cp437ToUtf8(name);
      if (platform::fileSystem().info(path, info) == dos::ok && info.kind == platform::FileKind::regular)
        scan.strays.push_back(name);
    }
    scan.diskKeys.insert(std::move(key));
  }
}

}  // namespace

const ScannedDescription* AreaScan::descriptionOf(const Text& key) const {
  auto found = firstDescription_.find(key);
  return found == firstDescription_.end() ? nullptr : &descriptions[found->second];
}

Reach reachDirectory(const Text& dosDirectory, std::vector<Text>* names) {
  if (dosDirectory.empty()) return Reach{ReachKind::noDirectory, "the area names no directory"};
  const platform::HostPath host = platform::resolveDosPath(dosDirectory);
  if (host.error != dos::ok)
    return Reach{ReachKind::driveUnmapped, dosDirectory + " cannot be reached" +
                                               (host.detail.empty() ? Text() : ": " + utf8ToCp437(host.detail))};
  platform::FileInfo info;
  const DosError code = platform::fileSystem().info(host.path, info);
  if (code != dos::ok)
    return Reach{ReachKind::unreadable, dosDirectory + " cannot be looked at: " + Text(dosErrorWords(code))};
  if (info.kind == platform::FileKind::missing) return Reach{ReachKind::directoryMissing, dosDirectory + " is not there"};
  if (info.kind != platform::FileKind::directory)
    return Reach{ReachKind::notADirectory, dosDirectory + " is not a directory"};
  std::vector<Text> listed;
  if (!platform::listDirectory(dosDirectory, names ? *names : listed, OnError::lenient)) {
    const IoFailure failure = pendingIoFailure();
    clearPendingIo();
    return Reach{ReachKind::unreadable, dosDirectory + " cannot be listed: " + files::failureWords(failure)};
  }
  return Reach{};
}

AreaScan scanArea(unsigned index, ScanParts parts) {
  AreaScan scan;
  scan.index = index;
  data::readArea(index, scan.area, OnError::lenient);
  scan.title = data::areaTitle(index);
  scan.directory = data::areaDirectory(index);
  scan.listPath = data::fileListPath(index);
  scan.extPath = data::extDescPath(index + 1);
  readList(scan);
  readDescriptions(scan);
  for (std::size_t i = 0; i < scan.descriptions.size(); ++i) scan.firstDescription_.emplace(scan.descriptions[i].key, i);
  if (parts == ScanParts::everything) readDirectory(scan);
  clearPendingIo();  // told in readProblems and reach
  return scan;
}

}  // namespace kav::jobs
