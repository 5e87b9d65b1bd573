// The duplicates of the board's file base, as `kav dupes` reports them and
// the file level's key shows them for one entry: names that more than one
// area lists, and files of the board's entries that hold the same bytes.
// Read-only: nothing of the board is changed or removed.
//
// Files are compared by size first; only those whose size another file of
// the board has are read, for their CRC-32 and SHA-256 (jobs/content_digest.h),
// and what was read is kept in kav's cache (jobs/digest_cache.h), so that
// the next run reads only the files that changed.  The whole board is
// looked at whatever the scope: the scope says which duplicates are
// reported, those that hold an entry of its areas (or the one entry).
//
//   DupesReport report = findDuplicates(board, DupeScope::of(board.allAreas()), progress);
//   for (const NameGroup& g : report.byName) ...
//   for (const ContentGroup& g : report.byContent) ...g.files[i].path...
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/area_number.h"
#include "data/board.h"
#include "jobs/content_digest.h"
#include "jobs/digest_cache.h"
#include "platform/text.h"

namespace kav::jobs {

// Which duplicates are reported: those with an entry in one of `areas`, or,
// with `entry`, those of that entry of the one area given.
struct DupeScope {
  std::vector<data::AreaNumber> areas;
  std::optional<std::uint32_t> entry;  // its number in the list
};

// An entry that is one of the duplicates.
struct DupeEntry {
  unsigned area = 0;          // the area's record index, as the screens show it
  std::uint32_t entry = 0;    // its number in the list
  Text fileName;              // the name field as stored, up to its NUL: 'NEW     .ZIP'
  std::int32_t recordedSize;  // the size the list records
};

// A name that more than one area lists: the first entry of it in each.
struct NameGroup {
  Text name;  // the plain name: 'NEW.ZIP'
  std::vector<DupeEntry> entries;
};

// A file on the disk and the entries that name it (two areas may share a
// directory).
struct ContentFile {
  Text path;  // the area's directory and the name on the disk: C:\FILES\UP\new.zip
  std::vector<DupeEntry> entries;
};

// Files that hold the same bytes: two or more, in area order.
struct ContentGroup {
  std::uint64_t size = 0;
  ContentDigest digest;
  std::vector<ContentFile> files;
};

struct DupesReport {
  std::vector<Text> titles;     // every area's title, by record index: "Uploads #0"
  std::vector<Text> areaNames;  // and its name
  std::vector<NameGroup> byName;
  std::vector<ContentGroup> byContent;  // the largest files first
  // What could not be looked at: a list not read to its end, a directory
  // out of reach, a file that could not be read.
  std::vector<Text> problems;

  std::size_t areas = 0;
  std::size_t entries = 0;
  std::size_t files = 0;           // the entries' files found on the disk
  std::size_t filesCompared = 0;   // of them, those whose size another file has
  std::size_t filesRead = 0;       // of those, read in this run
  std::size_t filesFromCache = 0;  // and taken from the cache
  std::uint64_t bytesRead = 0;

  std::string cachePath;  // empty when there is no place for the cache
  DigestCache::Loaded cache = DigestCache::Loaded::none;
  Text cacheProblem;  // why the cache could not be written

  bool foundSomething() const { return !byName.empty() || !byContent.empty(); }
  bool allDone() const { return problems.empty(); }
};

struct DupesProgress {
  enum class Step { listing, reading } step = Step::listing;
  std::size_t done = 0;  // areas listed, or files read
  std::size_t total = 0;
  Text title;  // the area being listed
  std::uint64_t bytes = 0;
};
using DupesProgressFn = std::function<void(const DupesProgress&)>;

// Looks through every area of the board; the cache of the board in the
// current directory (DigestCache::pathFor) is read and written anew.
DupesReport findDuplicates(data::Board& board, const DupeScope& scope, const DupesProgressFn& progress = {});

// The report for the operator, CP437: the names, the contents, the
// problems, a summary line.
std::vector<Text> dupesReportLines(const DupesReport& report);
std::string dupesReportJson(const DupesReport& report);

}  // namespace kav::jobs
