/*
 * Turns what the area scans read into findings, and the findings into lines for the operator.
 * checkBoard scans the areas one after the other into a single AreaScan, lets findingsOf compare
 * that area's list, descriptions and directory, and gathers the keys of the entries for the search
 * for names listed in several areas. That search runs after the last area, when the gathered names
 * are complete. checkReportLines works from the finished CheckReport alone and reads nothing from
 * the board.
 */
#include "jobs/board_check.h"
#include "data/board_kind.h"
#include "jobs/report_words.h"

#include <algorithm>
#include <unordered_map>

#include "data/file_record.h"

namespace kav::jobs {
namespace {

// Keeps the name as the record spells it, not the key it is matched by, so the operator sees what
// stands in the list.
NamedEntry named(const ScannedEntry& entry) { return NamedEntry{entry.number, data::fieldText(entry.record.fileName)}; }

Text quoted(const Text& text) { return "'" + text + "'"; }

Text entryWords(const NamedEntry& entry) { return "entry " + std::to_string(entry.number) + " " + quoted(entry.name); }

// "missing file" -> "missing files", "name in several areas" -> "names in several areas".
Text pluralOf(const char* one) {
  Text words = one;
  // In 'name in several areas' the blank is found at 4, so the 's' goes after 'name'; 'missing
  // file' has no ' in ' and takes its 's' at the end.
  const std::size_t space = words.find(" in ");
  if (space != Text::npos) return words.substr(0, space) + "s" + words.substr(space);
  return words + "s";
}

}  // namespace

bool AreaFindings::foundSomething() const {
  // readFailed is not asked here: a failed read shows through its words in readProblems. An area
  // without a list file can still be in order, as countDiffers needs listFound.
  return !reach.reachable() || !missing.empty() || !strays.empty() || countDiffers() || !orphanDescriptions.empty() ||
         !flagWithoutDescription.empty() || !descriptionWithoutFlag.empty() || !readProblems.empty();
}

bool CheckReport::foundSomething() const {
  // A name in two areas belongs to neither area's findings, so the duplicates are asked
  // separately.
  return !duplicates.empty() ||
         std::any_of(areas.begin(), areas.end(), [](const AreaFindings& a) { return a.foundSomething(); });
}

bool CheckReport::allRead() const {
  // True for a report without areas.
  return std::none_of(areas.begin(), areas.end(), [](const AreaFindings& a) { return a.readFailed; });
}

// Works on the scan alone, so `directory` is the scan's own form until checkBoard replaces it.
AreaFindings findingsOf(const AreaScan& scan, std::uint16_t descriptionFlag) {
  AreaFindings f;
  f.index = scan.which.index();
  f.title = scan.title;
  f.directory = scan.directory;
  f.reach = scan.reach;
  f.listFound = scan.listFound;
  f.entries = static_cast<std::uint32_t>(scan.entries.size());
  f.headerCount = scan.headerCount;
  f.recordsAfterHeader = scan.recordsAfterHeader;
  f.strays = scan.strays;
  f.readProblems = scan.readProblems;
  f.readFailed = scan.readFailed;
  // Entries are judged one by one: two entries of the same missing name give two findings.
  for (const ScannedEntry& entry : scan.entries) {
    // Without the reach test, an area whose directory cannot be reached would report its whole
    // list as missing.
    if (scan.reach.reachable() && !scan.onDisk(entry)) f.missing.push_back(named(entry));
    // With a flag of 0x0800, a mask of 0x0801 counts as marked and 0x0001 does not; the other bits
    // play no part.
    const bool flagged = (entry.record.mask & descriptionFlag) != 0;
    const bool described = scan.descriptionOf(entry.key) != nullptr;
    if (flagged && !described) f.flagWithoutDescription.push_back(named(entry));
    if (!flagged && described) f.descriptionWithoutFlag.push_back(named(entry));
  }
  // The other direction: descriptions are matched to entries by key but reported by their name
  // field. Two descriptions of one unlisted name are both reported.
  for (const ScannedDescription& d : scan.descriptions)
    if (!scan.listed(d.key)) f.orphanDescriptions.push_back(d.nameField);
  return f;
}

CheckReport checkBoard(data::Board& board, const std::vector<data::AreaNumber>& areas,
                       const CheckProgressFn& progress) {
  CheckReport report;
  NamesListed names;
  unsigned done = 0;
  // One scan for the whole run, so its memory is reused; whatever is needed of an area must be
  // taken out before the next scanArea.
  AreaScan scan;
  const std::uint16_t descriptionFlag = board.kind().descriptionFlag;
  for (const data::AreaNumber area : areas) {
    scanArea(board, area, ScanParts::everything, scan);
    // Called after the scan because the title comes from it. For three areas `done` is 0, 1 and 2;
    // no call follows the last one.
    if (progress) progress(CheckProgress{done, static_cast<unsigned>(areas.size()), scan.title});
    AreaFindings findings = findingsOf(scan, descriptionFlag);
    // Must come after findingsOf, which has put the scan's directory there, and before the
    // findings are moved into the report.
    findings.directory = board.shownAreaDirectory(area);
    report.areas.push_back(std::move(findings));
    // The index stored with a name is the one checkReportLines looks titles up by, so it must stay
    // equal to AreaFindings::index.
    for (const ScannedEntry& entry : scan.entries)
      names.add(entry.key, DuplicatePlace{area.index(), entry.number, entry.record.size});
    ++done;
  }
  report.duplicates = names.inSeveralAreas();
  return report;
}

std::vector<Text> checkReportLines(const CheckReport& report) {
  std::vector<Text> lines;
  std::size_t entries = 0, missing = 0, strays = 0, orphans = 0, flags = 0, unreachable = 0, counts = 0;
  std::unordered_map<unsigned, Text> titles;
  for (const AreaFindings& a : report.areas) {
    // Titles and totals are taken before areas in order are skipped: such an area may still hold a
    // duplicate name, and its entries belong in the 'Checked' line.
    titles[a.index] = a.title;
    entries += a.entries;
    missing += a.missing.size();
    strays += a.strays.size();
    orphans += a.orphanDescriptions.size();
    // Both kinds of disagreement about the mark share one figure in the summary, though they have
    // separate lines above.
    flags += a.flagWithoutDescription.size() + a.descriptionWithoutFlag.size();
    if (!a.reach.reachable()) ++unreachable;
    if (a.countDiffers()) ++counts;
    if (!a.foundSomething()) continue;
    lines.push_back(a.title + " -- " + (a.directory.empty() ? Text("no directory") : a.directory));
    if (!a.reach.reachable()) lines.push_back("  " + a.reach.why);
    for (const Text& problem : a.readProblems) lines.push_back("  " + problem);
    if (a.countDiffers())
      lines.push_back("  the header counts " + counted(a.headerCount, "entry", "entries") + ", the list holds " +
                      counted(a.recordsAfterHeader, "record", "records"));
    for (const NamedEntry& e : a.missing) lines.push_back("  " + entryWords(e) + ": no file on disk");
    for (const Text& name : a.strays) lines.push_back("  file " + quoted(name) + ": no entry names it");
    for (const Text& name : a.orphanDescriptions)
      lines.push_back("  description of " + quoted(name) + " in the .EXT file: no entry names it");
    for (const NamedEntry& e : a.flagWithoutDescription)
      lines.push_back("  " + entryWords(e) + ": marked as described, but has no description");
    for (const NamedEntry& e : a.descriptionWithoutFlag)
      lines.push_back("  " + entryWords(e) + ": has a description, but is not marked as described");
  }
  if (!report.duplicates.empty()) {
    lines.push_back("Names listed in more than one area:");
    for (const Duplicate& d : report.duplicates) {
      lines.push_back("  " + d.key + (d.sameSizes() ? " (same size):" : " (sizes differ):"));
      for (const DuplicatePlace& p : d.places)
        lines.push_back("    " + titles[p.index] + " entry " + std::to_string(p.number) + ", " +
                        counted(static_cast<std::size_t>(p.size), "byte", "bytes"));
    }
  }
  lines.push_back("Checked " + counted(report.areas.size(), "area", "areas") + ", " +
                  counted(entries, "entry", "entries") + (report.foundSomething() ? "." : ": all in order."));
  // From here on `counted` is this table and hides the function of that name, so calls to the
  // function have to stay above.
  const std::pair<std::size_t, const char*> counted[] = {{missing, "missing file"},
                                                         {strays, "stray file"},
                                                         {orphans, "stray description"},
                                                         {flags, "wrong description mark"},
                                                         {counts, "wrong header count"},
                                                         {unreachable, "unreachable area"},
                                                         {report.duplicates.size(), "name in several areas"}};
  Text summary;
  for (const auto& [count, what] : counted) {
    // Kinds with nothing found are left out: 2 missing files and 1 stray description give 'Found:
    // 2 missing files, 1 stray description.'
    if (count == 0) continue;
    Text words = std::to_string(count) + " " + what;
    if (count != 1) words = std::to_string(count) + " " + pluralOf(what);
    summary += (summary.empty() ? "Found: " : ", ") + words;
  }
  // Reached with findings too when they are read problems alone: these have no row in the table,
  // so the 'Checked' line is then the last.
  if (summary.empty()) return lines;
  summary += ".";
  lines.push_back(summary);
  return lines;
}

}  // namespace kav::jobs
