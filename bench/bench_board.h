// What the benchmarks share: a board in a fresh temporary directory (or the
// directory given as the first argument, to measure on a particular disk),
// files written plainly, and the timing.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/area_record.h"
#include "data/bbs_config.h"
#include "data/board.h"
#include "platform/dos_path.h"

namespace kav::bench {

using Clock = std::chrono::steady_clock;

// The board's main directory with its data directory DATA\ in it, made the
// current directory (dataBoard() is its board).  `temporary` tells whether it is to be removed.
inline std::filesystem::path makeBoard(int argc, char** argv, bool& temporary) {
  namespace fs = std::filesystem;
  temporary = argc <= 1;
  const fs::path root =
      temporary ? fs::temp_directory_path() / ("kav_bench_" + std::to_string(Clock::now().time_since_epoch().count()))
                : fs::path(argv[1]);
  fs::create_directories(root / "DATA");
  platform::setCurrentDirectory(root.string());
  return root;
}

inline data::Board dataBoard() { return data::Board(data::BbsConfig{"DATA\\"}); }

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A DIRS.DAT record with a name, a list file name and a directory, the rest
// zero.
inline std::string areaBytes(const std::string& name, const std::string& fileName, const std::string& path = "") {
  data::AreaRecord area;
  data::setFieldText(area.name, name);
  data::setFieldText(area.fileName, fileName);
  data::setFieldText(area.path, path);
  std::string bytes(data::kAreaRecordSize, '\0');
  data::encodeAreaRecord(area, data::AreaBytes(bytes.data(), bytes.size()));
  return bytes;
}

inline double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The fastest round: the one least disturbed by whatever else the machine
// is doing.
inline double fastest(const std::vector<double>& rounds) { return *std::min_element(rounds.begin(), rounds.end()); }

inline double median(std::vector<double> rounds) {
  std::nth_element(rounds.begin(), rounds.begin() + rounds.size() / 2, rounds.end());
  return rounds[rounds.size() / 2];
}

// Runs `argv` in `directory`, with this process's environment and its
// standard output into `output`, and waits for it; its exit status, or -1
// when it could not be started.
inline int runIn(const std::vector<std::string>& argv, const std::filesystem::path& directory, const char* output) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t pid = 0;
  const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", args[0], std::strerror(started));
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The seconds runIn() takes; the benchmark ends (status 2) when the
// program does not end with `wantedStatus`.
inline double timedRun(const std::vector<std::string>& argv, const std::filesystem::path& directory, int wantedStatus) {
  const auto start = Clock::now();
  const int status = runIn(argv, directory, "/dev/null");
  const double seconds = secondsSince(start);
  if (status != wantedStatus) {
    std::fprintf(stderr, "%s ended with status %d, not %d\n", argv[0].c_str(), status, wantedStatus);
    std::exit(2);
  }
  return seconds;
}

// Runs `argv` in `directory` and tells whether its standard output holds
// `wanted`; a benchmark checks so that what it timed did the work.
inline bool outputHolds(const std::vector<std::string>& argv, const std::filesystem::path& directory,
                        const std::string& wanted) {
  const std::filesystem::path report = directory / "bench-report.txt";
  runIn(argv, directory, report.c_str());
  std::FILE* in = std::fopen(report.c_str(), "rb");
  std::string text;
  if (in) {
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, got);
    std::fclose(in);
  }
  std::filesystem::remove(report);
  return text.find(wanted) != std::string::npos;
}

// The CONFIG.DAT of a board whose data directory is DATA.
inline std::string dataConfigBytes() {
  std::string record(5148, '\0');
  record.replace(204, 4, "DATA");
  return record;
}

}  // namespace kav::bench
