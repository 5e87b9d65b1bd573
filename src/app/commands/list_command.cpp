// kav list: the all-files listing, every entry as JSON or CSV, or each
// area's FILES.BBS; all of them or only the files uploaded since a day.
#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <memory>

#include "app/command_support.h"
#include "app/commands/commands.h"
#include "board/upload_date.h"
#include "jobs/file_base_listing.h"
#include "jobs/report_words.h"
#include "platform/clock.h"

namespace kav::app::commands {

// The options that contradict each other are refused before the board is opened, so a usage error
// is told even where there is no board. The listing goes straight to standard output as it is
// made, not through writeReport(), so its success is judged by the stream.
SubcommandRun defineList(CLI::App& command) {
  struct Options {
    std::string area;
    bool json = false;
    std::string since;
    // Means not given. Zero cannot serve for that, as --new-days 0 asks for today's files; the
    // range check keeps a typed -1 out.
    int newDays = -1;
    jobs::ListingOptions listing;
  };
  auto options = std::make_shared<Options>();
  addAreaOption(command, options->area);
  // CheckedTransformer turns the typed word into the enum's value and refuses words not in the
  // map. It takes the map by value, so the map may end with this function although parsing comes
  // later.
  const std::map<std::string, jobs::ListingFormat> formats = {{"text", jobs::ListingFormat::text},
                                                              {"json", jobs::ListingFormat::json},
                                                              {"csv", jobs::ListingFormat::csv},
                                                              {"files.bbs", jobs::ListingFormat::filesBbs}};
  command
      .add_option("-f,--format", options->listing.format,
                  "text (the default), json, csv or files.bbs (each area as a FILES.BBS, in cp437)")
      ->transform(CLI::CheckedTransformer(formats, CLI::ignore_case));
  addJsonOption(command, options->json);
  // Two spellings lead to each charset, so utf8 and 437 work as well as the names the help gives.
  const std::map<std::string, jobs::ListingCharset> charsets = {{"utf-8", jobs::ListingCharset::utf8},
                                                                {"utf8", jobs::ListingCharset::utf8},
                                                                {"cp437", jobs::ListingCharset::cp437},
                                                                {"437", jobs::ListingCharset::cp437}};
  // The option is kept, besides its value, for its count(): the value alone cannot tell a typed
  // utf-8 from the default. The command owns the option, so the pointer is good only as long as
  // the command lives.
  CLI::Option* charset =
      command
          .add_option("-c,--charset", options->listing.charset,
                      "utf-8 (the default) or cp437, the code page of the board, with CR LF line ends (text and csv)")
          ->transform(CLI::CheckedTransformer(charsets, CLI::ignore_case));
  const std::map<std::string, jobs::ContinuationMark> marks = {{"indent", jobs::ContinuationMark::indent},
                                                               {"pipe", jobs::ContinuationMark::pipe}};
  CLI::Option* continuation =
      command
          .add_option("--continuation", options->listing.continuation,
                      "how a FILES.BBS marks a long description's further lines: indent (the default: blanks up to "
                      "the description's column) or pipe (PCBoard's | in column 32)")
          ->transform(CLI::CheckedTransformer(marks, CLI::ignore_case));
  CLI::Option* since =
      command
          .add_option("--since", options->since,
                      "only the files uploaded on DATE or later: 2027-01-04, or month first as the board writes "
                      "dates, 01/04/2027 or 01/04/27")
          ->check(
              [](const std::string& given) {
                // An empty string accepts the value; any other text is the error shown. The
                // routine reads the same text again with the same function, so a date accepted
                // here has a value there.
                return board::readTypedDay(given) ? std::string()
                                                  : "'" + given +
                                                        "' is no date: type it as 2027-01-04, 01/04/2027 or "
                                                        "01/04/27 (month, day, year)";
              },
              "")
          ->type_name("DATE");
  // Both this and --since end up in listing.since, where the later assignment would win unnoticed;
  // excludes() makes giving the two together an error.
  command
      .add_option("--new-days", options->newDays,
                  "only the files uploaded in the last N days: on the day N days before today or later (0: today)")
      ->check(CLI::Range(0, 36500))
      ->excludes(since)
      ->type_name("N");
  return [options, charset, continuation] {
    // With files.bbs, -c cp437 passes as a harmless repetition and no -c at all passes too; only
    // another charset typed out is refused.
    if (options->listing.format == jobs::ListingFormat::filesBbs && charset->count() &&
        options->listing.charset != jobs::ListingCharset::cp437) {
      printProblem(
          "kav list: a FILES.BBS is written in code page 437, as the board keeps its texts; "
          "leave --charset out (kav list --help shows the options)");
      return kStatusUsage;
    }
    if (options->listing.format != jobs::ListingFormat::filesBbs && continuation->count()) {
      printProblem("kav list: --continuation is for --format files.bbs (kav list --help shows the options)");
      return kStatusUsage;
    }
    if (!options->since.empty()) options->listing.since = board::readTypedDay(options->since);
    // On 2027-01-10, --new-days 7 gives 2027-01-03 as the first day listed, and 0 gives the day
    // itself.
    if (options->newDays >= 0) {
      const platform::LocalTime now = platform::clock().now();
      options->listing.since = board::daysBefore({now.year, now.month, now.day}, options->newDays);
    }
    std::optional<data::Board> board;
    std::vector<data::AreaNumber> areas;
    if (int status = openBoardAreas(options->area, board, areas); status != kStatusAllWell) return status;
    // --json has the last word over whatever --format chose.
    if (options->json) options->listing.format = jobs::ListingFormat::json;
    ProgressLine progress;
    const jobs::ListingSummary summary =
        jobs::writeListing(*board, areas, options->listing, std::cout, [&](const jobs::ListingProgress& p) {
          progress.show(jobs::areaProgress("Listing", p.title, p.done, p.total) + "...");
        });
    progress.clear();
    // Buffered output may fail only when it is flushed, on a full disk for example, so the stream
    // is tested after this and not before.
    std::cout.flush();
    if (!std::cout) {
      printProblem("kav: cannot write the listing to standard output.");
      return kStatusNotDone;
    }
    // Notes are told but leave the status alone; a single problem makes it 11. A listing has
    // nothing to find, so kStatusFound is not used.
    for (const Text& note : summary.notes) printProblem("kav list: " + platform::cp437ToUtf8(note));
    for (const Text& problem : summary.problems) printProblem("kav list: " + platform::cp437ToUtf8(problem));
    return summary.problems.empty() ? kStatusAllWell : kStatusNotDone;
  };
}

}  // namespace kav::app::commands
