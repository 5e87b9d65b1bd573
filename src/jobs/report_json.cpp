/*
 * Turns a finished check or purge report into indented JSON text, an object with its overall
 * verdict and an array of areas. The reports hold their text in CP437, and it goes through
 * cp437ToUtf8 on the way in, because the JSON library's dump throws on bytes that are not valid
 * UTF-8. Small helpers build the parts that recur, and ordered_json keeps the keys in the order
 * they are written here.
 */
#include "jobs/report_json.h"

#include <nlohmann/json.hpp>

namespace kav::jobs {
namespace {

using Json = nlohmann::ordered_json;

// Starts from an explicit array, so that no entries give [] where a default Json would come out as
// null.
Json entriesJson(const std::vector<NamedEntry>& entries) {
  Json list = Json::array();
  for (const NamedEntry& e : entries)
    list.push_back({{"entry", e.number}, {"fileName", platform::cp437ToUtf8(e.name)}});
  return list;
}

// As with the entries, an empty list is [] and not null.
Json namesJson(const std::vector<Text>& names) {
  Json list = Json::array();
  for (const Text& name : names) list.push_back(platform::cp437ToUtf8(name));
  return list;
}

// These words are part of the output that other programs read, so they are spelled out apart from
// the enumerator names: renaming an enumerator must not change them. Without a default case a
// compiler can warn when a new kind has no word; the empty string after the switch is for a value
// outside the enumeration.
const char* reachWord(ReachKind kind) {
  switch (kind) {
    case ReachKind::reachable:
      return "reachable";
    case ReachKind::noDirectory:
      return "noDirectory";
    case ReachKind::driveUnmapped:
      return "driveUnmapped";
    case ReachKind::directoryMissing:
      return "directoryMissing";
    case ReachKind::notADirectory:
      return "notADirectory";
    case ReachKind::unreadable:
      return "unreadable";
  }
  return "";
}

// Works like reachWord: a new outcome needs its own case here, or it is reported as an empty
// string.
const char* outcomeWord(PurgeOutcome outcome) {
  switch (outcome) {
    case PurgeOutcome::purged:
      return "purged";
    case PurgeOutcome::wouldPurge:
      return "wouldPurge";
    case PurgeOutcome::nothingMissing:
      return "nothingMissing";
    case PurgeOutcome::noList:
      return "noList";
    case PurgeOutcome::refused:
      return "refused";
    case PurgeOutcome::failed:
      return "failed";
  }
  return "";
}

// Empty text means there is nothing to tell, and null says so more plainly than "" would.
Json orNull(const Text& text) { return text.empty() ? Json(nullptr) : Json(platform::cp437ToUtf8(text)); }

// Builds the value of "archives" for checkReportJson. The inner array is filled first and then
// moved into its area's object, so it must not be used after that push_back.
Json archiveCheckJson(const ArchiveCheckReport& report) {
  Json areas = Json::array();
  for (const AreaArchives& a : report.areas) {
    Json archives = Json::array();
    for (const ArchiveFinding& f : a.found) {
      const launch::ArchiveTest& t = f.test;
      // "damaged" is the test's own verdict, while "damage", "untested" and "readFailure" carry
      // words, or null where there are none. readFailure is optional and is looked into only when
      // it is set.
      archives.push_back({{"number", f.entry},
                          {"fileName", platform::cp437ToUtf8(f.fileName)},
                          {"diskName", platform::cp437ToUtf8(f.diskName)},
                          {"size", f.size},
                          {"damaged", t.damaged()},
                          {"damage", orNull(t.damage)},
                          {"encrypted", t.encrypted},
                          {"empty", t.empty},
                          {"escaping", namesJson(t.escaping)},
                          {"untested", orNull(t.untested)},
                          {"unpacked", t.unpacked},
                          {"readFailure", t.readFailure ? orNull(failureWords(*t.readFailure)) : Json(nullptr)}});
    }
    areas.push_back({{"number", a.index},
                     {"name", platform::cp437ToUtf8(a.name)},
                     {"directory", platform::cp437ToUtf8(a.directory)},
                     {"tested", a.tested},
                     {"bytes", a.bytes},
                     {"readProblems", namesJson(a.readProblems)},
                     {"archives", std::move(archives)}});
  }
  // The totals come from the report's own methods and not from counting the arrays built above.
  return {{"tested", report.tested()},
          {"foundSomething", report.foundSomething()},
          {"allRead", report.allRead()},
          {"areas", std::move(areas)}};
}

}  // namespace

std::string checkReportJson(const CheckReport& report, const ArchiveCheckReport* archives) {
  Json areas = Json::array();
  for (const AreaFindings& a : report.areas) {
    // The brace list becomes a JSON object because each element is a pair that begins with a
    // string. "reachProblem" depends on the reach itself, not on whether why is empty: a reachable
    // directory gives null.
    areas.push_back({{"number", a.index},
                     {"title", platform::cp437ToUtf8(a.title)},
                     {"directory", platform::cp437ToUtf8(a.directory)},
                     {"reach", reachWord(a.reach.kind)},
                     {"reachProblem", a.reach.reachable() ? Json(nullptr) : Json(platform::cp437ToUtf8(a.reach.why))},
                     {"listFound", a.listFound},
                     {"entries", a.entries},
                     {"headerCount", a.headerCount},
                     {"recordsAfterHeader", a.recordsAfterHeader},
                     {"missing", entriesJson(a.missing)},
                     {"strays", namesJson(a.strays)},
                     {"orphanDescriptions", namesJson(a.orphanDescriptions)},
                     {"flagWithoutDescription", entriesJson(a.flagWithoutDescription)},
                     {"descriptionWithoutFlag", entriesJson(a.descriptionWithoutFlag)},
                     {"readProblems", namesJson(a.readProblems)},
                     {"foundSomething", a.foundSomething()}});
  }
  Json duplicates = Json::array();
  for (const Duplicate& d : report.duplicates) {
    Json places = Json::array();
    // "area" is the area's record index and "entry" the number within that area's list, so the two
    // are needed together to find an entry.
    for (const DuplicatePlace& p : d.places)
      places.push_back({{"area", p.index}, {"entry", p.number}, {"size", p.size}});
    duplicates.push_back(
        {{"name", platform::cp437ToUtf8(d.key)}, {"sameSizes", d.sameSizes()}, {"places", std::move(places)}});
  }
  Json all = {
      {"foundSomething", report.foundSomething()}, {"areas", std::move(areas)}, {"duplicates", std::move(duplicates)}};
  // Without an archive test the key is left out altogether, so a reader can tell "not asked for"
  // from a test that found nothing. Added last, it stands after "duplicates".
  if (archives != nullptr) all["archives"] = archiveCheckJson(*archives);
  return all.dump(2) + "\n";
}

// dryRun is only passed on to the reader; the outcomes and counts were settled when the purge ran,
// and in a dry run they tell what would go.
std::string purgeReportJson(const PurgeReport& report, bool dryRun) {
  Json areas = Json::array();
  for (const AreaPurge& a : report.areas) {
    // "orphanDescriptions" is a count here, while the check's report has an array of names under
    // the same key. "why" may be filled for a purged area too, when its descriptions were kept.
    areas.push_back({{"number", a.index},
                     {"title", platform::cp437ToUtf8(a.title)},
                     {"outcome", outcomeWord(a.outcome)},
                     {"why", a.why.empty() ? Json(nullptr) : Json(platform::cp437ToUtf8(a.why))},
                     {"entries", entriesJson(a.entries)},
                     {"descriptions", a.descriptions},
                     {"orphanDescriptions", a.orphans},
                     {"descriptionsKept", a.descriptionsKept},
                     {"indexKept", a.indexKept.empty() ? Json(nullptr) : Json(platform::cp437ToUtf8(a.indexKept))}});
  }
  Json all = {{"dryRun", dryRun}, {"allDone", report.allDone()}, {"areas", std::move(areas)}};
  return all.dump(2) + "\n";
}

}  // namespace kav::jobs
