// kav check: the read-only report of what is out of order in the file base.
#include <CLI/CLI.hpp>

#include <memory>

#include "app/command_support.h"
#include "app/commands/commands.h"
#include "data/board_kind.h"
#include "jobs/archive_check.h"
#include "jobs/board_check.h"
#include "jobs/report_json.h"
#include "jobs/report_words.h"

namespace kav::app::commands {

// CLI11 keeps references to the option fields and fills them when it parses, after this function
// has returned. The shared_ptr captured by the returned routine keeps them alive until the job has
// read them.
SubcommandRun defineCheck(CLI::App& command) {
  struct Options : ReadingJobOptions {
    bool archives = false;
  };
  auto options = std::make_shared<Options>();
  addReadingJobOptions(command, *options);
  command.add_flag("--archives", options->archives,
                   "also read every archive the lists name to its end: damaged, encrypted, empty, names that lead "
                   "out of their folder");
  return [options] {
    std::optional<data::Board> board;
    std::vector<data::AreaNumber> areas;
    if (int status = openBoardAreas(options->area, board, areas); status != kStatusAllWell) return status;
    ProgressLine progress;
    const jobs::CheckReport report = jobs::checkBoard(*board, areas, [&](const jobs::CheckProgress& p) {
      progress.show(jobs::areaProgress("Checking", p.title, p.done, p.total) + "...");
    });
    // Stays empty without --archives, so each later use tests it before reading through it.
    std::optional<jobs::ArchiveCheckReport> archives;
    if (options->archives) {
      const settings::Settings settings = boardSettings();
      archives = jobs::checkArchives(*board, areas, &settings, [&](const jobs::ArchiveCheckProgress& p) {
        // The count is of archives already done, so one is added to name the one in hand: with 4
        // done of 9 the line ends in "5 of 9...".
        progress.show(jobs::areaProgress("Testing the archives of", p.title, p.areasDone, p.areas) + ": " +
                      std::to_string(p.archivesDone + 1) + " of " + std::to_string(p.archives) + "...");
      });
    }
    progress.clear();
    // Which board this is comes first: what the report finds reads by it.
    const bool written = writeReport(
        options->json, [&] { return jobs::checkReportJson(report, archives ? &*archives : nullptr); },
        [&] {
          // The kind of the board heads just the text form; the JSON writer gets the two reports
          // and nothing else from here.
          std::vector<Text> lines = data::boardKindLines(board->kind());
          for (Text& line : jobs::checkReportLines(report)) lines.push_back(std::move(line));
          if (archives)
            for (Text& line : jobs::archiveCheckLines(*archives)) lines.push_back(std::move(line));
          return lines;
        });
    // An incomplete check outranks its findings: with an unread part the status is 11 even when
    // something was found. So 0 means that everything asked for was read and nothing was found.
    if (!written || !report.allRead() || (archives && !archives->allRead())) return kStatusNotDone;
    return report.foundSomething() || (archives && archives->foundSomething()) ? kStatusFound : kStatusAllWell;
  };
}

}  // namespace kav::app::commands
