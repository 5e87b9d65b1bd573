// kav import: an area's new files taken into its list with the
// descriptions their archives carry, as the file level's i takes them.
#include <CLI/CLI.hpp>

#include <memory>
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

struct ImportCommandOptions : WritingJobOptions {
  bool useFileDate = false;
  std::string uploader;
  bool allowDuplicates = false;
  bool refuseBadArchives = false;
  bool shortNames = false;
  std::vector<std::string> files;
};

std::vector<std::string> reportLines(const importjob::ImportReport& report) {
  std::vector<std::string> lines;
  const char* verb = report.status == importjob::ImportStatus::dryRun ? "Would import " : "Imported ";
  const char* renameVerb = report.status == importjob::ImportStatus::dryRun ? "Would rename " : "Renamed ";
  for (const importjob::ImportedFile& f : report.imported)
    if (!f.renamedTo.empty()) lines.push_back(renameVerb + f.diskName + " to " + f.renamedTo);
  for (const importjob::ImportedFile& f : report.imported) {
    Text line = verb + f.diskName + " as " + data::fieldText(f.record.fileName) + ", " +
                jobs::counted(static_cast<std::size_t>(f.record.size), "byte", "bytes");
    const Text description = data::fieldText(f.record.description);
    if (!description.empty()) line += ": " + description;
    if (!f.extended.empty()) line += " (and an extended description)";
    for (const Text& note : f.notes) line += "; " + note;
    lines.push_back(std::move(line));
  }
  for (const importjob::SkippedFile& s : report.skipped) lines.push_back("Skipped " + s.name + ": " + s.words + ".");
  for (const Text& warning : report.warnings) lines.push_back("Warning: " + warning);
  lines.push_back(report.areaTitle + ": " + importjob::summaryText(report));
  return lines;
}

}  // namespace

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
  command.add_option("files", options->files, "only these files of the area's directory")->type_name("FILE");
  return [options]() -> int {
    std::optional<data::Board> board;
    if (int status = openBoard(board); status != kStatusAllWell) return status;
    const std::optional<AreaChoice> choice = chooseAreas(*board, options->area);
    if (!choice) return kStatusUsage;
    if (choice->all) {
      printProblem("kav import: give the area to import into with --area NUMBER|NAME.");
      return kStatusUsage;
    }
    const settings::Settings settings = boardSettings();
    importjob::ImportOptions job;
    for (const std::string& f : options->files) job.names.push_back(platform::utf8ToCp437(f));
    job.dryRun = options->dryRun;
    job.useFileDate = options->useFileDate;
    if (!options->uploader.empty()) job.uploader = platform::utf8ToCp437(options->uploader);
    job.allowDuplicates = options->allowDuplicates;
    job.refuseBadArchives = options->refuseBadArchives;
    job.shortNames = options->shortNames;
    job.settings = &settings;

    ProgressLine progress;
    const importjob::ImportReport report =
        importjob::runImport(*board, choice->area, job, [&](const importjob::ImportProgress& p) {
          if (p.stage == importjob::ImportProgress::Stage::reading && p.done < p.total)
            progress.show(jobs::areaProgress("Importing", p.name, p.done, p.total) + "...");
        });
    progress.clear();
    const bool written = writeReport(
        options->json, [&] { return importjob::importReportJson(report) + "\n"; }, [&] { return reportLines(report); });
    if (report.failed()) {
      if (!options->json) printProblem("kav import: " + platform::cp437ToUtf8(report.failure));
      return kStatusNotDone;
    }
    if (!written) return kStatusNotDone;
    return report.skipped.empty() && report.warnings.empty() ? kStatusAllWell : kStatusFound;
  };
}

}  // namespace kav::app::commands
