// What the benchmarks share: a board in a fresh temporary directory (or the
// directory given as the first argument, to measure on a particular disk),
// files written plainly, and the timing.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// Runs the program `kav` with `arguments` (after its own name) in the
// board's main directory `root`, its output thrown away, and waits for it;
// its exit status (128 when it did not end by itself).
inline int runKavQuietly(const char* kav, const std::filesystem::path& root, std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "kav");
  arguments.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) std::exit(2);
  if (pid == 0) {
    if (::chdir(root.c_str()) != 0) ::_exit(127);
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    ::execv(kav, const_cast<char* const*>(arguments.data()));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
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

}  // namespace kav::bench
