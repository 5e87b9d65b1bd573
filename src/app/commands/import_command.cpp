// kav import: an area's new files taken into its list with the
// descriptions their archives carry, as the file level's i takes them.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_support.h"
#include "app/commands/commands.h"
#include "import/import_job.h"
#include "import/import_report_json.h"
#include "jobs/report_words.h"
#include "settings/settings.h"

namespace kav::app::commands {
namespace {

// An empty string here means that the option was not given, and the job's own default then stands.
// The area, --dry-run and --json come from the base.
struct ImportCommandOptions : WritingJobOptions {
  bool useFileDate = false;
  std::string uploader;
  bool allowDuplicates = false;
  bool refuseBadArchives = false;
  bool shortNames = false;
  std::string descriptions;  // a description list's path
  std::string format;        // its dialect
  std::string prefer = "diz";
  std::vector<std::string> files;
};

// Builds the text report in a fixed order: renames, imported files, skipped files, the description
// list, warnings, and last the area's summary. A dry run differs in its verbs and in naming the
// list entries that would go unused.
std::vector<std::string> reportLines(const importjob::ImportReport& report) {
  std::vector<std::string> lines;
  const char* verb = report.status == importjob::ImportStatus::dryRun ? "Would import " : "Imported ";
  const char* renameVerb = report.status == importjob::ImportStatus::dryRun ? "Would rename " : "Renamed ";
  for (const importjob::ImportedFile& f : report.imported)
    if (!f.renamedTo.empty()) lines.push_back(renameVerb + f.diskName + " to " + f.renamedTo);
  for (const importjob::ImportedFile& f : report.imported) {
    // Each part after the size is added only when there is one. A description "A game" and a
    // single note "no date" give ": A game; no date" behind the size.
    Text line = verb + f.diskName + " as " + data::fieldText(f.record.fileName) + ", " +
                jobs::counted(static_cast<std::size_t>(f.record.size), "byte", "bytes");
    const Text description = data::fieldText(f.record.description);
    if (!description.empty()) line += ": " + description;
    if (!f.extended.empty()) line += " (and an extended description)";
    for (const Text& note : f.notes) line += "; " + note;
    lines.push_back(std::move(line));
  }
  for (const importjob::SkippedFile& s : report.skipped) lines.push_back("Skipped " + s.name + ": " + s.words + ".");
  // Empty when no description list was used; the report then says nothing of one.
  if (const std::optional<importjob::DescriptionListUse>& list = report.descriptionList) {
    lines.push_back("Descriptions from " + list->file + ", read as " + importjob::dialectName(list->dialect) +
                    (list->guessed ? " (told from its lines)." : "."));
    // What a dry run is for: the list lines that would not be used.
    if (report.status == importjob::ImportStatus::dryRun)
      for (const Text& name : list->notOffered)
        lines.push_back("Not used: " + list->file + " describes " + name + ", which is not imported.");
  }
  for (const Text& warning : report.warnings) lines.push_back("Warning: " + warning);
  lines.push_back(report.areaTitle + ": " + importjob::summaryText(report));
  return lines;
}

}  // namespace

// Declares the options and returns the routine that runs one import. Parsing fills the shared
// options later, so the routine must read them when it runs and not while they are being declared.
SubcommandRun defineImport(CLI::App& command) {
  auto options = std::make_shared<ImportCommandOptions>();
  addWritingJobOptions(command, *options, "tell which files would be imported, write nothing");
  command.add_flag("--use-file-date", options->useFileDate, "the files' own dates instead of today's");
  command.add_option("--uploader", options->uploader, "the uploader recorded for each new entry")->type_name("NAME");
  command.add_flag("--allow-duplicates", options->allowDuplicates, "import names other areas list too");
  command.add_flag("--refuse-bad-archives", options->refuseBadArchives,
                   "skip archives found damaged, encrypted, empty or leading out of their folder");
  command.add_flag("--short-names", options->shortNames,
                   "give files whose names have no 8.3 form a short one, renaming them on the disk");
  command
      .add_option("--descriptions", options->descriptions, "take descriptions from this list (FILES.BBS, DESCRIPT.ION)")
      ->type_name("FILE");
  // IsMember is given no ignore_case here, so the dialect must be typed in lower case, and the
  // lookup by dialectNamed further down meets one of these three names.
  command.add_option("--format", options->format, "the list's dialect instead of the one told from its lines")
      ->check(CLI::IsMember({"pcboard", "quickbbs", "descript.ion"}))
      ->type_name("pcboard|quickbbs|descript.ion");
  command.add_option("--prefer", options->prefer, "the description of a file both describe (default: diz)")
      ->check(CLI::IsMember({"diz", "list"}))
      ->type_name("diz|list");
  command.add_option("files", options->files, "only these files of the area's directory")->type_name("FILE");
  return [options]() -> int {
    std::optional<data::Board> board;
    // The board and the area are taken in two steps, not with openBoardAreas(), because the choice
    // itself is needed: a list of areas would not tell "no --area given" from a board with a
    // single area.
    if (int status = openBoard(board); status != kStatusAllWell) return status;
    const std::optional<AreaChoice> choice = chooseAreas(*board, options->area);
    if (!choice) return kStatusUsage;
    // An import works on exactly one area, so leaving --area out is a usage error here, where the
    // other jobs take it as every area.
    if (choice->all) {
      printProblem("kav import: give the area to import into with --area NUMBER|NAME.");
      return kStatusUsage;
    }
    // The job holds only a pointer to these settings, so they must stay in scope until runImport()
    // has returned.
    const settings::Settings settings = boardSettings();
    importjob::ImportOptions job;
    // The command line is taken as UTF-8 while the job works in CP437, so file names, uploader and
    // list name are converted on the way in.
    for (const std::string& f : options->files) job.names.push_back(platform::utf8ToCp437(f));
    job.dryRun = options->dryRun;
    job.useFileDate = options->useFileDate;
    if (!options->uploader.empty()) job.uploader = platform::utf8ToCp437(options->uploader);
    job.allowDuplicates = options->allowDuplicates;
    job.refuseBadArchives = options->refuseBadArchives;
    job.shortNames = options->shortNames;
    job.settings = &settings;
    if (!options->descriptions.empty()) {
      std::ifstream in(options->descriptions, std::ios::binary);
      std::ostringstream bytes;
      // On some systems a directory opens as a stream without complaint, so the path must also be
      // a regular file before its bytes are taken. An empty file passes: copying no bytes marks
      // `bytes` as failed, not `in`, and the job gets a list without text.
      const bool file = in && std::filesystem::is_regular_file(options->descriptions);
      if (file) bytes << in.rdbuf();
      if (!file || !in) {
        printProblem("kav import: the description list " + options->descriptions + " cannot be read.");
        return kStatusUsage;
      }
      // Only the last part of the path goes to the job: lists/new/FILES.BBS becomes FILES.BBS. The
      // bytes go with it, so the job need not open the file again.
      const std::string base = std::filesystem::path(options->descriptions).filename().string();
      job.descriptionList = importjob::ImportOptions::ListFile{platform::utf8ToCp437(base), bytes.str()};
    }
    // Left unset without --format, which leaves the dialect to be told from the list's lines.
    if (!options->format.empty()) job.listDialect = importjob::dialectNamed(options->format);
    job.preferList = options->prefer == "list";

    ProgressLine progress;
    const importjob::ImportReport report =
        importjob::runImport(*board, choice->area, job, [&](const importjob::ImportProgress& p) {
          // Only the reading stage is shown, and only while a file is left: at 3 done of 3 there
          // is no next file to name, so the line stays as it was.
          if (p.stage == importjob::ImportProgress::Stage::reading && p.done < p.total)
            progress.show(jobs::areaProgress("Importing", p.name, p.done, p.total) + "...");
        });
    progress.clear();
    // The report goes out before the failure is looked at, so that what was done up to then is
    // still told. The failure's words go to standard error for the text form only, which keeps a
    // --json run to the report and the status.
    const bool written = writeReport(
        options->json, [&] { return importjob::importReportJson(report) + "\n"; }, [&] { return reportLines(report); });
    if (report.failed()) {
      if (!options->json) printProblem("kav import: " + platform::cp437ToUtf8(report.failure));
      return kStatusNotDone;
    }
    if (!written) return kStatusNotDone;
    // Skipped files and warnings count as something found, even when other files went in. A dry
    // run that would import files without either still ends with 0.
    return report.skipped.empty() && report.warnings.empty() ? kStatusAllWell : kStatusFound;
  };
}

}  // namespace kav::app::commands
