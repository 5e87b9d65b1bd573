/*
 * Takes the entries whose file the scan did not find out of each asked area's list, then their
 * descriptions out of the .EXT file, and words the result as report lines. For each area purgeArea
 * opens the list, scans, checks that both readings agree, sorts the names into kept and dropped,
 * rewrites the list and only then calls purgeDescriptions. The open list is state shared with the
 * data and board code, so each return from purgeArea leaves it closed. A dry run makes the same
 * decisions without opening the list or writing.
 */
#include "jobs/missing_purge.h"
#include "jobs/report_words.h"

#include <algorithm>
#include <unordered_set>

#include "board/list_rewrite.h"
#include "data/area_list.h"
#include "data/ext_file.h"
#include "data/file_list.h"
#include "platform/io_errors.h"

namespace kav::jobs {
namespace {

// The directory shows nothing although the list names files: most likely
// a drive or share that is not mounted.
bool looksUnmounted(const AreaScan& scan) { return scan.namesOnDisk == 0 && !scan.entries.empty(); }

// Goes by the names the purge dropped, so a description that no entry named even before is not
// touched. Each description counts by itself: two of the same dropped name make two. With none to
// go, the file is not rewritten at all.
void purgeDescriptions(const AreaScan& scan, const std::unordered_set<Text>& dropped, AreaPurge& purge, bool dryRun) {
  std::size_t going = 0;
  for (const ScannedDescription& d : scan.descriptions) going += dropped.count(d.key);
  if (going == 0) return;
  if (dryRun) {
    purge.descriptions = going;
    return;
  }
  data::ExtRewrite plan;
  plan.keep = [&](const data::ExtEntry& old) -> std::optional<data::ExtEntry> {
    if (dropped.count(data::nameKey(old.name))) return std::nullopt;
    return old;
  };
  platform::FailureCatch told(platform::OlderFailure::takenToo);  // in the report
  if (data::rewriteExtFile(scan.extPath, plan)) {
    purge.descriptions = going;
  } else {
    // The list is already rewritten at this point, so the outcome stays purged. This flag alone
    // makes allDone() false for the area.
    purge.descriptionsKept = true;
    purge.why = "the descriptions stay in the .EXT file: " + platform::failureWords(told.failure());
  }
  told.take();
}

// Readings of the list a write by the board's software may make the purge
// start again.
constexpr int kAttempts = 3;

// The entries the scan numbered are the ones the current list was read
// with: the removals go by those numbers, and the rewrite finds each entry
// by identity from them.
bool scanMatchesTheList(const AreaScan& scan) {
  const std::vector<data::FileRecord>& read = data::entriesAsRead();
  // Entry numbers start at 1 and the vector at 0, so entry 3 is compared with read[2]. The range
  // test must come first, as the two readings may differ in length.
  return std::all_of(scan.entries.begin(), scan.entries.end(), [&](const ScannedEntry& e) {
    return e.number >= 1 && e.number <= read.size() && read[e.number - 1] == e.record;
  });
}

AreaPurge purgeArea(unsigned index, bool dryRun) {
  AreaPurge purge;
  purge.index = index;
  // The list is made the current one first, so that a change another
  // program makes from now on is noticed before the list is written over.
  // A dry run only reads.
  bool listThere = false;
  AreaScan scan;
  for (int attempt = 1;; ++attempt) {
    listThere = !dryRun && data::openFileList(data::AreaNumber::fromIndex(index));
    scan = scanArea(data::AreaNumber::fromIndex(index), ScanParts::everything);
    // Without an open list, as in a dry run, there is nothing to compare, and the first scan is
    // taken as it is.
    if (!listThere || scanMatchesTheList(scan)) break;
    // The board's software wrote the list between the two readings.
    data::closeFileList();
    // The first two mismatches lead to another reading, the third gives up. The list is closed
    // just above, so this return has nothing left to close.
    if (attempt == kAttempts) {
      purge.title = scan.title;
      purge.outcome = PurgeOutcome::refused;
      purge.why = "the list changes while it is read; try again";
      return purge;
    }
  }
  purge.title = scan.title;
  // The way out for every result short of a purge: closes the list if it was opened and hands back
  // the area's record.
  auto done = [&](PurgeOutcome outcome, Text why = {}) {
    if (listThere) data::closeFileList();
    purge.outcome = outcome;
    if (!why.empty()) purge.why = std::move(why);
    return purge;
  };
  // The order of these tests matters: in a directory that cannot be reached every file would seem
  // missing, so that is ruled out before any entry is judged.
  if (!scan.reach.reachable()) return done(PurgeOutcome::refused, scan.reach.why);
  // A dry run never opens the list, so there only the scan tells whether it exists.
  if (!scan.listFound || (!dryRun && !listThere)) return done(PurgeOutcome::noList);
  if (!scan.readProblems.empty()) return done(PurgeOutcome::refused, scan.readProblems.front());
  if (looksUnmounted(scan))
    return done(PurgeOutcome::refused, scan.directory + " shows no files at all: is its drive mounted?");

  board::ListEdit edit;
  std::unordered_set<Text> kept, dropped;
  for (const ScannedEntry& entry : scan.entries) {
    if (scan.onDisk(entry)) {
      kept.insert(entry.key);
      continue;
    }
    edit.removals.push_back(entry.number);
    purge.entries.push_back(NamedEntry{entry.number, data::fieldText(entry.record.fileName)});
    dropped.insert(entry.key);
  }
  if (edit.removals.empty()) return done(PurgeOutcome::nothingMissing);
  // A name in both sets counts as kept. If entries 4 and 9 share a key and only the file of 4 is
  // missing, the description must stay for entry 9.
  for (const Text& key : kept) dropped.erase(key);
  if (!dryRun) {
    platform::FailureCatch told(platform::OlderFailure::takenToo);  // in the report
    const board::RewriteResult result = board::rewriteCurrentList(edit);
    told.take();
    // The entries were noted as going before the rewrite; as none went, they are cleared, or the
    // report would count them.
    if (!result.changedList()) {
      purge.entries.clear();
      return done(PurgeOutcome::failed, "the list stays as it was: " + board::describe(result));
    }
  }
  // From here on done() must not be used, as it would close the list a second time.
  if (listThere) data::closeFileList();
  purgeDescriptions(scan, dropped, purge, dryRun);
  purge.outcome = dryRun ? PurgeOutcome::wouldPurge : PurgeOutcome::purged;
  return purge;
}

}  // namespace

// Areas with nothing missing or without a list count as done, and so does a report without areas.
bool PurgeReport::allDone() const {
  return std::none_of(areas.begin(), areas.end(), [](const AreaPurge& a) {
    return a.outcome == PurgeOutcome::refused || a.outcome == PurgeOutcome::failed || a.descriptionsKept;
  });
}

PurgeReport purgeMissing(const std::vector<unsigned>& areas, bool dryRun, const PurgeProgressFn& progress) {
  PurgeReport report;
  for (unsigned index : areas) {
    if (progress) progress(PurgeProgress{static_cast<unsigned>(report.areas.size()), static_cast<unsigned>(areas.size()),
                                         data::areaTitle(index)});
    report.areas.push_back(purgeArea(index, dryRun));
  }
  return report;
}

std::vector<Text> purgeReportLines(const PurgeReport& report, bool dryRun) {
  std::vector<Text> lines;
  std::size_t entries = 0, descriptions = 0, refused = 0, failed = 0;
  for (const AreaPurge& a : report.areas) {
    entries += a.entries.size();
    descriptions += a.descriptions;
    // Here continue goes on to the next area, while break leads to the heading below. Areas with
    // nothing missing or no list get no line of their own.
    switch (a.outcome) {
      case PurgeOutcome::refused:
        ++refused;
        lines.push_back(a.title + ": refused, nothing done -- " + a.why);
        continue;
      case PurgeOutcome::failed:
        ++failed;
        lines.push_back(a.title + ": not purged -- " + a.why);
        continue;
      case PurgeOutcome::purged:
      case PurgeOutcome::wouldPurge: break;
      default: continue;
    }
    Text heading = a.title + ": " + counted(a.entries.size(), "entry", "entries");
    if (a.descriptions > 0) heading += " and " + counted(a.descriptions, "description", "descriptions");
    lines.push_back(heading + (dryRun ? " would go" : " gone"));
    for (const NamedEntry& e : a.entries) lines.push_back("  entry " + std::to_string(e.number) + " '" + e.name + "'");
    if (a.descriptionsKept) lines.push_back("  " + a.why);
  }
  // The area count takes in all areas asked for, even refused ones: "Purged: 3 entries and 1
  // description gone in 2 areas, 1 area refused. No file was erased."
  Text summary = (dryRun ? "Dry run, nothing changed: " : "Purged: ") + counted(entries, "entry", "entries") + " and " +
                 counted(descriptions, "description", "descriptions") + (dryRun ? " would go" : " gone") + " in " +
                 counted(report.areas.size(), "area", "areas");
  if (refused > 0) summary += ", " + counted(refused, "area refused", "areas refused");
  if (failed > 0) summary += ", " + counted(failed, "area failed", "areas failed");
  lines.push_back(summary + ". No file was erased.");
  return lines;
}

}  // namespace kav::jobs
