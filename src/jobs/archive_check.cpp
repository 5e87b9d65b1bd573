/*
 * Tests the archives that an area's list names and its directory holds. For each area the list is
 * scanned, the directory's names are matched against it, and each match is read through; the
 * report keeps the counts and just those archives with something to tell. A second step turns that
 * report into lines without touching the disk. One scan object and one read buffer serve all areas
 * in turn, so what points into the scan must not outlive its area.
 */
#include "jobs/archive_check.h"

#include <algorithm>
#include <numeric>

#include "data/ext_entry.h"
#include "jobs/area_scan.h"
#include "jobs/report_words.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace kav::jobs {
namespace {

// A file of the directory the list names and that is tested.
struct ListedArchive {
  // Points into the scan's entries and is valid only until the next scanArea() call refills them;
  // findings therefore copy the number and name.
  const ScannedEntry* entry = nullptr;
  Text diskName;
  std::string hostPath;
  // Stays 0 when the file could not be looked at.
  std::uint64_t size = 0;
};

// Goes from the names on the disk to the list, not the other way round, so a file listed twice is
// tested once, under its first entry. The result is in directory order.
std::vector<ListedArchive> listedArchives(const AreaScan& scan, const std::vector<Text>& names,
                                          const settings::Settings* settings) {
  std::vector<ListedArchive> archives;
  const platform::HostPath host = platform::resolveDosPath(scan.directory);
  for (const Text& name : names) {
    const ScannedEntry* entry = scan.firstEntryOf(data::nameKey(name));
    if (entry == nullptr || !launch::isTestedArchive(name, settings)) continue;
    ListedArchive archive{entry, name, host.path + "/" + platform::cp437ToUtf8(name), 0};
    platform::FileInfo info;
    // A subdirectory of an archive's name is no archive; one that cannot be
    // looked at is tried all the same, and its open tells why.
    if (platform::fileSystem().info(archive.hostPath, info) == dos::ok) {
      if (info.kind != platform::FileKind::regular) continue;
      archive.size = info.size;
    }
    archives.push_back(std::move(archive));
  }
  return archives;
}

Text quoted(const Text& text) { return "'" + text + "'"; }

}  // namespace

std::uint32_t ArchiveCheckReport::tested() const {
  return std::accumulate(areas.begin(), areas.end(), std::uint32_t{0},
                         [](std::uint32_t sum, const AreaArchives& a) { return sum + a.tested; });
}

bool ArchiveCheckReport::foundSomething() const {
  return std::any_of(areas.begin(), areas.end(), [](const AreaArchives& a) {
    return std::any_of(a.found.begin(), a.found.end(), [](const ArchiveFinding& f) { return f.test.bad(); });
  });
}

// The flag covers both causes: checkArchives() takes it from the list scan and also sets it when
// an archive fails to read.
bool ArchiveCheckReport::allRead() const {
  return std::none_of(areas.begin(), areas.end(), [](const AreaArchives& a) { return a.readFailed; });
}

ArchiveCheckReport checkArchives(data::Board& board, const std::vector<data::AreaNumber>& areas,
                                 const settings::Settings* settings, const ArchiveCheckProgressFn& progress) {
  ArchiveCheckReport report;
  AreaScan scan;
  std::vector<char> block;  // one for every archive
  unsigned done = 0;
  for (const data::AreaNumber area : areas) {
    // Only the list part is scanned, because the directory's names are fetched below by
    // reachDirectory() itself.
    scanArea(board, area, ScanParts::list, scan);
    AreaArchives tested;
    tested.index = area.index();
    tested.title = scan.title;
    tested.name = data::fieldText(scan.area.name);
    tested.directory = board.shownAreaDirectory(area);
    tested.readProblems = scan.readProblems;
    tested.readFailed = scan.readFailed;
    // An area whose directory cannot be reached has no archive to test;
    // the check says why.
    std::vector<Text> names;
    if (reachDirectory(scan.directory, &names).reachable()) {
      const std::vector<ListedArchive> archives = listedArchives(scan, names, settings);
      const auto total = static_cast<std::uint32_t>(archives.size());
      for (std::uint32_t i = 0; i < total; ++i) {
        const ListedArchive& archive = archives[i];
        // Told before each test, with i archives finished: for three archives the calls carry 0, 1
        // and 2. An area without archives makes no call.
        if (progress) progress({done, static_cast<unsigned>(areas.size()), scan.title, i, total});
        launch::ArchiveTest test =
            launch::testArchive({archive.hostPath, platform::joinPlainName(scan.directory, archive.diskName),
                                 archive.diskName, archive.size},
                                settings, block);
        // Counts each archive handed to the test, also one that then proves unreadable or has no
        // unpacker.
        ++tested.tested;
        tested.bytes += archive.size;
        if (test.readFailure) tested.readFailed = true;
        // An archive that passed leaves its trace only in the count and the bytes.
        if (!test.bad() && test.untested.empty() && !test.readFailure) continue;
        tested.found.push_back({archive.entry->number, data::fieldText(archive.entry->record.fileName),
                                archive.diskName, archive.size, std::move(test)});
      }
      // Puts the findings from directory order into list order. Two disk names that differ only in
      // case share a key and so an entry; the stable sort keeps them in directory order.
      std::stable_sort(tested.found.begin(), tested.found.end(),
                       [](const ArchiveFinding& a, const ArchiveFinding& b) { return a.entry < b.entry; });
    }
    report.areas.push_back(std::move(tested));
    ++done;
  }
  return report;
}

std::vector<Text> archiveCheckLines(const ArchiveCheckReport& report) {
  std::vector<Text> lines{"Archives:"};
  std::size_t damaged = 0, encrypted = 0, empty = 0, escaping = 0, untested = 0, unread = 0;
  std::uint64_t bytes = 0;
  for (const AreaArchives& a : report.areas) {
    bytes += a.bytes;
    // An area with nothing to tell gets no heading, but its bytes are already in the sum.
    if (a.found.empty() && a.readProblems.empty()) continue;
    lines.push_back(a.title + " -- " + (a.directory.empty() ? Text("no directory") : a.directory));
    for (const Text& problem : a.readProblems) lines.push_back("  " + problem);
    for (const ArchiveFinding& f : a.found) {
      const Text which = "  entry " + std::to_string(f.entry) + " " + quoted(f.fileName) + ": ";
      const launch::ArchiveTest& t = f.test;
      // A read failure ends the matter for this archive: it counts as unread alone, not under the
      // tallies below.
      if (t.readFailure) {
        ++unread;
        lines.push_back(which + "cannot be read: " + failureWords(*t.readFailure));
        continue;
      }
      for (const Text& words : launch::archiveFindingWords(t)) lines.push_back(which + words);
      if (!t.untested.empty()) {
        ++untested;
        lines.push_back(which + "not tested: " + t.untested);
      }
      // The tallies are independent, so one archive can count under several and their sum may
      // exceed the number of archives found.
      damaged += t.damaged() ? 1 : 0;
      encrypted += t.encrypted ? 1 : 0;
      empty += t.empty ? 1 : 0;
      escaping += t.escaping.empty() ? 0 : 1;
    }
  }
  Text summary = "Tested " + counted(report.tested(), "archive", "archives") + ", " + counted(bytes, "byte", "bytes");
  if (untested > 0) summary += " (" + std::to_string(untested) + " could not be tested)";
  if (unread > 0) summary += " (" + std::to_string(unread) + " could not be read)";
  const std::pair<std::size_t, const char*> found[] = {
      {damaged, "damaged"}, {encrypted, "encrypted"}, {empty, "empty"}, {escaping, "leading out of their folder"}};
  Text findings;
  // With 2 damaged and 1 empty this gives "2 damaged, 1 empty"; zero counts are left out.
  for (const auto& [count, what] : found)
    if (count > 0) findings += (findings.empty() ? "" : ", ") + std::to_string(count) + " " + what;
  // Three endings: ". Found: 2 damaged." with findings, a bare "." when there are none but some
  // archives were untested or unread, and ": all in order." otherwise.
  lines.push_back(summary + (findings.empty() ? (untested + unread > 0 ? Text(".") : Text(": all in order."))
                                              : ". Found: " + findings + "."));
  return lines;
}

}  // namespace kav::jobs
