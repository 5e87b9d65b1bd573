/*
 * Shared groundwork for the command-line jobs: opening the board, turning the --area text into
 * area numbers, reading the settings, and printing. A job declares its options first;
 * openBoardAreas then opens the board and resolves the area, since names and numbers can only be
 * checked against an open area list. Functions that return a status or an empty optional have
 * already printed the reason, so callers just pass the status on. Results go to standard output,
 * problems and the progress line to standard error, which keeps piped output free of them.
 */
#include "app/command_support.h"

#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <utility>

#include "data/board_writes.h"
#include "frame/lifecycle.h"
#include "platform/board_lock.h"
#include "platform/dos_file.h"
#include "platform/standard_output.h"
#include "platform/text.h"
#include "settings/settings.h"

namespace kav::app {
namespace {

// How often the progress line may be drawn again.
constexpr std::chrono::milliseconds kProgressEvery{100};

Text withoutTrailingBlanks(Text text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The form in which names are compared: upper-cased, without blanks at the end. 'uploads ' equals
// 'UPLOADS', but blanks in front or inside still count.
Text comparable(std::string_view cp437) { return withoutTrailingBlanks(platform::upCase(cp437)); }

// The whole text must be a number below `areas`: with 5 areas '4' and '04' give 4, while '5',
// '4x', '-1' and an empty text give nothing.
std::optional<unsigned> areaNumber(std::string_view text, unsigned areas) {
  unsigned number = 0;
  const char* end = text.data() + text.size();
  auto [rest, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || rest != end || text.empty() || number >= areas) return std::nullopt;
  return number;
}

// A job waiting for the board's lock on one of its files says so on its
// progress line, for as long as the board may keep it.
void watchBoardLockWaits() {
  // Static because the callbacks use it after this function has returned.
  static std::optional<ProgressLine> line;
  platform::setLockWaitWatch({
      .begins =
          [](const Text& dosPath) {
            // A new ProgressLine has drawn nothing yet, so its first text is not held back by the
            // redraw interval.
            line.emplace();
            line->show("Waiting for the board's software to let " + dosPath + " go...");
          },
      .goOn = [](std::chrono::milliseconds waited) { return waited < platform::boardLockWait(); },
      .ends = [] { line.reset(); },
  });
}

}  // namespace

// `board` is filled only by the last step, so after any status but kStatusAllWell it is empty.
// Unfinished rewrites are dealt with before the area list is opened, and a failure there stops the
// job.
int openBoard(std::optional<data::Board>& board) {
  board.reset();
  std::optional<data::BbsConfig> config = data::readBbsConfig();
  if (!config) {
    printProblem("kav: CONFIG.DAT not found: run kav in the board's main directory.");
    return kStatusNoBoard;
  }
  if (!config->problem.empty()) {
    printProblem("kav: " + platform::cp437ToUtf8(config->problem));
    return kStatusNoBoard;
  }
  data::Board opened(std::move(*config));
  if (const IoStatus ready = data::prepareBoardWrites(opened); !ready) {
    printProblem("kav: " + platform::cp437ToUtf8(data::unfinishedRewriteWords(ready.failure())));
    return kStatusNotDone;
  }
  watchBoardLockWaits();
  // No job writes DIRS.DAT: a board this user may only read is checked
  // and listed, and the jobs that write say which lists they could not.
  if (!platform::fileExists(opened.areaListPath()) || !opened.openAreaList(platform::OpenMode::readOnly)) {
    // There, but not to be opened: the run ends with the failure's report.
    if (opened.areaListFailure().code != dos::ok) platform::runtimeError(opened.areaListFailure());
    printProblem("kav: the board's area list " + platform::cp437ToUtf8(opened.areaListPath()) + " is not there.");
    return kStatusNoBoard;
  }
  board.emplace(std::move(opened));
  return kStatusAllWell;
}

std::vector<data::AreaNumber> AreaChoice::areas(data::Board& board) const {
  if (!all) return {area};
  // A list that cannot be counted ends the run with the failure's report.
  (void)frame::areaCountOrEnd(board);
  return board.allAreas();
}

void addAreaOption(CLI::App& command, std::string& area) {
  // An empty --area is most often a variable the crontab line did not set:
  // it must not mean every area.
  command
      .add_option("-a,--area", area,
                  "the area to work on: its number as the screens show it (0 is the first area), "
                  "its name or its list's name (UPLOADS); every area when not given")
      ->check(
          [](const std::string& given) {
            // CLI11 takes an empty string as acceptance and any other as the error text. Without
            // this check an empty --area would reach chooseAreas, which reads it as every area.
            return given.find_first_not_of(" \t") == std::string::npos
                       ? std::string("an empty area names no area; leave --area out to work on every area")
                       : std::string();
          },
          "")
      ->type_name("NUMBER|NAME");
}

void addDryRunOption(CLI::App& command, bool& dryRun, const char* what) {
  command.add_flag("-n,--dry-run", dryRun, what);
}

void addJsonOption(CLI::App& command, bool& json) {
  command.add_flag("--json", json, "report in JSON on standard output, for other programs");
}

void addReadingJobOptions(CLI::App& command, ReadingJobOptions& options) {
  addAreaOption(command, options.area);
  addJsonOption(command, options.json);
}

void addWritingJobOptions(CLI::App& command, WritingJobOptions& options, const char* dryRunWhat) {
  addAreaOption(command, options.area);
  addDryRunOption(command, options.dryRun, dryRunWhat);
  addJsonOption(command, options.json);
}

// Collects every match instead of stopping at the first, because one text can be the number of one
// area and the name of another. If area 7 is named '3', then '3' matches areas 3 and 7 and is
// refused, while '#3' gives area 3 alone.
std::optional<AreaChoice> chooseAreas(data::Board& board, const std::string& area) {
  if (area.empty()) return AreaChoice{};
  const unsigned areas = frame::areaCountOrEnd(board);
  // '#3' is the area numbered 3 and nothing else: the way to name an area
  // whose number is another area's name.
  const bool onlyNumber = area.size() > 1 && area[0] == '#';
  const std::optional<unsigned> number = areaNumber(onlyNumber ? std::string_view(area).substr(1) : area, areas);
  // Every area the text names, in each of the ways, in area order.
  std::vector<std::pair<data::AreaNumber, std::string>> named;  // area, the way it is named
  // The argument is UTF-8 and the records hold CP437, so it is converted before comparing.
  const Text wanted = comparable(platform::utf8ToCp437(area));
  for (unsigned index = 0; index < areas; ++index) {
    const data::AreaNumber each = data::AreaNumber::fromIndex(index);
    // An empty `number` equals no index. The `continue` keeps an area whose name is also its
    // number from being listed twice, which would look ambiguous.
    if (number == each.index()) {
      named.emplace_back(each, "by its number");
      continue;
    }
    if (onlyNumber) continue;
    data::AreaRecord record;
    if (const IoStatus read = board.readArea(each.index(), record); !read) platform::runtimeError(read.failure());
    if (comparable(data::fieldText(record.name)) == wanted)
      named.emplace_back(each, "by its name");
    else if (comparable(data::fieldText(record.fileName)) == wanted)
      named.emplace_back(each,
                         "by its list's name " + platform::cp437ToUtf8(data::fieldText(record.fileName)) + ".DIR");
  }
  if (named.size() == 1) return AreaChoice{false, named[0].first};
  if (named.empty()) {
    printProblem("kav: no area is numbered or named '" + area + "' (the board has " + std::to_string(areas) +
                 (areas == 1 ? " area, number 0)." : " areas, numbers 0 to " + std::to_string(areas - 1) + ")."));
    return std::nullopt;
  }
  std::string each;
  for (const auto& [which, way] : named)
    each += (each.empty() ? "" : ", ") + platform::cp437ToUtf8(board.areaTitle(which)) + " " + way + " (--area '#" +
            std::to_string(which.index()) + "')";
  printProblem("kav: '" + area + "' names " + std::to_string(named.size()) + " areas: " + each +
               "; give the number of the one meant.");
  return std::nullopt;
}

// `areas` is set only on success. When the area text is refused, `board` stays open although the
// status is kStatusUsage.
int openBoardAreas(const std::string& area, std::optional<data::Board>& board, std::vector<data::AreaNumber>& areas) {
  if (int status = openBoard(board); status != kStatusAllWell) return status;
  std::optional<AreaChoice> choice = chooseAreas(*board, area);
  if (!choice) return kStatusUsage;
  areas = choice->areas(*board);
  return kStatusAllWell;
}

settings::Settings boardSettings() {
  settings::Settings settings = settings::defaultSettings();
  // Only an unreadable file brings the defaults back here; after any other state the settings stay
  // as loadSettingsFile left them.
  if (settings::loadSettingsFile(settings).state == settings::SettingsFileState::unreadable)
    settings = settings::defaultSettings();
  return settings;
}

bool writeOutput(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  // The result of fwrite needs no check of its own: a failed write sets the stream's error flag,
  // which ferror sees, and the flush brings out errors of bytes still buffered.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  // Saved at once, since the calls that build and print the message may change errno.
  int cause = errno;
  printProblem(std::string("kav: cannot write to standard output: ") + std::strerror(cause));
  return false;
}

bool writeText(std::string_view cp437) {
  static const bool utf8 = platform::localeUsesUtf8();
  return writeOutput(utf8 ? platform::cp437ToUtf8(cp437) : std::string(cp437));
}

bool writeLines(const std::vector<std::string>& cp437Lines) {
  std::string text;
  // Controls are made visible before the line end is added, so that the added "\n" stays a real
  // line end.
  for (const std::string& line : cp437Lines) text += platform::withControlsShown(line) + "\n";
  return writeText(text);
}

void printProblem(std::string_view line) {
  std::string bytes = platform::withControlsShown(line) + "\n";
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

// When standard error is not a terminal, show() draws nothing, and clear() then has nothing to
// erase, so logs get no control sequences.
ProgressLine::ProgressLine() : shown_(::isatty(STDERR_FILENO) == 1) {}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::show(std::string_view cp437) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  // A text that comes too early is dropped, not kept for later: after a drawing at 0 ms, one at 60
  // ms is lost and one at 100 ms is drawn.
  if (drawn_ && now - last_ < kProgressEvery) return;
  last_ = now;
  static const bool utf8 = platform::localeUsesUtf8();
  // The carriage return goes back to the start of the line, and the closing erase sequence removes
  // what a longer earlier text left behind.
  std::string line =
      "\r" + platform::withControlsShown(utf8 ? platform::cp437ToUtf8(cp437) : std::string(cp437)) + "\x1b[K";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  drawn_ = true;
}

void ProgressLine::clear() {
  if (!drawn_) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  // Lets the next show() draw at once, whatever the time since the last drawing.
  drawn_ = false;
}

}  // namespace kav::app
