/*
 * Builds the JSON form of an import's result from the finished report, which it only reads. Small
 * arrays for the new entries, the skipped files and the warnings are built first, then set into
 * one outer object that is written out in a single call. The report's own texts are CP437 and pass
 * through a conversion to UTF-8 on their way in, while statuses and reasons go out as fixed words
 * from two switch functions.
 */
#include "import/import_report_json.h"

#include <nlohmann/json.hpp>

namespace kav::importjob {
namespace {

// Fixed-width record fields are reduced to their text first and converted second, so the
// conversion sees no padding behind a NUL. The size is a template parameter so that fields of
// different widths share this one helper.
template <std::size_t N>
std::string fieldUtf8(const data::TextField<N>& field) {
  return platform::cp437ToUtf8(data::fieldText(field));
}

}  // namespace

// Scripts compare these words, so changing one changes the output format. The switch has no
// default, which lets a compiler that warns about unhandled enumerators point here when a status
// is added.
const char* statusName(ImportStatus status) {
  switch (status) {
    case ImportStatus::done:
      return "done";
    case ImportStatus::dryRun:
      return "dryRun";
    case ImportStatus::nothingNew:
      return "nothingNew";
    case ImportStatus::noSuchArea:
      return "noSuchArea";
    case ImportStatus::noDirectory:
      return "noDirectory";
    case ImportStatus::listUnreadable:
      return "listUnreadable";
    case ImportStatus::fileUnreadable:
      return "fileUnreadable";
    case ImportStatus::extNotWritten:
      return "extNotWritten";
    case ImportStatus::listNotWritten:
      return "listNotWritten";
    case ImportStatus::notRenamed:
      return "notRenamed";
  }
  // Reached only by a value that no case above names; the caller then writes an empty string.
  return "";
}

// The fixed word stands beside the free text "why" in the report, so a script can branch on the
// reason without parsing a sentence. A new reason needs a case here, or it goes out as "".
const char* reasonName(SkipReason reason) {
  switch (reason) {
    case SkipReason::noShortName:
      return "noShortName";
    case SkipReason::alreadyListed:
      return "alreadyListed";
    case SkipReason::listedElsewhere:
      return "listedElsewhere";
    case SkipReason::sameNameTwice:
      return "sameNameTwice";
    case SkipReason::notThere:
      return "notThere";
    case SkipReason::notAFile:
      return "notAFile";
    case SkipReason::tooLarge:
      return "tooLarge";
    case SkipReason::areaFull:
      return "areaFull";
    case SkipReason::badArchive:
      return "badArchive";
  }
  return "";
}

std::string importReportJson(const ImportReport& report, int indent) {
  using nlohmann::json;
  // Made an array explicitly because a default json value is null: an import without new files
  // must give [] here, not null.
  json imported = json::array();
  for (const ImportedFile& f : report.imported) {
    const data::FileRecord& e = f.record;
    json notes = json::array();
    for (const Text& n : f.notes) notes.push_back(platform::cp437ToUtf8(n));
    json archiveProblems = json::array();
    for (const Text& p : f.archiveProblems) archiveProblems.push_back(platform::cp437ToUtf8(p));
    // A braced list whose elements are all pairs starting with a string becomes a JSON object.
    // "source" names the description list's own file when the text came from it and the report has
    // one; otherwise it is the general word for the source, so an empty optional is never
    // dereferenced.
    imported.push_back({{"file", platform::cp437ToUtf8(f.diskName)},
                        {"renamedTo", platform::cp437ToUtf8(f.renamedTo)},
                        {"name", fieldUtf8(e.fileName)},
                        {"description", fieldUtf8(e.description)},
                        {"extended", platform::cp437ToUtf8(f.extended)},
                        {"source", f.source == DescriptionSource::listFile && report.descriptionList
                                       ? platform::cp437ToUtf8(report.descriptionList->file)
                                       : std::string(sourceName(f.source))},
                        {"date", fieldUtf8(e.date)},
                        {"dateSeconds", e.dateSeconds},
                        {"uploader", fieldUtf8(e.upBy)},
                        {"fileType", e.fileType},
                        {"downloads", e.downloads},
                        {"ownerSystem", e.ownerSystem},
                        {"ownerUser", e.ownerUser},
                        {"mask", e.mask},
                        {"size", e.size},
                        {"notes", notes},
                        {"archiveProblems", archiveProblems}});
  }
  json skipped = json::array();
  for (const SkippedFile& s : report.skipped)
    skipped.push_back({{"file", platform::cp437ToUtf8(s.name)},
                       {"reason", reasonName(s.reason)},
                       {"why", platform::cp437ToUtf8(s.words)}});
  // Stays null when no description list was used, which a reader can tell apart from a list with
  // an empty "notOffered".
  json descriptionList = nullptr;
  if (const std::optional<DescriptionListUse>& list = report.descriptionList) {
    json notOffered = json::array();
    for (const Text& name : list->notOffered) notOffered.push_back(platform::cp437ToUtf8(name));
    descriptionList = {{"file", platform::cp437ToUtf8(list->file)},
                       {"dialect", dialectName(list->dialect)},
                       {"guessed", list->guessed},
                       {"notOffered", notOffered}};
  }
  json warnings = json::array();
  for (const Text& w : report.warnings) warnings.push_back(platform::cp437ToUtf8(w));
  // "dryRun" is derived from the status alone, so each other status gives false. The default json
  // object sorts its keys, so they come out alphabetically and not in the order written here.
  json out = {{"area", report.area.index()},
              {"title", platform::cp437ToUtf8(report.areaTitle)},
              {"directory", platform::cp437ToUtf8(report.directory)},
              {"status", statusName(report.status)},
              {"dryRun", report.status == ImportStatus::dryRun},
              {"entriesBefore", report.entriesBefore},
              {"mostEntries", report.mostEntries},
              {"imported", imported},
              {"skipped", skipped},
              {"descriptionList", descriptionList},
              {"warnings", warnings},
              {"summary", platform::cp437ToUtf8(summaryText(report))},
              {"failure", platform::cp437ToUtf8(report.failure)},
              {"descriptionsLeft", report.descriptionsLeft}};
  // Texts are UTF-8 by now; a byte that is not still never breaks the output.
  return out.dump(indent, ' ', false, json::error_handler_t::replace);
}

}  // namespace kav::importjob
