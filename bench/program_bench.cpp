// The batches an operator waits for, measured through the whole program:
// kav started in a pseudo-terminal on a board laid out as a board copied
// from DOS is (random 8.3 names, every name on disk in lower case, long
// descriptions), the keys sent as the terminal sends them, the time taken
// from the key that starts the command to the message that ends it on the
// screen, and the bytes the terminal had to take meanwhile.  Each figure
// is the median of several runs; each is set against its comparison,
// measured in the same run:
//
//   sizes   Alt-T, Alt-Z over 9,999 entries, names on disk in lower case,
//           against the same with the names on disk as the list has them
//           (target: within 2x); the terminal's bytes (target: < 50 KB)
//   sizes-job  the command `kav sizes` over 10,000 entries with every
//           other file gone, against the same with every file there
//           (target: within 1.5x: a missing file costs no more than a
//           present one), names on disk in lower case and as listed
//   delete  Alt-D "in DOS too" of 5,000 of 10,000 entries, the same two
//           ways (target: within 2x)
//   move    Alt-M of 1,000 entries with long descriptions to an area of
//           1,000 more, against the same move without descriptions
//           (target: within 3x)
//   search  a search through 64 areas of 65,535 entries that finds
//           nothing, against `cat` of the same lists (target: < 1.5x), in
//           lists of 146-byte records and of 144-byte ones
// and, for orientation, each against a plain process doing the disk work
// alone (a flushed copy of the list, `cat`).
//
//   build/bench/program_bench [case ...] [--board DIRECTORY]
//   KAV_BENCH_RUNS=9 ...        runs per figure (default 5)
//   KAV_BENCH_PROGRAM=path ...  another kav (an older build, to compare)
// Exit status 1 when a target is missed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench_board.h"
#include "data/file_record.h"
#include "kav_terminal.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace kav::bench;

int runsPerFigure() {
  const char* runs = std::getenv("KAV_BENCH_RUNS");
  return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 5;
}

std::string kavProgram() {
  const char* other = std::getenv("KAV_BENCH_PROGRAM");
  return other && *other ? other : KAV_PROGRAM;
}

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "program_bench: %s\n", why.c_str());
  std::exit(2);
}

// --- the board --------------------------------------------------------

// Random 8.3 names, all different, in upper case as the lists store them.
std::vector<std::string> randomNames(std::size_t count, unsigned seed) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
  static const char* const kExtensions[] = {"ZIP", "ARJ", "LZH", "TXT", "EXE", "GIF", "DOC", "ARC"};
  std::mt19937 random(seed);
  std::set<std::string> seen;
  std::vector<std::string> names;
  while (names.size() < count) {
    std::string name;
    const std::size_t length = 3 + random() % 6;
    for (std::size_t i = 0; i < length; ++i) name += kChars[random() % (sizeof kChars - 1)];
    name += std::string(".") + kExtensions[random() % std::size(kExtensions)];
    if (seen.insert(name).second) names.push_back(name);
  }
  return names;
}

std::string lowerCase(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

const char* const kWords[] = {"Text",  "editor", "for",     "DOS",       "with",     "macros",  "Shareware",
                              "EGA",   "VGA",    "game",    "Doom",      "levels",   "utility", "disk",
                              "cache", "virus",  "scanner", "new",       "version",  "of",      "the",
                              "best",  "BBS",    "door",    "Excellent", "terminal", "program"};

std::string words(std::mt19937& random, std::size_t length) {
  std::string text;
  while (text.size() < length) text += std::string(kWords[random() % std::size(kWords)]) + " ";
  return text.substr(0, length);
}

// A list of `names`, each with a one-line description; `described`: the
// extended-description bit set; records of `recordSize` bytes (the board's
// classic 146 or its later releases' 144).
std::string listBytes(const std::vector<std::string>& names, bool described, unsigned seed,
                      std::size_t recordSize = kav::data::kFileRecordSize) {
  using namespace kav::data;
  std::mt19937 random(seed);
  std::string bytes(std::size_t(names.size() + 1) * recordSize, '\0');
  FileRecord header = newAreaListHeader();
  header.size = static_cast<std::int32_t>(names.size());
  encodeFileRecord(header, FileBytes(bytes.data(), recordSize));
  for (std::size_t i = 0; i < names.size(); ++i) {
    FileRecord e;
    setFieldText(e.fileName, paddedFileName(names[i]));
    setFieldText(e.description, words(random, 58));
    setFieldText(e.date, "03/04/95");
    setFieldText(e.upBy, "Sysop #1");
    e.ownerSystem = 1;  // another system's upload: no credit question
    e.ownerUser = 1;
    e.mask = described ? kDosEraDescribedFlag : 0;
    e.size = 1;
    encodeFileRecord(e, FileBytes(bytes.data() + (i + 1) * recordSize, recordSize));
  }
  return bytes;
}

// A long description (eight lines) for every name.
std::string extBytes(const std::vector<std::string>& names, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes;
  for (const std::string& name : names) {
    std::string text;
    for (int line = 0; line < 8; ++line) text += words(random, 50) + "\r\n";
    std::string field = kav::data::paddedFileName(name);
    field.resize(13, '\0');
    bytes += field;
    bytes += static_cast<char>(text.size() & 0xFF);
    bytes += static_cast<char>(text.size() >> 8);
    bytes += text;
  }
  return bytes;
}

struct Area {
  std::string title;
  std::string fileName;   // of the list, in DATA
  std::string directory;  // of the files, below the main directory
};

// CONFIG.DAT naming DATA\, DIRS.DAT of `areas`, their directories.
void writeBoard(const fs::path& root, const std::vector<Area>& areas) {
  fs::create_directories(root / "DATA");
  std::string config(kav::data::kConfigRecordSize, '\0');
  std::memcpy(config.data() + kav::data::kConfigDataDirOffset, "DATA\\", 5);
  writeFile(root / "CONFIG.DAT", config);
  std::string dirs;
  for (const Area& a : areas) {
    std::string record = areaBytes(a.title, a.fileName);
    kav::data::AreaRecord area = kav::data::decodeAreaRecord(kav::data::ConstAreaBytes(record.data(), record.size()));
    kav::data::setFieldText(area.path, a.directory + "\\");
    kav::data::encodeAreaRecord(area, kav::data::AreaBytes(record.data(), record.size()));
    dirs += record;
    fs::create_directories(root / a.directory);
  }
  writeFile(root / "DATA" / "DIRS.DAT", dirs);
}

// Each name's file in `directory`, spelled in lower case or as listed.
void writeAreaFiles(const fs::path& directory, const std::vector<std::string>& names, bool lower) {
  fs::create_directories(directory);
  for (std::size_t i = 0; i < names.size(); ++i)
    writeFile(directory / (lower ? lowerCase(names[i]) : names[i]), std::string(100 + i % 900, 'x'));
}

// --- timing -----------------------------------------------------------

// Seconds a plain process takes, from its start to its end; run in
// `directory` when one is given.
double processSeconds(const std::vector<std::string>& argv, const fs::path& directory = {}) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) fail("cannot start " + argv[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double seconds = secondsSince(start);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(argv[0] + " failed");
  return seconds;
}

// A flushed copy of `file`, as a process: what a crash-safe rewrite of it
// costs at the least.
double flushedCopySeconds(const fs::path& file) {
  const fs::path copy = file.string() + ".copy";
  const double seconds =
      processSeconds({"dd", "if=" + file.string(), "of=" + copy.string(), "bs=1M", "conv=fsync", "status=none"});
  fs::remove(copy);
  return seconds;
}

struct Measured {
  double seconds = 0;
  std::uint64_t terminalBytes = 0;
};

// kav on the board in `root`: `prepare` brings it to where the command
// starts (keys sent and waited for), `command` sends the command's keys up
// to the one the operator then waits on and returns them; the clock runs
// from those keys to `done` on the screen.
Measured throughKav(const fs::path& root, const std::function<void(KavTerminal&)>& prepare, const std::string& command,
                    const std::string& done) {
  KavTerminal kav({.program = kavProgram(), .directory = root.string()});
  if (!kav.waitFor("[ Dorvalix")) fail("kav did not start:\n" + kav.screenText());
  prepare(kav);
  const std::uint64_t bytesBefore = kav.bytesWritten();
  const auto start = Clock::now();
  kav.send(command);
  if (!kav.waitFor(done)) fail("\"" + done + "\" never came:\n" + kav.screenText());
  return {secondsSince(start), kav.bytesWritten() - bytesBefore};
}

void enterFirstArea(KavTerminal& kav) {
  kav.send("f");
  if (!kav.waitFor("File Listing:")) fail("no file level:\n" + kav.screenText());
}

double medianOf(const std::vector<Measured>& runs) {
  std::vector<double> seconds;
  for (const Measured& m : runs) seconds.push_back(m.seconds);
  return median(seconds);
}

bool report(const char* what, const std::vector<Measured>& runs, const char* against,
            const std::vector<Measured>& comparison, double target) {
  const double a = medianOf(runs), b = medianOf(comparison), ratio = a / b;
  std::printf("  %-44s %9.3f s\n  %-44s %9.3f s   ratio %.2f (target < %.1f)%s\n", what, a, against, b, ratio, target,
              ratio < target ? "" : "  MISSED");
  return ratio < target;
}

void reportBaseline(const char* what, const std::vector<Measured>& runs, const std::vector<double>& baseline) {
  const double a = medianOf(runs), b = median(baseline);
  std::printf("  %-44s %9.3f s   (%.1fx)\n", what, b, a / b);
}

// --- the cases --------------------------------------------------------

// One of the two boards a case sets against each other, and its runs.
struct Row {
  fs::path root;
  bool lowerCaseNames = true;  // on disk
  bool described = false;      // long descriptions on every entry
  std::vector<Measured> runs = {};
};

bool sizesCase(const fs::path& base, int runs) {
  constexpr std::size_t kEntries = 9999;
  const std::vector<std::string> names = randomNames(kEntries, 1);
  const std::string list = listBytes(names, false, 2);
  Row rows[] = {{base / "sizes-lower", true}, {base / "sizes-as-listed", false}};
  for (Row& row : rows) {
    writeBoard(row.root, {{"Uploads", "UPLOADS", "FILES"}});
    writeAreaFiles(row.root / "FILES", names, row.lowerCaseNames);
  }
  std::vector<double> copies;
  for (int run = 0; run < runs; ++run) {
    for (Row& row : rows) {
      writeFile(row.root / "DATA" / "UPLOADS.DIR", list);
      row.runs.push_back(throughKav(row.root, enterFirstArea, alt('t') + alt('z'), "Sizes of 9999 entries"));
    }
    copies.push_back(flushedCopySeconds(rows[0].root / "DATA" / "UPLOADS.DIR"));
  }
  std::printf("Alt-T, Alt-Z over %zu entries, median of %d runs\n", kEntries, runs);
  bool met = report("names on disk in lower case:", rows[0].runs, "names on disk as listed:", rows[1].runs, 2.0);
  reportBaseline("a flushed copy of the list (dd):", rows[0].runs, copies);
  std::uint64_t most = 0;
  for (const Measured& m : rows[0].runs) most = std::max(most, m.terminalBytes);
  std::printf("  terminal output, at most:                    %9.1f KB (target < 50 KB)%s\n", most / 1000.0,
              most < 50000 ? "" : "  MISSED");
  return met && most < 50000;
}

bool sizesJobCase(const fs::path& base, int runs) {
  constexpr std::size_t kEntries = 10000;
  const std::vector<std::string> names = randomNames(kEntries, 11);
  std::vector<std::string> everyOther;
  for (std::size_t i = 0; i < names.size(); i += 2) everyOther.push_back(names[i]);
  // Every recorded size differs from the file's: each run writes the
  // sizes of the files that are there.
  const std::string list = listBytes(names, false, 12);
  bool met = true;
  for (const bool lower : {true, false}) {
    const std::string spelling = lower ? "lower" : "as-listed";
    Row rows[] = {{base / ("sizes-job-half-" + spelling), lower}, {base / ("sizes-job-all-" + spelling), lower}};
    for (Row& row : rows) writeBoard(row.root, {{"Uploads", "UPLOADS", "FILES"}});
    writeAreaFiles(rows[0].root / "FILES", everyOther, lower);
    writeAreaFiles(rows[1].root / "FILES", names, lower);
    for (int run = 0; run < runs; ++run) {
      for (Row& row : rows) {
        writeFile(row.root / "DATA" / "UPLOADS.DIR", list);
        row.runs.push_back({processSeconds({kavProgram(), "sizes"}, row.root)});
      }
    }
    std::printf("kav sizes over %zu entries, names on disk %s, median of %d runs\n", kEntries,
                lower ? "in lower case" : "as listed", runs);
    met = report("every other file gone:", rows[0].runs, "every file there:", rows[1].runs, 1.5) && met;
  }
  return met;
}

bool deleteCase(const fs::path& base, int runs) {
  constexpr std::size_t kEntries = 10000, kDeleted = 5000;
  const std::vector<std::string> names = randomNames(kEntries, 3);
  const std::string list = listBytes(names, false, 4);
  Row rows[] = {{base / "delete-lower", true}, {base / "delete-as-listed", false}};
  for (Row& row : rows) writeBoard(row.root, {{"Uploads", "UPLOADS", "FILES"}});
  std::string tagFirstHalf;
  for (std::size_t i = 0; i < kDeleted; ++i) tagFirstHalf += "t" + kDown;
  std::vector<double> copies;
  for (int run = 0; run < runs; ++run) {
    for (Row& row : rows) {
      writeFile(row.root / "DATA" / "UPLOADS.DIR", list);
      writeAreaFiles(row.root / "FILES", names, row.lowerCaseNames);
      row.runs.push_back(throughKav(
          row.root,
          [&](KavTerminal& kav) {
            enterFirstArea(kav);
            kav.send(tagFirstHalf);
            if (!kav.waitFor(" 5001 ")) fail("tagging did not end:\n" + kav.screenText());
            kav.send(alt('d'));
            if (!kav.waitFor("Remove 5000 Tagged Files?")) fail("no question:\n" + kav.screenText());
            kav.send("y");
            if (!kav.waitFor("in DOS too")) fail("no question:\n" + kav.screenText());
          },
          "y", "5000 files deleted"));
    }
    copies.push_back(flushedCopySeconds(rows[0].root / "DATA" / "UPLOADS.DIR"));
  }
  std::printf("Alt-D \"in DOS too\" of %zu of %zu entries, median of %d runs\n", kDeleted, kEntries, runs);
  const bool met = report("names on disk in lower case:", rows[0].runs, "names on disk as listed:", rows[1].runs, 2.0);
  reportBaseline("a flushed copy of the list (dd):", rows[0].runs, copies);
  return met;
}

bool moveCase(const fs::path& base, int runs) {
  constexpr std::size_t kMoved = 1000, kThere = 1000;
  const std::vector<std::string> names = randomNames(kMoved + kThere, 5);
  const std::vector<std::string> moved(names.begin(), names.begin() + kMoved),
      there(names.begin() + kMoved, names.end());
  Row rows[] = {{base / "move-described", true, true}, {base / "move-plain", true, false}};
  std::vector<double> copies;
  for (int run = 0; run < runs; ++run) {
    for (Row& row : rows) {
      fs::remove_all(row.root);
      writeBoard(row.root, {{"Uploads", "UPLOADS", "FILES\\UP"}, {"Archive", "ARCHIVE", "FILES\\ARCHIVE"}});
      writeFile(row.root / "DATA" / "UPLOADS.DIR", listBytes(moved, row.described, 6));
      writeFile(row.root / "DATA" / "ARCHIVE.DIR", listBytes(there, row.described, 7));
      if (row.described) {
        writeFile(row.root / "DATA" / "UPLOADS.EXT", extBytes(moved, 8));
        writeFile(row.root / "DATA" / "ARCHIVE.EXT", extBytes(there, 9));
      }
      writeAreaFiles(row.root / "FILES/UP", moved, row.lowerCaseNames);
      writeAreaFiles(row.root / "FILES/ARCHIVE", there, row.lowerCaseNames);
      row.runs.push_back(throughKav(
          row.root,
          [](KavTerminal& kav) {
            enterFirstArea(kav);
            kav.send(alt('t') + alt('m'));
            if (!kav.waitFor("[ Destination ]")) fail("no destination list:\n" + kav.screenText());
            kav.send(kDown);
          },
          kEnter, "1000 files moved to Archive"));
    }
    copies.push_back(flushedCopySeconds(rows[0].root / "DATA" / "ARCHIVE.DIR"));
  }
  std::printf("Alt-M of %zu entries to an area of %zu, names on disk in lower case, median of %d runs\n", kMoved,
              kThere, runs);
  const bool met = report("with long descriptions:", rows[0].runs, "without descriptions:", rows[1].runs, 3.0);
  reportBaseline("a flushed copy of the destination list (dd):", rows[0].runs, copies);
  return met;
}

// A search through 64 lists of `recordSize`-byte records.
bool searchLists(const fs::path& root, std::size_t recordSize, const std::vector<std::string>& texts, int runs) {
  constexpr unsigned kAreas = 64;
  constexpr std::size_t kEntries = 65535;
  std::vector<Area> areas;
  std::vector<std::string> cat = {"cat"};
  for (unsigned a = 0; a < kAreas; ++a)
    areas.push_back({"Area " + std::to_string(a), "AREA" + std::to_string(a), "FILES"});
  writeBoard(root, areas);
  for (unsigned a = 0; a < kAreas; ++a) {
    const fs::path list = root / "DATA" / ("AREA" + std::to_string(a) + ".DIR");
    writeFile(list, listBytes(randomNames(kEntries, 100 + a), false, 200 + a, recordSize));
    cat.push_back(list.string());
  }
  processSeconds(cat);  // the lists into the cache
  bool met = true;
  for (const std::string& text : texts) {
    std::vector<Measured> searches;
    std::vector<double> cats;
    for (int run = 0; run < runs; ++run) {
      searches.push_back(throughKav(
          root,
          [&](KavTerminal& kav) {
            kav.send("s");
            if (!kav.waitFor("Choice : ")) fail("no prompt:\n" + kav.screenText());
            kav.send(text + kEnter);
            kav.waitUntilQuiet(300);
          },
          "[", text + " not found!"));
      cats.push_back(processSeconds(cat));
    }
    std::printf("Search for \"%s\" through %u areas of %zu entries of %zu bytes, not found, median of %d runs\n",
                text.c_str(), kAreas, kEntries, recordSize, runs);
    const double a = medianOf(searches), b = median(cats), ratio = a / b;
    std::printf("  %-44s %9.3f s\n  %-44s %9.3f s   ratio %.2f (target < 1.5)%s\n", "the search, key to message:", a,
                "cat of the same lists:", b, ratio, ratio < 1.5 ? "" : "  MISSED");
    met = met && ratio < 1.5;
  }
  return met;
}

bool searchCase(const fs::path& base, int runs) {
  // A game nobody uploaded, and one character no entry holds (the path of
  // a one-character text); KAV_SEARCH_TEXT gives another text.  The lists
  // of the later releases are searched for the game too.
  std::vector<std::string> texts = {"TETRIS", "~"}, shortTexts = {"TETRIS"};
  if (const char* other = std::getenv("KAV_SEARCH_TEXT")) texts = shortTexts = {other};
  // A search takes a tenth of a second, which the machine's other work
  // stretches most: three times the runs of the other cases.
  const bool met = searchLists(base / "search", kav::data::kFileRecordSize, texts, 3 * runs);
  return searchLists(base / "search-144", kav::data::kShortFileRecordSize, shortTexts, 3 * runs) && met;
}

}  // namespace

int main(int argc, char** argv) {
  const std::map<std::string, bool (*)(const fs::path&, int)> cases = {{"sizes", sizesCase},
                                                                       {"sizes-job", sizesJobCase},
                                                                       {"delete", deleteCase},
                                                                       {"move", moveCase},
                                                                       {"search", searchCase}};
  std::vector<std::string> chosen;
  fs::path base;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--board" && i + 1 < argc)
      base = argv[++i];
    else if (cases.count(argv[i]))
      chosen.push_back(argv[i]);
    else
      fail(std::string("unknown case ") + argv[i] + " (sizes, sizes-job, delete, move, search)");
  }
  if (chosen.empty()) chosen = {"sizes", "sizes-job", "delete", "move", "search"};
  const bool temporary = base.empty();
  if (temporary) base = fs::temp_directory_path() / ("kav_program_bench_" + std::to_string(::getpid()));
  std::printf("kav: %s\n", kavProgram().c_str());
  bool met = true;
  for (const std::string& name : chosen) {
    met = cases.at(name)(base, runsPerFigure()) && met;
    std::fflush(stdout);
  }
  if (temporary) fs::remove_all(base);
  return met ? 0 : 1;
}
