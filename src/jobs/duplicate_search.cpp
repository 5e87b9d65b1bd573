/*
 * Finds duplicate names and duplicate contents in one pass over the board's lists followed by two
 * grouping steps. Search first gathers every area's names and measures the files behind them,
 * because the partner of an entry in scope may lie in any area; only then does it group the names,
 * and last the contents. Files are records in one vector, referred to elsewhere by index, and gain
 * their digests from the cache or from reading. findDuplicates() puts the cache around this: it
 * must be loaded before the search asks it for digests and saved after the search has noted new
 * ones.
 */
#include "jobs/duplicate_search.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "data/area_record.h"
#include "data/ext_entry.h"
#include "jobs/area_scan.h"
#include "jobs/name_duplicates.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/io_errors.h"

namespace kav::jobs {
namespace {

// A file of the board's entries, as measured.
struct MeasuredFile {
  std::uint32_t directory = 0;  // into Search::hostDirectories
  std::string name;             // its host name
  Text path;                    // as the report shows it
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  // Stays empty for a file whose size no reported run shares, unless the cache knew it, and for a
  // file that could not be read.
  std::optional<ContentDigest> digest;  // from the cache, or read
  std::vector<DupeEntry> entries;
  // Set once one of the entries naming the file is in scope, and never cleared again.
  bool inScope = false;
};

// Tells a file apart whatever path leads to it, so two areas sharing a directory, or two hard
// links, give one file and not a pair of duplicates.
struct Identity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const Identity&) const = default;
};
struct IdentityHash {
  // Device 2 and inode 10 give 312. The sum may wrap or collide without harm, as operator==
  // decides in the end.
  std::size_t operator()(const Identity& i) const { return std::hash<std::uint64_t>()(i.inode * 31 + i.device); }
};

bool entryBefore(const DupeEntry& a, const DupeEntry& b) {
  return a.area != b.area ? a.area < b.area : a.entry < b.entry;
}

// Serves one run only: the members and the report accumulate, so a second run() would count
// everything twice. It holds references to all its arguments, which must outlive it.
class Search {
 public:
  Search(data::Board& board, const DupeScope& scope, DigestCache& cache, const DupesProgressFn& progress,
         DupesReport& report)
      : board_(board), scope_(scope), cache_(cache), progress_(progress), report_(report) {
    for (const data::AreaNumber area : scope.areas) scopeAreas_.insert(area.index());
  }

  void run() {
    const std::vector<data::AreaNumber> areas = board_.allAreas();
    // One scan object is filled again for each area, so lookAt() copies whatever must last beyond
    // its own call.
    AreaScan scan;
    for (const data::AreaNumber area : areas) {
      scanArea(board_, area, ScanParts::list, scan);
      // Called after the scan, which supplies the title, but before the area is counted: three
      // areas report 0, 1 and 2 done of 3.
      if (progress_) progress_(DupesProgress{DupesProgress::Step::listing, report_.areas, areas.size(), scan.title});
      lookAt(scan);
      ++report_.areas;
    }
    nameGroups();
    contentGroups();
  }

 private:
  bool inScope(unsigned area, std::uint32_t entry) const {
    if (!scopeAreas_.count(area)) return false;
    return !scope_.entry || *scope_.entry == entry;
  }

  void lookAt(const AreaScan& scan) {
    const unsigned area = scan.which.index();
    // Titles and names are pushed in the order of allAreas() and later looked up by record index,
    // so both must be pushed for each area, even one whose list had problems.
    report_.titles.push_back(scan.title);
    report_.areaNames.push_back(data::fieldText(scan.area.name));
    for (const Text& problem : scan.readProblems) report_.problems.push_back(scan.title + ": " + problem);
    report_.entries += scan.entries.size();
    for (const ScannedEntry& entry : scan.entries) {
      // Added whatever the scope, since an entry outside it may be the other half of a duplicate
      // that is reported.
      names_.add(entry.key, DuplicatePlace{area, entry.number, entry.record.size});
      // Without a single entry in the scope this is overwritten by each entry in scope, and
      // nameGroups() then does not use it.
      if (inScope(area, entry.number)) scopeKey_ = entry.key;
    }
    // The directory of an area without entries is not marked as looked into here, so digests noted
    // there earlier are not dropped on its account.
    if (!scan.entries.empty()) measureFiles(scan);
  }

  // The files the area's entries name, found in its directory whatever the
  // case of their names there.
  void measureFiles(const AreaScan& scan) {
    const unsigned area = scan.which.index();
    const Reach reach = reachDirectory(scan.directory);
    // This return and the one after a failed listing come before lookedInto(), so a drive that is
    // away for one run does not cost the cache its digests.
    if (!reach.reachable()) {
      report_.problems.push_back(scan.title + ": " + reach.why);
      return;
    }
    const platform::HostPath host = platform::resolveDosPath(scan.directory);
    platform::FileSystem& fs = platform::fileSystem();
    std::vector<std::string> names;
    if (const DosError listed = fs.list(host.path, names); listed != dos::ok) {
      report_.problems.push_back(scan.title + ": " + scan.directory +
                                 " cannot be listed: " + Text(platform::dosErrorWords(listed)));
      return;
    }
    // The first name in byte order of each key, as the board's lookups find it.
    std::sort(names.begin(), names.end());
    // The values point into `names`, which must not be changed from here on. emplace() keeps the
    // first name of a key and ignores later ones, which is why the sort comes before it.
    std::unordered_map<Text, const std::string*> byKey;
    byKey.reserve(names.size());
    for (const std::string& name : names) byKey.emplace(data::nameKey(platform::utf8ToCp437(name)), &name);
    const std::uint32_t directory = directoryNumber(host.path);
    cache_.lookedInto(host.path);
    for (const ScannedEntry& entry : scan.entries) {
      auto found = byKey.find(entry.key);
      if (found == byKey.end()) continue;  // no file: the check tells of it
      const std::string& name = *found->second;
      platform::FileInfo info;
      if (fs.info(host.path + "/" + name, info) != dos::ok || info.kind != platform::FileKind::regular) continue;
      // The reference holds only until the next call of fileOf(), which may grow the vector and
      // move its elements.
      MeasuredFile& file = fileOf(info, directory, name, scan.directory);
      file.entries.push_back(DupeEntry{area, entry.number, data::fieldText(entry.record.fileName), entry.record.size});
      if (inScope(area, entry.number)) file.inScope = true;
    }
  }

  std::uint32_t directoryNumber(const std::string& hostDirectory) {
    // The number is the position the directory takes if it is new: 0 for the first, 1 for the
    // next. A directory shared by several areas keeps its first number.
    auto [at, added] = directoryNumbers_.emplace(hostDirectory, static_cast<std::uint32_t>(hostDirectories_.size()));
    if (added) hostDirectories_.push_back(hostDirectory);
    return at->second;
  }

  // The file measured as `info`, once however many entries name it.
  MeasuredFile& fileOf(const platform::FileInfo& info, std::uint32_t directory, const std::string& name,
                       const Text& dosDirectory) {
    const Identity identity{info.device, info.inode};
    // An inode of 0 is taken as no identity, so such a file is added without looking for an
    // earlier record.
    if (identity.inode != 0) {
      if (auto known = byIdentity_.find(identity); known != byIdentity_.end()) return files_[known->second];
      // files_.size() is the index the record gets at the push_back() below; nothing may be added
      // to files_ in between.
      byIdentity_.emplace(identity, files_.size());
    }
    MeasuredFile file;
    file.directory = directory;
    file.name = name;
    file.path = platform::joinPlainName(dosDirectory, platform::utf8ToCp437(name));
    file.size = info.size;
    file.modified = info.modifiedNanoseconds;
    // Every file still as the cache knows it stays in the cache, needed
    // by this run or not.
    if (const ContentDigest* cached = cache_.find(hostDirectories_[directory], name, file.size, file.modified))
      file.digest = *cached;
    files_.push_back(std::move(file));
    return files_.back();
  }

  void nameGroups() {
    for (Duplicate& d : names_.inSeveralAreas()) {
      // With one entry in the scope the area alone is not enough: another name of the same area
      // must not be reported, so the key has to match too.
      const bool reported = std::any_of(d.places.begin(), d.places.end(), [&](const DuplicatePlace& p) {
        return scope_.entry ? scopeAreas_.count(p.index) && d.key == scopeKey_ : scopeAreas_.count(p.index) != 0;
      });
      if (!reported) continue;
      NameGroup group{d.key, {}};
      // These entries carry the plain name of the group, not the name field as stored, which is
      // what content groups show.
      for (const DuplicatePlace& p : d.places) group.entries.push_back(DupeEntry{p.index, p.number, d.key, p.size});
      report_.byName.push_back(std::move(group));
    }
  }

  void contentGroups() {
    report_.files = files_.size();
    // The files of a size another file has too, in runs of equal size;
    // an empty file is like every other empty file and shows nothing.
    std::vector<std::size_t> bySize(files_.size());
    for (std::size_t i = 0; i < bySize.size(); ++i) bySize[i] = i;
    // Sorts indexes and leaves files_ in place, as byIdentity_ refers to positions in it. Sizes
    // 500, 900, 500, 0, 0 give the order 1, 0, 2, 3, 4; of the runs [0,1), [1,3) and [3,5) only
    // the middle one can be kept. Largest first here also makes the report's content groups
    // largest first.
    std::sort(bySize.begin(), bySize.end(), [&](std::size_t a, std::size_t b) {
      return files_[a].size != files_[b].size ? files_[a].size > files_[b].size : a < b;
    });
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // [begin, end) into bySize
    for (std::size_t run = 0; run < bySize.size();) {
      std::size_t end = run + 1;
      while (end < bySize.size() && files_[bySize[end]].size == files_[bySize[run]].size) ++end;
      // One file in scope keeps the whole run, since its partners have to be read as well; a run
      // without any is not read at all.
      const bool reported = std::any_of(bySize.begin() + static_cast<std::ptrdiff_t>(run),
                                        bySize.begin() + static_cast<std::ptrdiff_t>(end),
                                        [&](std::size_t f) { return files_[f].inScope; });
      if (end - run > 1 && files_[bySize[run]].size > 0 && reported) runs.emplace_back(run, end);
      run = end;
    }
    std::vector<std::size_t> toRead;
    for (const auto& [begin, end] : runs) {
      report_.filesCompared += end - begin;
      for (std::size_t i = begin; i < end; ++i)
        if (!files_[bySize[i]].digest) toRead.push_back(bySize[i]);
    }
    // Taken before reading, so a file that fails to read is not mistaken for a cached one: 5
    // compared with 2 lacking a digest gives 3.
    report_.filesFromCache = report_.filesCompared - toRead.size();
    readFiles(toRead);
    for (const auto& [begin, end] : runs) groupRun(bySize, begin, end);
  }

  // Reads the files in the order of their directories and names, which
  // keeps the disk's heads (and the directory caches) close.
  void readFiles(std::vector<std::size_t>& toRead) {
    std::sort(toRead.begin(), toRead.end(), [&](std::size_t a, std::size_t b) {
      const MeasuredFile& x = files_[a];
      const MeasuredFile& y = files_[b];
      return x.directory != y.directory ? x.directory < y.directory : x.name < y.name;
    });
    ContentReader reader;
    for (std::size_t done = 0; done < toRead.size(); ++done) {
      MeasuredFile& file = files_[toRead[done]];
      if (progress_) progress_(DupesProgress{DupesProgress::Step::reading, done, toRead.size(), {}, report_.bytesRead});
      ContentDigest digest;
      std::uint64_t read = 0;
      const std::string& directory = hostDirectories_[file.directory];
      const DosError code = reader.digest(directory + "/" + file.name, digest, read);
      // Added before the result is checked, so bytes read from a file that then failed count too.
      report_.bytesRead += read;
      if (code != dos::ok) {
        report_.problems.push_back(file.path + " cannot be read: " + Text(platform::dosErrorWords(code)));
        // The file keeps no digest, and groupRun() leaves it out; the others of its size are still
        // compared.
        continue;
      }
      ++report_.filesRead;
      file.digest = digest;
      // A file that changed while it was read is noted with the size it
      // had then, so the next run reads it again.
      cache_.note(directory, file.name, read, file.modified, digest);
    }
  }

  // The groups of equal content among files of one size.
  void groupRun(std::vector<std::size_t>& bySize, std::size_t begin, std::size_t end) {
    // Equal size is only the first sieve. Four files with digests A, B, A and one unread leave
    // three here, and the sort brings the two A together as one group.
    std::vector<std::size_t> read;
    for (std::size_t i = begin; i < end; ++i)
      if (files_[bySize[i]].digest) read.push_back(bySize[i]);
    std::sort(read.begin(), read.end(), [&](std::size_t a, std::size_t b) {
      return *files_[a].digest != *files_[b].digest ? *files_[a].digest < *files_[b].digest : a < b;
    });
    for (std::size_t run = 0; run < read.size();) {
      std::size_t last = run + 1;
      while (last < read.size() && *files_[read[last]].digest == *files_[read[run]].digest) ++last;
      // Asked again for each digest, because the file in scope that kept the run may differ in
      // content from these.
      const bool reported =
          std::any_of(read.begin() + static_cast<std::ptrdiff_t>(run), read.begin() + static_cast<std::ptrdiff_t>(last),
                      [&](std::size_t f) { return files_[f].inScope; });
      if (last - run > 1 && reported) {
        ContentGroup group{files_[read[run]].size, *files_[read[run]].digest, {}};
        for (std::size_t i = run; i < last; ++i) {
          MeasuredFile& file = files_[read[i]];
          // The order of the files below rests on the first entry of each, so the entries are
          // sorted first. front() is valid there because measureFiles() adds an entry to each file
          // it obtains.
          std::sort(file.entries.begin(), file.entries.end(), entryBefore);
          group.files.push_back(ContentFile{file.path, file.entries});
        }
        std::sort(group.files.begin(), group.files.end(), [](const ContentFile& a, const ContentFile& b) {
          return entryBefore(a.entries.front(), b.entries.front());
        });
        report_.byContent.push_back(std::move(group));
      }
      run = last;
    }
  }

  data::Board& board_;
  const DupeScope& scope_;
  DigestCache& cache_;
  // May hold no function, as the default argument does, so each call tests it first.
  const DupesProgressFn& progress_;
  DupesReport& report_;
  std::unordered_set<unsigned> scopeAreas_;
  Text scopeKey_;  // the name key of the one entry of the scope
  NamesListed names_;
  // Only ever appended to, which keeps the indexes held in byIdentity_ and in the sorted lists
  // valid.
  std::vector<MeasuredFile> files_;
  std::unordered_map<Identity, std::size_t, IdentityHash> byIdentity_;
  std::vector<std::string> hostDirectories_;
  // The reverse of hostDirectories_; directoryNumber() extends both together.
  std::unordered_map<std::string, std::uint32_t> directoryNumbers_;
};

}  // namespace

DupesReport findDuplicates(data::Board& board, const DupeScope& scope, const DupesProgressFn& progress) {
  DupesReport report;
  const std::string& mainDirectory = platform::currentDirectory();
  DigestCache cache(DigestCache::pathFor(mainDirectory), mainDirectory);
  report.cachePath = cache.path();
  report.cache = cache.load();
  Search(board, scope, cache, progress, report).run();
  // A failed save goes to cacheProblem and not to problems, so allDone() still tells only whether
  // the board itself was looked at in full; the duplicates found stand either way.
  if (const DosError saved = cache.save(); saved != dos::ok)
    report.cacheProblem = "the cache " + platform::utf8ToCp437(cache.path()) +
                          " could not be written: " + Text(platform::dosErrorWords(saved));
  return report;
}

}  // namespace kav::jobs
