// What every subcommand shares: its exit statuses, the board it works on,
// the --area, --dry-run and --json options, its output, and the progress
// line it keeps on standard error.
//
//   std::optional<data::Board> board;
//   int status = openBoard(board);            // CONFIG.DAT, then DIRS.DAT
//   if (status != kStatusAllWell) return status;
//   std::optional<AreaChoice> areas = chooseAreas(*board, options.area);
//   if (!areas) return kStatusUsage;          // told on standard error
//   ProgressLine progress;                    // shown only on a terminal
//   progress.show("Checking Uploads #1 (2 of 64)...");
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/area_number.h"
#include "data/board.h"
#include "settings/settings.h"

namespace CLI {  // NOLINT(readability-identifier-naming): CLI11 names it
class App;
}

namespace kav::app {

// Exit statuses of the subcommands (kav(1), EXIT STATUS).  A file operation
// that fails where the program cannot go on ends it with the DOS error
// number instead, after "Runtime error N: ..." on standard error.
inline constexpr int kStatusAllWell = 0;
inline constexpr int kStatusFound = 1;     // a check found something to report
inline constexpr int kStatusUsage = 2;     // bad arguments: nothing was done
inline constexpr int kStatusNoBoard = 10;  // no CONFIG.DAT or no DIRS.DAT here
inline constexpr int kStatusNotDone = 11;  // part of the work could not be done (told on standard error)

// Reads CONFIG.DAT and opens DIRS.DAT, as the screens do at their start;
// tells what is missing on standard error.  kStatusAllWell, with `board`
// the board opened, or kStatusNoBoard.
int openBoard(std::optional<data::Board>& board);

// The areas a job works on: every area, or the one --area names.
struct AreaChoice {
  bool all = true;
  data::AreaNumber area = data::AreaNumber::fromIndex(0);         // when !all
  std::vector<data::AreaNumber> areas(data::Board& board) const;  // in list order
};

// --area NUMBER|NAME: the area's number as the screens show it (0 is the
// first area), or its name, or its list's base name, in any letter case.
void addAreaOption(CLI::App& command, std::string& area);
void addDryRunOption(CLI::App& command, bool& dryRun, const char* what);
void addJsonOption(CLI::App& command, bool& json);

// What a job that only reads takes: --area and --json.
struct ReadingJobOptions {
  std::string area;
  bool json = false;
};
void addReadingJobOptions(CLI::App& command, ReadingJobOptions& options);

// What every job that writes takes: --area, --dry-run (told in the job's
// own words) and --json, in that order.
struct WritingJobOptions {
  std::string area;
  bool dryRun = false;
  bool json = false;
};
void addWritingJobOptions(CLI::App& command, WritingJobOptions& options, const char* dryRunWhat);

// The areas `area` names ("" for all); nullopt when it names none or more
// than one, told on standard error.
std::optional<AreaChoice> chooseAreas(data::Board& board, const std::string& area);

// openBoard() and chooseAreas() in one: the board and the areas `area`
// names; the status is kStatusAllWell when `areas` holds them.
int openBoardAreas(const std::string& area, std::optional<data::Board>& board, std::vector<data::AreaNumber>& areas);

// KAV.CFG, for the unpackers of the archives libarchive cannot read; a
// missing, short or unreadable one gives the defaults, as the screens take
// it (why it cannot be read is no concern of a job).
settings::Settings boardSettings();

// Bytes to standard output as they are; false when they could not be
// written (told on standard error).
bool writeOutput(std::string_view bytes);
// CP437 text to standard output, in UTF-8 when the locale is UTF-8.
bool writeText(std::string_view cp437);
// Lines of CP437 text, each with a line break; control characters in them
// are shown as \xHH (platform::withControlsShown), so a name cannot split a
// line or steer the terminal.
bool writeLines(const std::vector<std::string>& cp437Lines);
// The report of a job: `jsonText()` when --json was given, else the CP437
// `lines()`; false when it could not be written.
template <class JsonText, class Lines>
bool writeReport(bool json, const JsonText& jsonText, const Lines& lines) {
  return json ? writeOutput(jsonText()) : writeLines(lines());
}
// One line on standard error, "kav: " not added; control characters are
// shown as \xHH, so that names from the board's files cannot steer the
// terminal.
void printProblem(std::string_view line);

// The progress of a long job on standard error, on one line that is
// written over; only when standard error is a terminal, and at most a few
// times a second.  The line is cleared when the job ends.
class ProgressLine {
 public:
  ProgressLine();
  explicit ProgressLine(bool shown) : shown_(shown) {}
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void show(std::string_view cp437);
  void clear();

 private:
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace kav::app
