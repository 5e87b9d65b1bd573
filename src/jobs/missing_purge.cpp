#include "jobs/missing_purge.h"
#include "jobs/report_words.h"

#include <algorithm>
#include <unordered_set>

#include "board/allow_index.h"
#include "board/list_rewrite.h"
#include "data/area_list.h"
#include "data/ext_file.h"
#include "data/open_list.h"
#include "platform/io_errors.h"

namespace kav::jobs {
namespace {

// The directory shows nothing although the list names files: most likely
// a drive or share that is not mounted.
bool looksUnmounted(const AreaScan& scan) { return scan.namesOnDisk == 0 && !scan.entries.empty(); }

// The descriptions a purge takes out of the .EXT file: every one whose
// name no entry that stays has -- those of the entries that go, and those
// no entry named before (orphans, as the check reports them: of a name the
// list's reachable entries do not hold).
struct DescriptionsGoing {
  std::unordered_set<Text> keys;  // of the descriptions that go
  std::unordered_set<Text> ofEntriesGoing;
  std::size_t withEntries = 0;  // descriptions of the entries that go
  std::size_t orphans = 0;
  bool any() const { return withEntries + orphans > 0; }
};

DescriptionsGoing descriptionsGoing(const AreaScan& scan, const std::unordered_set<Text>& staying) {
  DescriptionsGoing going;
  for (const ScannedDescription& d : scan.descriptions) {
    if (staying.count(d.key)) continue;
    going.keys.insert(d.key);
    if (scan.listed(d.key)) {
      going.ofEntriesGoing.insert(d.key);
      ++going.withEntries;
    } else {
      ++going.orphans;
    }
  }
  return going;
}

// Rewrites the .EXT file without the descriptions going.  The list is read
// once more first: a name the board's software listed meanwhile keeps its
// descriptions, and a name that had none going at the scan is not looked
// at.  False, with the reason, when the file is as it was.
bool purgeDescriptions(data::Board& board, const AreaScan& scan, const DescriptionsGoing& going, AreaPurge& purge,
                       Text& why) {
  const AreaScan now = scanArea(board, scan.which, ScanParts::listAndDescriptions);
  if (!now.listFound || !now.readProblems.empty()) {
    why =
        "the list cannot be read again: " + (now.readProblems.empty() ? Text("it is gone") : now.readProblems.front());
    return false;
  }
  std::size_t withEntries = 0, orphans = 0;
  data::ExtRewrite plan;
  plan.keep = [&](const data::ExtEntry& old) -> std::optional<data::ExtEntry> {
    const Text key = data::nameKey(old.name);
    if (!going.keys.count(key) || now.listed(key)) return old;
    ++(going.ofEntriesGoing.count(key) ? withEntries : orphans);
    return std::nullopt;
  };
  if (const platform::ReplaceResult rewritten = data::rewriteExtFile(board, scan.extPath, plan); !rewritten.replaced) {
    why = platform::failureWords(rewritten.failure);
    return false;
  }
  purge.descriptions = withEntries;
  purge.orphans = orphans;
  return true;
}

// Readings of the list a write by the board's software may make the purge
// start again.
constexpr int kAttempts = 3;

// The entries the scan numbered are the ones the list was read with: the
// removals go by those numbers, and the rewrite finds each entry by
// identity from them.
bool scanMatchesTheList(const AreaScan& scan, const data::OpenList& list) {
  const std::vector<data::FileRecord>& read = list.entriesAsRead();
  return std::all_of(scan.entries.begin(), scan.entries.end(), [&](const ScannedEntry& e) {
    return e.number >= 1 && e.number <= read.size() && read[e.number - 1] == e.record;
  });
}

AreaPurge purgeArea(data::Board& board, data::AreaNumber area, bool dryRun) {
  AreaPurge purge;
  purge.index = area.index();
  // The list is opened first, so that a change another program makes from
  // now on is noticed before the list is written over.  A dry run only
  // reads.
  data::OpenList list;
  bool listThere = false;
  IoFailure openFailure;
  AreaScan scan;
  for (int attempt = 1;; ++attempt) {
    if (!dryRun) {
      // A list that cannot be opened is this area's failure, not the run's.
      listThere = list.open(board, area);
      openFailure = list.openStatus() ? IoFailure{} : list.openStatus().failure();
    }
    scan = scanArea(board, area, ScanParts::everything);
    if (!listThere || scanMatchesTheList(scan, list)) break;
    // The board's software wrote the list between the two readings.
    list.close();
    if (attempt == kAttempts) {
      purge.title = scan.title;
      purge.outcome = PurgeOutcome::refused;
      purge.why = "the list changes while it is read; try again";
      return purge;
    }
  }
  purge.title = scan.title;
  auto done = [&](PurgeOutcome outcome, Text why = {}) {
    if (listThere) list.close();
    purge.outcome = outcome;
    if (!why.empty()) purge.why = std::move(why);
    return purge;
  };
  if (!scan.reach.reachable()) return done(PurgeOutcome::refused, scan.reach.why);
  if (!dryRun && !listThere && openFailure.code != dos::ok)
    return done(PurgeOutcome::failed, "the list cannot be opened: " + platform::failureWords(openFailure));
  if (!scan.listFound || (!dryRun && !listThere)) return done(PurgeOutcome::noList);
  if (!scan.readProblems.empty()) return done(PurgeOutcome::refused, scan.readProblems.front());
  if (looksUnmounted(scan))
    return done(PurgeOutcome::refused, scan.directory + " shows no files at all: is its drive mounted?");

  board::ListEdit edit;
  std::unordered_set<Text> staying;
  for (const ScannedEntry& entry : scan.entries) {
    if (scan.onDisk(entry)) {
      staying.insert(entry.key);
      continue;
    }
    edit.removals.push_back(entry.number);
    purge.entries.push_back(NamedEntry{entry.number, data::fieldText(entry.record.fileName)});
  }
  const DescriptionsGoing going = descriptionsGoing(scan, staying);
  if (edit.removals.empty() && !going.any()) return done(PurgeOutcome::nothingMissing);
  if (dryRun) {
    purge.descriptions = going.withEntries;
    purge.orphans = going.orphans;
    return done(PurgeOutcome::wouldPurge);
  }
  if (!edit.removals.empty()) {
    const board::RewriteResult result = board::rewriteOpenList(list, edit);
    if (!result.changedList()) {
      purge.entries.clear();
      return done(PurgeOutcome::failed, "the list " + scan.listPath + " stays as it was: " + board::describe(result));
    }
    // Their files are gone: the board may take an upload of those names again.
    if (const IoStatus kept = board::updateAllowIndex(board, {.removed = result.removed}); !kept)
      purge.indexKept =
          Text(board::kAllowIndexName) + " still holds their names: " + platform::failureWords(kept.failure());
  }
  if (listThere) list.close();
  listThere = false;
  Text why;
  if (going.any() && !purgeDescriptions(board, scan, going, purge, why)) {
    // Nothing else was to be done: the area is not purged.
    if (purge.entries.empty())
      return done(PurgeOutcome::failed, "the .EXT file " + scan.extPath + " stays as it was: " + why);
    purge.descriptionsKept = true;
    purge.why = "the descriptions stay in " + scan.extPath + ": " + why;
  }
  return done(PurgeOutcome::purged);
}

}  // namespace

bool PurgeReport::allDone() const {
  return std::none_of(areas.begin(), areas.end(), [](const AreaPurge& a) {
    return a.outcome == PurgeOutcome::refused || a.outcome == PurgeOutcome::failed || a.descriptionsKept ||
           !a.indexKept.empty();
  });
}

PurgeReport purgeMissing(data::Board& board, const std::vector<data::AreaNumber>& areas, bool dryRun,
                         const PurgeProgressFn& progress) {
  PurgeReport report;
  for (const data::AreaNumber area : areas) {
    if (progress)
      progress(PurgeProgress{static_cast<unsigned>(report.areas.size()), static_cast<unsigned>(areas.size()),
                             board.areaTitle(area)});
    report.areas.push_back(purgeArea(board, area, dryRun));
  }
  return report;
}

namespace {

// "2 entries, 1 description and 3 stray descriptions"; a count of 0 is
// left out, except the first two when `always`.
Text goneWords(std::size_t entries, std::size_t descriptions, std::size_t orphans, bool always) {
  std::vector<Text> parts;
  if (always || entries > 0) parts.push_back(counted(entries, "entry", "entries"));
  if (always || descriptions > 0) parts.push_back(counted(descriptions, "description", "descriptions"));
  if (orphans > 0) parts.push_back(counted(orphans, "stray description", "stray descriptions"));
  Text words;
  for (std::size_t i = 0; i < parts.size(); ++i)
    words += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return words;
}

}  // namespace

std::vector<Text> purgeReportLines(const PurgeReport& report, bool dryRun) {
  std::vector<Text> lines;
  std::size_t entries = 0, descriptions = 0, orphans = 0, refused = 0, failed = 0;
  for (const AreaPurge& a : report.areas) {
    entries += a.entries.size();
    descriptions += a.descriptions;
    orphans += a.orphans;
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
      case PurgeOutcome::wouldPurge:
        break;
      default:
        continue;
    }
    lines.push_back(a.title + ": " + goneWords(a.entries.size(), a.descriptions, a.orphans, false) +
                    (dryRun ? " would go" : " gone"));
    for (const NamedEntry& e : a.entries) lines.push_back("  entry " + std::to_string(e.number) + " '" + e.name + "'");
    if (a.descriptionsKept) lines.push_back("  " + a.why);
    if (!a.indexKept.empty()) lines.push_back("  " + a.indexKept);
  }
  Text summary = (dryRun ? "Dry run, nothing changed: " : "Purged: ") +
                 goneWords(entries, descriptions, orphans, true) + (dryRun ? " would go" : " gone") + " in " +
                 counted(report.areas.size(), "area", "areas");
  if (refused > 0) summary += ", " + counted(refused, "area refused", "areas refused");
  if (failed > 0) summary += ", " + counted(failed, "area failed", "areas failed");
  lines.push_back(summary + ". No file was erased.");
  return lines;
}

}  // namespace kav::jobs
