// Sorting the lists of some areas or all, as the area level's o does, or
// (dry run) telling how many entries stand out of the order asked for.  A
// list that cannot be read or rewritten is told in its area's problems, and
// the other areas go on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/area_sort.h"
#include "data/area_number.h"
#include "data/board.h"
#include "platform/text.h"

namespace kav::jobs {

struct AreaSortOutcome {
  unsigned index = 0;
  Text title;
  bool listFound = false;
  std::uint32_t entries = 0;
  std::uint32_t outOfOrder = 0;  // entries that sort before the one above them (before the sort)
  bool sorted = false;           // the list is in order now (a dry run: it already was)
  std::vector<Text> problems;    // why it was not sorted
};

struct SortReport {
  std::vector<AreaSortOutcome> areas;
  bool allDone() const;
};

struct SortProgress {
  unsigned done = 0;
  unsigned total = 0;
  Text title;
};

SortReport sortLists(data::Board& board, const std::vector<data::AreaNumber>& areas, board::SortMode mode, bool dryRun,
                     const std::function<void(const SortProgress&)>& progress = {});

std::vector<Text> sortReportLines(const SortReport& report, bool dryRun);
std::string sortReportJson(const SortReport& report, bool dryRun);

}  // namespace kav::jobs
