// The test of every archive the board offers: each file an area's list
// names that is on the disk and is an archive (launch/archive_test.h),
// read to its end.  Read-only; `kav check --archives`.
//
//   ArchiveCheckReport report = checkArchives(board, areas, &settings, [&](const ArchiveCheckProgress& p) { ... });
//   if (report.foundSomething()) ...
//   for (const Text& line : archiveCheckLines(report)) ...
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/area_number.h"
#include "data/board.h"
#include "launch/archive_test.h"
#include "platform/text.h"
#include "settings/settings.h"

namespace kav::jobs {

// An archive with something to tell: a finding, a test that could not be
// made, or a file that could not be read.
struct ArchiveFinding {
  std::uint32_t entry = 0;  // the first entry that names it
  Text fileName;            // that entry's name field, up to its NUL
  Text diskName;            // the file's name on the disk
  std::uint64_t size = 0;   // its length on the disk
  launch::ArchiveTest test;
};

struct AreaArchives {
  unsigned index = 0;
  Text title;
  Text name;       // the area's name
  Text directory;  // as Board::shownAreaDirectory gives it
  std::uint32_t tested = 0;
  std::uint64_t bytes = 0;            // the tested archives' length
  std::vector<ArchiveFinding> found;  // in list order
  std::vector<Text> readProblems;     // the list that could not be read to its end
  bool readFailed = false;            // the list or an archive could not be read (told above or in `found`)
};

struct ArchiveCheckReport {
  std::vector<AreaArchives> areas;  // in list order; each area given, also one without archives
  std::uint32_t tested() const;
  // An archive is damaged, encrypted, empty or leads out of its folder.
  bool foundSomething() const;
  // Every list and archive was read (an archive that could not be tested
  // for want of an unpacker counts as read).
  bool allRead() const;
};

struct ArchiveCheckProgress {
  unsigned areasDone = 0;
  unsigned areas = 0;
  Text title;                      // the area being tested
  std::uint32_t archivesDone = 0;  // in this area
  std::uint32_t archives = 0;
};
using ArchiveCheckProgressFn = std::function<void(const ArchiveCheckProgress&)>;

// Tests the archives of the areas given.  `settings` names the unpackers of
// the archives libarchive cannot read; null: none is run.
ArchiveCheckReport checkArchives(data::Board& board, const std::vector<data::AreaNumber>& areas,
                                 const settings::Settings* settings, const ArchiveCheckProgressFn& progress = {});

// The report for the operator, CP437: "Archives:", a heading for each area
// with something to tell, a line per archive below it, then a summary.
std::vector<Text> archiveCheckLines(const ArchiveCheckReport& report);

}  // namespace kav::jobs
