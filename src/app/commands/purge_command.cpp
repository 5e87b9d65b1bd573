// kav purge: the entries whose file is gone leave their lists.
#include <CLI/CLI.hpp>

#include <memory>

#include "app/command_support.h"
#include "app/commands/commands.h"
#include "jobs/missing_purge.h"
#include "jobs/report_json.h"
#include "jobs/report_words.h"

namespace kav::app::commands {

// The same dry-run flag goes to the job and to both report forms, so that the report's words match
// what was really done.
SubcommandRun definePurge(CLI::App& command) {
  auto options = std::make_shared<WritingJobOptions>();
  addWritingJobOptions(command, *options, "show what would go, change nothing");
  return [options] {
    std::optional<data::Board> board;
    std::vector<data::AreaNumber> areas;
    if (int status = openBoardAreas(options->area, board, areas); status != kStatusAllWell) return status;
    ProgressLine progress;
    const jobs::PurgeReport report =
        jobs::purgeMissing(*board, areas, options->dryRun, [&](const jobs::PurgeProgress& p) {
          progress.show(jobs::areaProgress("Purging", p.title, p.done, p.total) + "...");
        });
    progress.clear();
    const bool written = writeReport(
        options->json, [&] { return jobs::purgeReportJson(report, options->dryRun); },
        [&] { return jobs::purgeReportLines(report, options->dryRun); });
    // Tested before the dry run's findings, so areas that could not be done give 11 even if others
    // have entries to purge.
    if (!written || !report.allDone()) return kStatusNotDone;
    // One area with something to purge is enough for kStatusFound. A real run ends with 0 however
    // many entries it removed, since the work is then done.
    if (options->dryRun) {
      for (const jobs::AreaPurge& area : report.areas)
        if (area.outcome == jobs::PurgeOutcome::wouldPurge) return kStatusFound;
    }
    return kStatusAllWell;
  };
}

}  // namespace kav::app::commands
