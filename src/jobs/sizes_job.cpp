/*
 * Runs board::updateAreaSizes over the areas one at a time and sorts what its callback tells into
 * sizes changed, files not there, files not measured, or a reason why the area was refused. A dry
 * run takes the same path with measureOnly, so its report has the same shape and only the wording
 * differs. The finished SizesReport is then put into words for the operator or into JSON, neither
 * of which looks at the disk again.
 */
#include "jobs/sizes_job.h"
#include "jobs/report_words.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "data/area_list.h"
#include "data/open_list.h"
#include "jobs/area_scan.h"

namespace kav::jobs {
namespace {

// The entries of the area's list, whether they were looked at or not.
std::optional<std::uint32_t> entriesOfList(const board::SizeSummary& s, bool unread) {
  // No value instead of 0, so that a list that cannot be read is not taken for an empty one.
  if (unread) return std::nullopt;
  // An entry passed over because its directory was out of reach or its list read only still
  // belongs to the list, so all three counts are added: 3 looked at and 4 unreached make 7.
  return s.entries + s.unreached + s.readOnlyEntries;
}

}  // namespace

// A file that is not there does not count against the job, only a refusal or a file that could not
// be measured. A report without areas is done.
bool SizesReport::allDone() const {
  return std::all_of(areas.begin(), areas.end(),
                     [](const AreaSizes& a) { return a.refused.empty() && a.notMeasured.empty(); });
}

// After a dry run this tells whether a size would change, as changed is filled either way.
bool SizesReport::anyChange() const {
  return std::any_of(areas.begin(), areas.end(), [](const AreaSizes& a) { return !a.changed.empty(); });
}

SizesReport refreshSizes(data::Board& board, const std::vector<data::AreaNumber>& areas, bool dryRun,
                         const std::function<void(const SizesProgress&)>& progress) {
  SizesReport report;
  for (const data::AreaNumber area : areas) {
    AreaSizes sizes;
    sizes.index = area.index();
    sizes.title = board.areaTitle(area);
    // The areas finished so far, this one not among them: 0 during the first, 2 during the last of
    // three.
    const unsigned done = static_cast<unsigned>(report.areas.size());
    bool unread = false;
    // The callback fills sizes and unread by reference while the update runs, so the entry count
    // and the move into the report have to wait until it returns.
    sizes.summary = board::updateAreaSizes(
        board, area,
        [&](const board::SizeProgress& p) {
          if (progress)
            progress(SizesProgress{done, static_cast<unsigned>(areas.size()), sizes.title, p.done, p.total});
          // The three reasons share one field; should a call bring more than one, the later test
          // wins. Only the unread case also takes away the entry count.
          if (p.unreached) sizes.refused = cannotReachWords(board.areaDirectory(area), *p.unreached);
          if (!p.readOnlyWords.empty()) sizes.refused = p.readOnlyWords;
          if (!p.unreadWords.empty()) {
            sizes.refused = p.unreadWords;
            unread = true;
          }
          // A call without an update brings progress or a refusal, and has no entry to file.
          if (!p.update) return;
          switch (p.update->outcome) {
            case board::SizeOutcome::updated:
              // An update that stores the size already recorded is no change and is not listed.
              if (p.update->newSize != p.update->oldSize) sizes.changed.push_back(SizeChange{p.entry, *p.update});
              break;
            case board::SizeOutcome::notThere:
              sizes.notThere.push_back(SizeChange{p.entry, *p.update});
              break;
            // Whatever outcome is not named above lands here, so a new one shows up as a problem
            // and makes allDone false until it gets its own case.
            default:
              sizes.notMeasured.push_back(SizeChange{p.entry, *p.update});
              break;
          }
        },
        dryRun ? board::SizeWrites::measureOnly : board::SizeWrites::write);
    sizes.listEntries = entriesOfList(sizes.summary, unread);
    report.areas.push_back(std::move(sizes));
  }
  return report;
}

std::vector<Text> sizesReportLines(const SizesReport& report, bool dryRun) {
  std::vector<Text> lines;
  std::size_t entries = 0, changed = 0, notThere = 0, notMeasured = 0, refused = 0, leftOut = 0;
  for (const AreaSizes& a : report.areas) {
    // Refused areas count towards the total as well, and a list that cannot be read adds 0. With
    // one area of 10 entries and a refused one of 5, the summary says 15 entries in 2 areas, with
    // 5 entries not looked at.
    entries += a.listEntries.value_or(0);
    if (!a.refused.empty()) {
      ++refused;
      leftOut += a.listEntries.value_or(0);
      lines.push_back(a.title + ": refused, nothing done -- " + a.refused);
      continue;
    }
    changed += a.changed.size();
    notThere += a.notThere.size();
    notMeasured += a.notMeasured.size();
    // An area with nothing to tell gets no line, but its entries are already in the total.
    if (a.changed.empty() && a.notThere.empty() && a.notMeasured.empty()) continue;
    lines.push_back(a.title + ":");
    for (const SizeChange& c : a.changed)
      lines.push_back("  entry " + std::to_string(c.entry) + " '" + c.update.name +
                      "': " + std::to_string(c.update.oldSize) + " -> " + std::to_string(c.update.length) + " bytes");
    for (const SizeChange& c : a.notThere)
      lines.push_back("  entry " + std::to_string(c.entry) + " '" + c.update.name + "': not there, size kept");
    for (const SizeChange& c : a.notMeasured)
      lines.push_back("  entry " + std::to_string(c.entry) + ": " + board::describe(c.update));
  }
  // The words given to counted carry their own comma and blank, so the pieces join without
  // separators; the part about refused areas appears only when there are some.
  lines.push_back(counted(entries, "entry", "entries") + " in " + counted(report.areas.size(), "area", "areas") + ": " +
                  (dryRun ? counted(changed, "size would change, ", "sizes would change, ")
                          : counted(changed, "size changed, ", "sizes changed, ")) +
                  counted(notThere, "file not there, ", "files not there, ") + std::to_string(notMeasured) +
                  " not measured" +
                  (refused ? ", " + counted(refused, "area refused", "areas refused") + " (" +
                                 counted(leftOut, "entry", "entries") + " not looked at)"
                           : Text()) +
                  ".");
  return lines;
}

std::string sizesReportJson(const SizesReport& report, bool dryRun) {
  using Json = nlohmann::ordered_json;
  // Serves all three lists: the sizes go with changed entries, a problem in words with those not
  // measured, and a file not there has just its entry and name.
  auto changes = [](const std::vector<SizeChange>& list, bool withSizes) {
    Json out = Json::array();
    for (const SizeChange& c : list) {
      Json one = {{"entry", c.entry}, {"name", platform::cp437ToUtf8(c.update.name)}};
      if (withSizes) {
        one["recordedSize"] = c.update.oldSize;
        one["diskSize"] = c.update.length;
      } else if (c.update.outcome != board::SizeOutcome::notThere) {
        one["problem"] = platform::cp437ToUtf8(board::describe(c.update));
      }
      out.push_back(std::move(one));
    }
    return out;
  };
  Json areas = Json::array();
  for (const AreaSizes& a : report.areas) {
    // The summary covers this one area, so areasWithoutList is 0 exactly when its list was found.
    // "entries" is null when the list could not be read.
    areas.push_back({{"number", a.index},
                     {"title", platform::cp437ToUtf8(a.title)},
                     {"entries", a.listEntries ? Json(*a.listEntries) : Json(nullptr)},
                     {"listFound", a.summary.areasWithoutList == 0},
                     {"refused", a.refused.empty() ? Json(nullptr) : Json(platform::cp437ToUtf8(a.refused))},
                     {"changed", changes(a.changed, true)},
                     {"notThere", changes(a.notThere, false)},
                     {"notMeasured", changes(a.notMeasured, false)}});
  }
  Json all = {{"dryRun", dryRun}, {"allDone", report.allDone()}, {"areas", std::move(areas)}};
  return all.dump(2) + "\n";
}

}  // namespace kav::jobs
