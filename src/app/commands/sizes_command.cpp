// kav sizes: the recorded sizes taken from the disk, as the area level's z
// takes them.
#include <CLI/CLI.hpp>

#include <memory>

#include "app/command_support.h"
#include "app/commands/commands.h"
#include "jobs/report_words.h"
#include "jobs/sizes_job.h"

namespace kav::app::commands {

// The routine holds the options through the shared_ptr, as they are filled only when the command
// line is parsed, after this function has ended.
SubcommandRun defineSizes(CLI::App& command) {
  auto options = std::make_shared<WritingJobOptions>();
  addWritingJobOptions(command, *options, "tell which sizes differ from the disk, change nothing");
  return [options] {
    std::optional<data::Board> board;
    std::vector<data::AreaNumber> areas;
    if (int status = openBoardAreas(options->area, board, areas); status != kStatusAllWell) return status;
    ProgressLine progress;
    const jobs::SizesReport report =
        jobs::refreshSizes(*board, areas, options->dryRun, [&](const jobs::SizesProgress& p) {
          // Two counts share the line, the area among the areas and the entry within its list, so
          // that a long list still shows movement.
          progress.show(jobs::areaProgress("Sizes of", p.title, p.done, p.total) + ": " + std::to_string(p.entry) +
                        " of " + std::to_string(p.entries) + " entries...");
        });
    progress.clear();
    const bool written = writeReport(
        options->json, [&] { return jobs::sizesReportJson(report, options->dryRun); },
        [&] { return jobs::sizesReportLines(report, options->dryRun); });
    if (!written || !report.allDone()) return kStatusNotDone;
    // Sizes that differ are a finding only in a dry run; a real run has already dealt with them
    // and ends with 0. Unfinished work was sorted out above with 11.
    return options->dryRun && report.anyChange() ? kStatusFound : kStatusAllWell;
  };
}

}  // namespace kav::app::commands
