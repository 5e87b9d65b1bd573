/*
 * Scans each area's list, counts the entries that stand out of order and calls board::sortArea
 * only where that is needed, so a list already in order is not rewritten. The scan serves the
 * decision and the report; the sort reads the list again for itself. The resulting SortReport is
 * then told as lines for the operator or as JSON.
 */
#include "jobs/sort_job.h"
#include "jobs/report_words.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

#include "data/area_list.h"
#include "data/area_number.h"
#include "jobs/area_scan.h"

namespace kav::jobs {

// Only problems count: a dry run that finds lists out of order is still done, and so is a report
// without areas.
bool SortReport::allDone() const {
  return std::all_of(areas.begin(), areas.end(), [](const AreaSortOutcome& a) { return a.problems.empty(); });
}

namespace {

// Entries of the scanned list that sort before the entry above them.
std::uint32_t entriesOutOfOrder(const AreaScan& scan, board::SortMode mode) {
  // Both comparisons take the raw bytes of a record, which is why the loop below encodes each
  // scanned entry again.
  auto less = mode == board::SortMode::byName ? board::lessByName : board::lessByDate;
  std::uint32_t out = 0;
  std::array<char, data::kFileRecordSize> above{}, here{};
  for (std::size_t i = 0; i < scan.entries.size(); ++i) {
    data::encodeFileRecord(scan.entries[i].record, here);
    // Each entry is compared with its neighbour alone, so this counts the drops and not the
    // entries that have to move: 1, 2, 5, 3, 4 gives 1, for the 3 below the 5. Equal entries do
    // not count, and 0 means the list is in order.
    if (i > 0 && less(here.data(), above.data())) ++out;
    above = here;
  }
  return out;
}

}  // namespace

SortReport sortLists(data::Board& board, const std::vector<data::AreaNumber>& areas, board::SortMode mode, bool dryRun,
                     const std::function<void(const SortProgress&)>& progress) {
  SortReport report;
  for (const data::AreaNumber area : areas) {
    AreaSortOutcome outcome;
    outcome.index = area.index();
    outcome.title = board.areaTitle(area);
    if (progress)
      progress(
          SortProgress{static_cast<unsigned>(report.areas.size()), static_cast<unsigned>(areas.size()), outcome.title});
    const AreaScan scan = scanArea(board, area, ScanParts::list);
    outcome.entries = static_cast<std::uint32_t>(scan.entries.size());
    outcome.listFound = scan.listFound;
    outcome.outOfOrder = entriesOutOfOrder(scan, mode);
    // The dry run has to be tested first, since the next branch rewrites the list. Outside a dry
    // run a failed scan goes to the sort even with a count of 0, because the count covers only the
    // entries that were read.
    if (scan.readFailed && dryRun) {
      outcome.problems = scan.readProblems;  // what could not be read may be out of order
    } else if (scan.readFailed || (!dryRun && outcome.listFound && outcome.outOfOrder > 0)) {
      // The sort reads the list for itself, and tells what it cannot read.
      const board::AreaSortResult result = board::sortArea(board, area, mode);
      outcome.sorted = result.sorted();
      outcome.problems = result.messages();
    } else {
      // Reached when there is nothing to sort or when a dry run may not sort; in a dry run with
      // entries out of order this gives false.
      outcome.sorted = outcome.outOfOrder == 0;
    }
    report.areas.push_back(std::move(outcome));
  }
  return report;
}

std::vector<Text> sortReportLines(const SortReport& report, bool dryRun) {
  std::vector<Text> lines;
  // Each area falls into exactly one of these four counts, by the first test below that fits.
  unsigned sorted = 0, inOrder = 0, notSorted = 0, withoutList = 0;
  for (const AreaSortOutcome& a : report.areas) {
    if (!a.listFound) {
      ++withoutList;
      continue;
    }
    if (!a.problems.empty()) {
      ++notSorted;
      for (const Text& p : a.problems) lines.push_back(a.title + ": not sorted -- " + p);
      continue;
    }
    // outOfOrder was counted before the sort, so a list that has just been sorted still has more
    // than 0 here and is not taken for one that was in order from the start.
    if (a.outOfOrder == 0) {
      ++inOrder;
      continue;
    }
    ++sorted;
    lines.push_back(a.title + ": " + counted(a.entries, "entry", "entries") + ", " + std::to_string(a.outOfOrder) +
                    (dryRun ? " out of order" : " were out of order, sorted"));
  }
  // A dry run with one list out of order and two in order ends with "1 list would be sorted, 2
  // already in order."; the last two counts are left out when they are 0.
  lines.push_back(counted(sorted, "list", "lists") + (dryRun ? " would be sorted, " : " sorted, ") +
                  std::to_string(inOrder) + " already in order" +
                  (withoutList ? ", " + counted(withoutList, "area without a list", "areas without a list") : Text()) +
                  (notSorted ? ", " + std::to_string(notSorted) + " not sorted" : Text()) + ".");
  return lines;
}

std::string sortReportJson(const SortReport& report, bool dryRun) {
  nlohmann::ordered_json areas = nlohmann::ordered_json::array();
  for (const AreaSortOutcome& a : report.areas) {
    nlohmann::ordered_json problems = nlohmann::ordered_json::array();
    for (const Text& p : a.problems) problems.push_back(platform::cp437ToUtf8(p));
    // "outOfOrder" is the count before the sort and "sorted" the state after it, so a list sorted
    // by this run has a count above 0 together with true.
    areas.push_back({{"number", a.index},
                     {"title", platform::cp437ToUtf8(a.title)},
                     {"listFound", a.listFound},
                     {"entries", a.entries},
                     {"outOfOrder", a.outOfOrder},
                     {"sorted", a.sorted},
                     {"problems", std::move(problems)}});
  }
  nlohmann::ordered_json all = {{"dryRun", dryRun}, {"allDone", report.allDone()}, {"areas", std::move(areas)}};
  return all.dump(2) + "\n";
}

}  // namespace kav::jobs
