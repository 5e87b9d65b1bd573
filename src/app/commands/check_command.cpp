// kav check: the read-only report of what is out of order in the file base.
#include <CLI/CLI.hpp>

#include <memory>

#include "app/command_support.h"
#include "app/commands/commands.h"
#include "data/board_kind.h"
#include "jobs/board_check.h"
#include "jobs/report_json.h"
#include "jobs/report_words.h"

namespace kav::app::commands {

SubcommandRun defineCheck(CLI::App& command) {
  auto options = std::make_shared<ReadingJobOptions>();
  addReadingJobOptions(command, *options);
  return [options] {
    std::optional<data::Board> board;
    std::vector<data::AreaNumber> areas;
    if (int status = openBoardAreas(options->area, board, areas); status != kStatusAllWell) return status;
    ProgressLine progress;
    const jobs::CheckReport report = jobs::checkBoard(*board, areas, [&](const jobs::CheckProgress& p) {
      progress.show(jobs::areaProgress("Checking", p.title, p.done, p.total) + "...");
    });
    progress.clear();
    // Which board this is comes first: what the report finds reads by it.
    const bool written = writeReport(
        options->json, [&] { return jobs::checkReportJson(report); },
        [&] {
          std::vector<Text> lines = data::boardKindLines(board->kind());
          for (Text& line : jobs::checkReportLines(report)) lines.push_back(std::move(line));
          return lines;
        });
    if (!written || !report.allRead()) return kStatusNotDone;
    return report.foundSomething() ? kStatusFound : kStatusAllWell;
  };
}

}  // namespace kav::app::commands
