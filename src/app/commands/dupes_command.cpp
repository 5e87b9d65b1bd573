// kav dupes: the names that more than one area lists and the files that
// hold the same bytes; read-only, nothing is removed.
#include <CLI/CLI.hpp>

#include <memory>

#include "app/command_support.h"
#include "app/commands/commands.h"
#include "jobs/duplicate_search.h"
#include "jobs/report_words.h"

namespace kav::app::commands {
namespace {

// "1.5 MB": how much was read so far, for the progress line.
Text megabytes(std::uint64_t bytes) {
  const std::uint64_t tenths = bytes * 10 / (1024 * 1024);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

}  // namespace

SubcommandRun defineDupes(CLI::App& command) {
  auto options = std::make_shared<ReadingJobOptions>();
  addReadingJobOptions(command, *options);
  return [options] {
    std::optional<data::Board> board;
    std::vector<data::AreaNumber> areas;
    if (int status = openBoardAreas(options->area, board, areas); status != kStatusAllWell) return status;
    ProgressLine progress;
    const jobs::DupesReport report =
        jobs::findDuplicates(*board, jobs::DupeScope{areas, std::nullopt}, [&](const jobs::DupesProgress& p) {
          if (p.step == jobs::DupesProgress::Step::listing)
            progress.show(
                jobs::areaProgress("Listing", p.title, static_cast<unsigned>(p.done), static_cast<unsigned>(p.total)) +
                "...");
          else
            progress.show("Reading file " + std::to_string(p.done + 1) + " of " + std::to_string(p.total) + " (" +
                          megabytes(p.bytes) + ")...");
        });
    progress.clear();
    // The duplicates found stand; only the next run is slower.
    if (!report.cacheProblem.empty()) printProblem("kav dupes: " + platform::cp437ToUtf8(report.cacheProblem));
    const bool written = writeReport(
        options->json, [&] { return jobs::dupesReportJson(report); }, [&] { return jobs::dupesReportLines(report); });
    if (!written || !report.allDone()) return kStatusNotDone;
    return report.foundSomething() ? kStatusFound : kStatusAllWell;
  };
}

}  // namespace kav::app::commands
