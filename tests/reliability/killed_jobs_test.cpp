// kav import and kav purge as real processes, killed with SIGKILL right
// before a system call that changes the disk -- each call of a clean run's,
// one run each -- through strace's fault injection.  At every point each
// area's list and .EXT file are a pair the board can use, every other file
// is as it was, and the same command run again gives, byte for byte, what
// a clean run gives.
//
// Needs strace able to trace here; skipped with a message otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include "reliability_board.h"
#include "support/board_lists.h"
#include "support/maintenance_board.h"
#include "support/program_run.h"
#include "tools/zip_writer.h"

namespace kav::reliability {

using namespace testing;  // the board's bytes

namespace {

namespace fs = std::filesystem;

constexpr const char* kStrace = "/usr/bin/strace";

// The calls a kill comes before: every one that creates, writes, flushes,
// cuts, renames or removes a file.
const char* const kDiskCalls[] = {"openat",    "creat",  "write",    "pwrite64",  "ftruncate", "fsync",
                                  "fdatasync", "rename", "renameat", "renameat2", "unlink",    "unlinkat"};

const std::set<std::string> kOnOpenFiles = {"write", "pwrite64", "ftruncate", "fsync", "fdatasync"};

// The rewrites' temporary files: never board data, whatever a kill leaves.
const std::set<std::string> kScratch = {"WWIV/$0$0$0$0.$0$", "WWIV/DATA/LIAHDMFO.JKS"};

std::string joinedCalls() {
  std::string all;
  for (const char* call : kDiskCalls) all += (all.empty() ? "" : ",") + std::string(call);
  return all;
}

// Why strace cannot kill kav at a call here; empty when it can.
std::string straceWhyNot(const std::string& directory) {
  if (!fs::exists(kStrace))
    return "strace is not installed (scripts/deps.sh test installs it); the kill runs are skipped";
  ProgramOptions options;
  options.arguments = {"-o",        "/dev/null", "-e", "trace=write", "-e", "inject=write:signal=KILL:when=1",
                       "/bin/echo", "traced"};
  const ProgramRun run = runProgram(kStrace, directory, options);
  if (run.signal != SIGKILL)
    return "strace cannot trace or kill a process here (" + run.standardError + "); the kill runs are skipped";
  return {};
}

struct Point {
  std::string call;
  unsigned nth = 0;  // the call's number among the calls of its name
  std::string line;  // as strace showed it in the clean run
};

class KilledJobTest : public BoardListsFixture {
 protected:
  void SetUp() override {
    BoardListsFixture::SetUp();
    writeBytes("CONFIG.DAT", configBytes("DATA"));
    whyNot_ = straceWhyNot(board);
  }

  ProgramRun kav(const std::vector<std::string>& job, std::vector<std::string> traced = {}) const {
    ProgramOptions options;
    options.environment = {{"KAV_DRIVE_C", driveC}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}};
    if (traced.empty()) {
      options.arguments = job;
      return runProgram(KAV_PATH, board, options);
    }
    traced.push_back(KAV_PATH);
    traced.insert(traced.end(), job.begin(), job.end());
    options.arguments = traced;
    // The leak checker of a sanitized build cannot run under a tracer.
    options.environment.emplace_back("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");
    return runProgram(kStrace, board, options);
  }

  FileTree files() const { return readTree(driveC, kScratch); }

  // The job's disk calls in a clean run from `start`, in order.
  std::vector<Point> pointsOf(const std::vector<std::string>& job, const FileTree& start) {
    restoreTree(driveC, start);
    const std::string log = root + "/calls.log";
    const ProgramRun run = kav(job, {"-f", "-qq", "-o", log, "-e", "trace=" + joinedCalls()});
    EXPECT_EQ(run.status, 0) << run.standardOutput << run.standardError;
    std::ifstream in(log);
    std::map<std::string, unsigned> counted;
    std::vector<Point> points;
    for (std::string line; std::getline(in, line);) {
      // "12345 openat(AT_FDCWD, ...) = 3", the number padded with blanks
      const std::size_t name = line.find_first_not_of(' ', line.find(' ')), open = line.find('(');
      if (name == std::string::npos || open == std::string::npos || open < name) continue;
      const std::string call = line.substr(name, open - name);
      if (std::find(std::begin(kDiskCalls), std::end(kDiskCalls), call) == std::end(kDiskCalls)) continue;
      points.push_back({call, ++counted[call], line});
    }
    fs::remove(log);
    return points;
  }

  // Runs `job` from `start` killed at each point, checks the board with
  // `usable` (given the files of a clean run and those after the kill) and
  // that a run again completes it.  Returns the points tried.
  using Usable = std::function<std::vector<std::string>(const FileTree& clean, const FileTree& after)>;
  unsigned killAtEveryPoint(const std::vector<std::string>& job, const FileTree& start, const Usable& usable) {
    const std::vector<Point> points = pointsOf(job, start);
    restoreTree(driveC, start);
    const ProgramRun clean = kav(job);
    EXPECT_EQ(clean.status, 0) << clean.standardOutput << clean.standardError;
    const FileTree done = files();
    EXPECT_NE(done, start) << "a clean run changed nothing";
    unsigned tried = 0, onTheBoard = 0;
    for (const Point& p : points) {
      // The calls that name the board's files, and those on an open file
      // (the lines show its number only); not the loading of the program.
      const bool board = p.line.find(driveC) != std::string::npos;
      if (!board && !kOnOpenFiles.count(p.call)) continue;
      onTheBoard += board;
      const std::string at = "killed before " + p.call + " #" + std::to_string(p.nth) + ": " + p.line;
      restoreTree(driveC, start);
      for (const std::string& scratch : kScratch) fs::remove(driveC + "/" + scratch);
      const ProgramRun killed = kav(job, {"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + p.call, "-e",
                                          "inject=" + p.call + ":signal=KILL:when=" + std::to_string(p.nth)});
      EXPECT_EQ(killed.signal, SIGKILL) << at << ": not killed; " << killed.standardError;
      const FileTree after = files();
      for (const std::string& problem : usable(done, after)) ADD_FAILURE() << at << ": " << problem;
      const ProgramRun again = kav(job);
      EXPECT_EQ(again.status, 0) << at << ", run again: " << again.standardOutput;
      EXPECT_EQ(differences(files(), done), std::vector<std::string>{}) << at << ", run again";
      for (const std::string& scratch : kScratch)
        EXPECT_FALSE(fs::exists(driveC + "/" + scratch)) << at << ", run again: " << scratch << " left behind";
      ++tried;
      if (HasFailure()) break;  // the first point that fails is enough to see
    }
    if (!HasFailure()) {
      EXPECT_GT(onTheBoard, 10u) << "too few calls on the board's files: is strace tracing kav?";
    }
    return tried;
  }

  std::string whyNot_;
};

// The pair of an area's files after a stop: each its old or its new
// version, and not `forbidden` (a list and .EXT file that do not go
// together).  Every other file as it was.
std::vector<std::string> pairsOldOrNew(const FileTree& before, const FileTree& clean, const FileTree& after,
                                       const std::vector<std::string>& areas, bool descriptionsFirst) {
  std::vector<std::string> problems;
  std::set<std::string> pairFiles;
  for (const std::string& area : areas) {
    const std::string list = "WWIV/DATA/" + area + ".DIR", ext = "WWIV/DATA/" + area + ".EXT";
    pairFiles.insert(list);
    pairFiles.insert(ext);
    auto version = [&](const std::string& path, bool& isNew) {
      isNew = fileIn(after, path) == fileIn(clean, path) && fileIn(clean, path) != fileIn(before, path);
      if (!isNew && fileIn(after, path) != fileIn(before, path))
        problems.push_back(path + " is neither its old nor its new version");
    };
    bool listNew = false, extNew = false;
    version(list, listNew);
    version(ext, extNew);
    // The import writes the descriptions first, the purge the list: the
    // other order would leave entries marked as described without their
    // descriptions.
    if (descriptionsFirst && listNew && !extNew && fileIn(clean, ext) != fileIn(before, ext))
      problems.push_back(list + " is new, " + ext + " old");
    if (!descriptionsFirst && extNew && !listNew && fileIn(clean, list) != fileIn(before, list))
      problems.push_back(ext + " is new, " + list + " old");
  }
  for (const std::string& path : differences(before, after))
    if (!pairFiles.count(path)) problems.push_back(path + " changed");
  return problems;
}

TEST_F(KilledJobTest, AnImportKilledAtAnyPointLeavesAUsableBoardThatTheNextImportCompletes) {
  if (!whyNot_.empty()) GTEST_SKIP() << whyNot_;
  makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"}, {"Games", "GAMES", "C:\\FILES\\GAMES\\"}});
  writeList("UP",
            {entry("OLD1.ZIP", "First", data::kDosEraDescribedFlag), entry("OLD2.ZIP", "Second"), entry("OLD3.ZIP")});
  // A description an entry deleted long ago left, of a name about to come again.
  writeBytes(extFile("UP"), extEntryBytes("OLD1    .ZIP", "First\r\nin long") + extEntryBytes("NEW1    .ZIP", "stale"));
  writeList("GAMES", {entry("GAME.ZIP")});
  const std::string up = "../FILES/UP/";
  for (const char* old : {"old1.zip", "old2.zip", "old3.zip"}) writeBytes(up + old, old);
  writeBytes(up + "new1.zip", tools::makeZip({{"FILE_ID.DIZ", "New one\r\nin two lines"}}));
  writeBytes(up + "new2.zip", tools::makeZip({{"FILE_ID.DIZ", "New two\r\nin\r\nthree lines"}}));
  writeBytes(up + "new3.zip", tools::makeZip({{"FILE_ID.DIZ", "New three, one line"}}));
  writeBytes(up + "notes.txt", "no archive");
  // The files' own dates, so that every run writes the same entries.
  for (const char* name : {"new1.zip", "new2.zip", "new3.zip", "notes.txt"})
    fs::last_write_time(hostPath(up + name), fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  const FileTree start = files();

  const unsigned tried = killAtEveryPoint({"import", "--area", "Uploads", "--use-file-date"}, start,
                                          [&](const FileTree& clean, const FileTree& after) {
                                            return pairsOldOrNew(start, clean, after, {"UP", "GAMES"}, true);
                                          });
  std::cout << "[ killed ] kav import: " << tried << " kill points\n";
}

TEST_F(KilledJobTest, APurgeKilledAtAnyPointLeavesAUsableBoardThatTheNextPurgeCompletes) {
  if (!whyNot_.empty()) GTEST_SKIP() << whyNot_;
  makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"},
             {"Games", "GAMES", "C:\\FILES\\GAMES\\"},
             {"Oldies", "OLDIES", "C:\\FILES\\OLDIES\\"}});
  // Two entries gone, one of them described; a description no entry names.
  writeList("UP", {entry("A.ZIP", "", data::kDosEraDescribedFlag), entry("B.ZIP", "", data::kDosEraDescribedFlag),
                   entry("C.ZIP"), entry("D.ZIP"), entry("E.ZIP")});
  writeBytes(extFile("UP"), extEntryBytes("A       .ZIP", "A\r\ntext") + extEntryBytes("B       .ZIP", "B\r\ntext") +
                                extEntryBytes("X       .ZIP", "nobody's"));
  for (const char* name : {"a.zip", "c.zip", "e.zip"}) writeBytes(std::string("../FILES/UP/") + name, name);
  // One entry gone, no descriptions.
  writeList("GAMES", {entry("G1.ZIP"), entry("G2.ZIP"), entry("G3.ZIP")});
  for (const char* name : {"g1.zip", "g3.zip"}) writeBytes(std::string("../FILES/GAMES/") + name, name);
  // Nothing gone, but two descriptions no entry names, as a purge killed
  // between its two rewrites leaves them.
  writeList("OLDIES", {entry("O.ZIP", "", data::kDosEraDescribedFlag)});
  writeBytes(extFile("OLDIES"), extEntryBytes("P       .ZIP", "gone") + extEntryBytes("O       .ZIP", "O\r\ntext") +
                                    extEntryBytes("Q       .ZIP", "gone too"));
  writeBytes("../FILES/OLDIES/o.zip", "o");
  const FileTree start = files();

  const unsigned tried = killAtEveryPoint({"purge"}, start, [&](const FileTree& clean, const FileTree& after) {
    return pairsOldOrNew(start, clean, after, {"UP", "GAMES", "OLDIES"}, false);
  });
  std::cout << "[ killed ] kav purge: " << tried << " kill points\n";
  // As every run again left it, and the clean run.
  EXPECT_EQ(readBytes(extFile("OLDIES")), extEntryBytes("O       .ZIP", "O\r\ntext"));
}

}  // namespace
}  // namespace kav::reliability
