// The report of `kav dupes`, for the operator and in JSON.
#include <nlohmann/json.hpp>

#include "jobs/duplicate_search.h"
#include "jobs/report_words.h"

namespace kav::jobs {
namespace {

using Json = nlohmann::ordered_json;

// An index past the titles gathered falls back to the bare number, so with five titles area 7 is
// shown as "#7" and nothing is read out of range.
Text titleOf(const DupesReport& report, unsigned area) {
  return area < report.titles.size() ? report.titles[area] : "#" + std::to_string(area);
}

// Compares each entry with the first. A group without entries counts as the same size, and its
// entries[0] is then never touched, since the test runs once per entry.
bool sameRecordedSizes(const NameGroup& group) {
  return std::all_of(group.entries.begin(), group.entries.end(),
                     [&](const DupeEntry& e) { return e.recordedSize == group.entries[0].recordedSize; });
}

// These words are the values of "state" in the JSON, so changing one changes what readers of that
// output must match.
const char* cacheWord(DigestCache::Loaded loaded) {
  switch (loaded) {
    case DigestCache::Loaded::none:
      return "new";
    case DigestCache::Loaded::read:
      return "read";
    case DigestCache::Loaded::ignored:
      return "ignored";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

// The members come out in the order they are added here, as ordered_json keeps insertion order.
// `withName` is false where the enclosing group already gives the name. An area without a recorded
// name gets an empty "areaName".
Json entryJson(const DupesReport& report, const DupeEntry& e, bool withName) {
  const Text name = e.area < report.areaNames.size() ? report.areaNames[e.area] : Text();
  Json one = {{"area", e.area}, {"areaName", platform::cp437ToUtf8(name)}, {"entry", e.entry}};
  if (withName) one["fileName"] = platform::cp437ToUtf8(e.fileName);
  one["size"] = e.recordedSize;
  return one;
}

}  // namespace

std::vector<Text> dupesReportLines(const DupesReport& report) {
  std::vector<Text> lines;
  if (!report.byName.empty()) lines.push_back("Names listed in more than one area:");
  for (const NameGroup& g : report.byName) {
    lines.push_back("  " + g.name + (sameRecordedSizes(g) ? " (same size):" : " (sizes differ):"));
    // The recorded size is signed, so a negative one is raised to 0 before the cast, which would
    // otherwise turn -1 into an enormous count. The JSON report gives the number as recorded.
    for (const DupeEntry& e : g.entries)
      lines.push_back("    " + titleOf(report, e.area) + " entry " + std::to_string(e.entry) + ", " +
                      counted(static_cast<std::size_t>(std::max(e.recordedSize, 0)), "byte", "bytes"));
  }
  if (!report.byContent.empty()) lines.push_back("Files with the same content:");
  for (const ContentGroup& g : report.byContent) {
    lines.push_back("  " + counted(g.size, "byte", "bytes") + ", CRC-32 " + crc32Text(g.digest.crc32) + ", SHA-256 " +
                    sha256Text(g.digest.sha256) + ":");
    for (const ContentFile& f : g.files) {
      // Built up as " Uploads #0 entry 3 'NEW     .ZIP', ..." with the leading blank separating
      // the first entry from the colon after the path.
      Text listed;
      for (const DupeEntry& e : f.entries)
        listed += (listed.empty() ? " " : ", ") + titleOf(report, e.area) + " entry " + std::to_string(e.entry) + " '" +
                  e.fileName + "'";
      lines.push_back("    " + f.path + ":" + listed);
    }
  }
  if (!report.problems.empty()) lines.push_back("Not looked at:");
  for (const Text& problem : report.problems) lines.push_back("  " + problem);
  if (report.cache == DigestCache::Loaded::ignored)
    lines.push_back("The cache " + platform::utf8ToCp437(report.cachePath) +
                    " was damaged or not this board's: it was not used, and is written anew.");
  // The read and cached counts need not add up to the compared count: with 10 files compared, 6
  // from the cache and one of the other 4 unreadable, the line says 3 read and 6 from the cache.
  // The unreadable one is listed among the problems above.
  Text summary = "Looked at " + counted(report.areas, "area", "areas") + ", " +
                 counted(report.entries, "entry", "entries") + ", " + counted(report.files, "file", "files") + " (" +
                 std::to_string(report.filesCompared) + " of a size in common: " + std::to_string(report.filesRead) +
                 " read, " + std::to_string(report.filesFromCache) + " from the cache)";
  if (!report.foundSomething()) {
    summary += ": no duplicates.";
  } else {
    summary += ": " + counted(report.byName.size(), "name in several areas", "names in several areas") + ", " +
               counted(report.byContent.size(), "content in several files", "contents in several files") + ".";
  }
  lines.push_back(summary);
  return lines;
}

std::string dupesReportJson(const DupesReport& report) {
  // Made an array explicitly, here and for the lists below, because a default Json is null and a
  // report without duplicates must give [] instead.
  Json byName = Json::array();
  for (const NameGroup& g : report.byName) {
    Json entries = Json::array();
    for (const DupeEntry& e : g.entries) entries.push_back(entryJson(report, e, false));
    byName.push_back({{"fileName", platform::cp437ToUtf8(g.name)},
                      {"sameSizes", sameRecordedSizes(g)},
                      {"entries", std::move(entries)}});
  }
  Json byContent = Json::array();
  for (const ContentGroup& g : report.byContent) {
    Json files = Json::array();
    for (const ContentFile& f : g.files) {
      Json entries = Json::array();
      for (const DupeEntry& e : f.entries) entries.push_back(entryJson(report, e, true));
      // The names and paths held as CP437 are converted before they enter the JSON, since dump()
      // throws on a string that is not valid UTF-8.
      files.push_back({{"path", platform::cp437ToUtf8(f.path)}, {"entries", std::move(entries)}});
    }
    byContent.push_back({{"size", g.size},
                         {"crc32", crc32Text(g.digest.crc32)},
                         {"sha256", sha256Text(g.digest.sha256)},
                         {"files", std::move(files)}});
  }
  Json problems = Json::array();
  for (const Text& problem : report.problems) problems.push_back(platform::cp437ToUtf8(problem));
  // A missing cache path or cache problem is written as null, which a reader can tell from an
  // empty string.
  Json all = {
      {"foundSomething", report.foundSomething()},
      {"allDone", report.allDone()},
      {"byName", std::move(byName)},
      {"byContent", std::move(byContent)},
      {"problems", std::move(problems)},
      {"areas", report.areas},
      {"entries", report.entries},
      {"files", report.files},
      {"filesCompared", report.filesCompared},
      {"filesRead", report.filesRead},
      {"filesFromCache", report.filesFromCache},
      {"bytesRead", report.bytesRead},
      {"cache",
       {{"path", report.cachePath.empty() ? Json(nullptr) : Json(report.cachePath)},
        {"state", cacheWord(report.cache)},
        {"problem", report.cacheProblem.empty() ? Json(nullptr) : Json(platform::cp437ToUtf8(report.cacheProblem))}}},
  };
  return all.dump(2) + "\n";
}

}  // namespace kav::jobs
