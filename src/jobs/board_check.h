// The check of the file base: what is out of order in every area's list,
// its .EXT file and its directory, and which names more than one area
// lists.  Read-only.
//
//   CheckReport report = checkBoard(board, areas, [&](const CheckProgress& p) { ... });
//   if (report.foundSomething()) ...
//   for (const Text& line : checkReportLines(report)) ...
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/area_number.h"
#include "data/board.h"
#include "jobs/area_scan.h"
#include "jobs/name_duplicates.h"
#include "platform/text.h"

namespace kav::jobs {

struct NamedEntry {
  std::uint32_t number = 0;  // entry number in its list
  Text name;                 // the fileName field as stored, up to its NUL
};

struct AreaFindings {
  unsigned index = 0;
  Text title;
  // The area's directory: as the board stores it on WWIV 5.x, else upper
  // case with its backslash (Board::shownAreaDirectory); findingsOf alone
  // gives the scan's areaDirectory.
  Text directory;
  Reach reach;
  bool listFound = false;
  std::uint32_t entries = 0;      // reachable entries
  std::uint32_t headerCount = 0;  // the header's count
  std::uint32_t recordsAfterHeader = 0;
  std::vector<NamedEntry> missing;       // listed, but no file of the name (only when reachable)
  std::vector<Text> strays;              // files that no entry names
  std::vector<Text> orphanDescriptions;  // .EXT entries (name fields) whose file is not listed
  std::vector<NamedEntry> flagWithoutDescription;
  std::vector<NamedEntry> descriptionWithoutFlag;
  std::vector<Text> readProblems;
  // A file could not be read to its end (told in readProblems): the area
  // was checked only as far as it was read.
  bool readFailed = false;

  bool countDiffers() const { return listFound && headerCount != recordsAfterHeader; }
  bool foundSomething() const;
};

struct CheckReport {
  std::vector<AreaFindings> areas;    // in list order
  std::vector<Duplicate> duplicates;  // by name
  bool foundSomething() const;
  // Every area's files were read to their end.
  bool allRead() const;
};

struct CheckProgress {
  unsigned done = 0;  // areas checked so far
  unsigned total = 0;
  Text title;  // the area about to be checked
};
using CheckProgressFn = std::function<void(const CheckProgress&)>;

// Checks the areas given of the board; duplicates are looked for among
// them.
CheckReport checkBoard(data::Board& board, const std::vector<data::AreaNumber>& areas,
                       const CheckProgressFn& progress = {});

// The findings of one scanned area; an entry is marked as described by
// the board's `descriptionFlag` (Board::kind()).
AreaFindings findingsOf(const AreaScan& scan, std::uint16_t descriptionFlag);

// The report for the operator, one line a finding, CP437: a heading for
// each area with something to tell, its findings indented below it, then
// the duplicates, then a summary line.
std::vector<Text> checkReportLines(const CheckReport& report);

}  // namespace kav::jobs
