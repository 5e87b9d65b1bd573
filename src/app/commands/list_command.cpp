// kav list: the all-files listing, or every entry as JSON or CSV.
#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <memory>

#include "app/command_support.h"
#include "app/commands/commands.h"
#include "jobs/file_base_listing.h"
#include "jobs/report_words.h"

namespace kav::app::commands {

SubcommandRun defineList(CLI::App& command) {
  struct Options {
    std::string area;
    bool json = false;
    jobs::ListingOptions listing;
  };
  auto options = std::make_shared<Options>();
  addAreaOption(command, options->area);
  const std::map<std::string, jobs::ListingFormat> formats = {
      {"text", jobs::ListingFormat::text}, {"json", jobs::ListingFormat::json}, {"csv", jobs::ListingFormat::csv}};
  command.add_option("-f,--format", options->listing.format, "text (the default), json or csv")
      ->transform(CLI::CheckedTransformer(formats, CLI::ignore_case));
  addJsonOption(command, options->json);
  const std::map<std::string, jobs::ListingCharset> charsets = {{"utf-8", jobs::ListingCharset::utf8},
                                                                {"utf8", jobs::ListingCharset::utf8},
                                                                {"cp437", jobs::ListingCharset::cp437},
                                                                {"437", jobs::ListingCharset::cp437}};
  command
      .add_option("-c,--charset", options->listing.charset,
                  "utf-8 (the default) or cp437, the code page of the board, with CR LF line ends (text and csv)")
      ->transform(CLI::CheckedTransformer(charsets, CLI::ignore_case));
  return [options] {
    std::optional<data::Board> board;
    std::vector<data::AreaNumber> areas;
    if (int status = openBoardAreas(options->area, board, areas); status != kStatusAllWell) return status;
    if (options->json) options->listing.format = jobs::ListingFormat::json;
    ProgressLine progress;
    const jobs::ListingSummary summary =
        jobs::writeListing(*board, areas, options->listing, std::cout, [&](const jobs::ListingProgress& p) {
          progress.show(jobs::areaProgress("Listing", p.title, p.done, p.total) + "...");
        });
    progress.clear();
    std::cout.flush();
    if (!std::cout) {
      printProblem("kav: cannot write the listing to standard output.");
      return kStatusNotDone;
    }
    for (const Text& problem : summary.problems) printProblem("kav list: " + platform::cp437ToUtf8(problem));
    return summary.problems.empty() ? kStatusAllWell : kStatusNotDone;
  };
}

}  // namespace kav::app::commands
