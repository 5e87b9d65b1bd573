// kav check: the read-only report of what is out of order in the file base.
#include <CLI/CLI.hpp>

#include <memory>

#include "app/command_support.h"
#include "app/commands/commands.h"
#include "jobs/board_check.h"
#include "jobs/report_json.h"

namespace kav::app::commands {

SubcommandRun defineCheck(CLI::App& command) {
  struct Options {
    std::string area;
    bool json = false;
  };
  auto options = std::make_shared<Options>();
  addAreaOption(command, options->area);
  addJsonOption(command, options->json);
  return [options] {
    std::vector<unsigned> areas;
    if (int status = openBoardAreas(options->area, areas); status != kStatusAllWell) return status;
    ProgressLine progress;
    const jobs::CheckReport report = jobs::checkBoard(areas, [&](const jobs::CheckProgress& p) {
      progress.show("Checking " + p.title + " (" + std::to_string(p.done + 1) + " of " + std::to_string(p.total) + ")...");
    });
    progress.clear();
    const bool written = options->json ? writeOutput(jobs::checkReportJson(report))
                                       : writeLines(jobs::checkReportLines(report));
    if (!written) return kStatusNotDone;
    return report.foundSomething() ? kStatusFound : kStatusAllWell;
  };
}

}  // namespace kav::app::commands
