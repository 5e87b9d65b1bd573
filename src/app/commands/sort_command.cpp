// kav sort: the lists in order of name or of upload date, as the area
// level's o sorts them.
#include <CLI/CLI.hpp>

#include <map>
#include <memory>

#include "app/command_support.h"
#include "app/commands/commands.h"
#include "jobs/report_words.h"
#include "jobs/sort_job.h"

namespace kav::app::commands {

// The options are declared one by one instead of through addWritingJobOptions(), which puts --by
// between --area and --dry-run in the help.
SubcommandRun defineSort(CLI::App& command) {
  struct Options {
    std::string area;
    // Kept when --by is not given, since the transformer runs only on a typed value.
    board::SortMode mode = board::SortMode::byName;
    bool dryRun = false;
    bool json = false;
  };
  auto options = std::make_shared<Options>();
  addAreaOption(command, options->area);
  // The only two orders accepted, in any letter case: --by DATE sorts by date, and --by size is
  // refused at parsing.
  const std::map<std::string, board::SortMode> orders = {{"name", board::SortMode::byName},
                                                         {"date", board::SortMode::byDate}};
  command.add_option("-b,--by", options->mode, "name (the default: A before B) or date (older before newer)")
      ->transform(CLI::CheckedTransformer(orders, CLI::ignore_case));
  addDryRunOption(command, options->dryRun, "tell which lists are out of order, sort nothing");
  addJsonOption(command, options->json);
  return [options] {
    std::optional<data::Board> board;
    std::vector<data::AreaNumber> areas;
    if (int status = openBoardAreas(options->area, board, areas); status != kStatusAllWell) return status;
    ProgressLine progress;
    const jobs::SortReport report =
        jobs::sortLists(*board, areas, options->mode, options->dryRun, [&](const jobs::SortProgress& p) {
          progress.show(jobs::areaProgress("Sorting", p.title, p.done, p.total) + "...");
        });
    progress.clear();
    const bool written = writeReport(
        options->json, [&] { return jobs::sortReportJson(report, options->dryRun); },
        [&] { return jobs::sortReportLines(report, options->dryRun); });
    // A list that could not be sorted or a report that could not be written comes before the dry
    // run's answer.
    if (!written || !report.allDone()) return kStatusNotDone;
    // The first list with anything out of order settles the status as 1; with every count at 0 the
    // dry run ends with 0, as a finished real run does.
    if (options->dryRun) {
      for (const jobs::AreaSortOutcome& area : report.areas)
        if (area.outOfOrder > 0) return kStatusFound;
    }
    return kStatusAllWell;
  };
}

}  // namespace kav::app::commands
