// `kav dupes` over the whole file base -- 64 areas of 10,000 entries each,
// small files under lower-case names, every size shared by many files (so
// that every file is read on the first run), ten names listed in every area
// and one file in a thousand copied into every area -- timed as the
// operator waits for it, the whole command run as its own process:
//
//   first run   with no cache: against reading every file once, as `cat`
//               of all of them does, in a process of its own
//   second run  with the cache the first run wrote: against listing the
//               64 directories with each file's size and time (`ls -l`)
//
// Targets: the first run within 2.5x of the reading, the second within 3x of
// the listing.  The board lies in a fresh temporary directory (or the
// directory given as the first argument); a board an earlier run left
// there is used again.  Each side's median round counts; the cache goes to
// a folder of the board's root.
//
//   build/bench/dupes_bench [directory]
//   KAV_BENCH_RUNS=3 ...        rounds per figure (default 5)
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_board.h"
#include "data/area_list.h"
#include "data/file_record.h"

namespace {

namespace fs = std::filesystem;
using namespace kav::bench;

constexpr unsigned kAreas = 64;
constexpr unsigned kEntries = 10000;
constexpr double kFirstTarget = 2.5;
constexpr double kSecondTarget = 3.0;

int rounds() {
  const char* runs = std::getenv("KAV_BENCH_RUNS");
  return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 5;
}

std::string nameOf(unsigned area, unsigned entry) {
  if (entry % 1000 == 1) return "share" + std::to_string(entry / 1000) + ".zip";
  const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  return std::string("up") + digits[area / 36] + digits[area % 36] + std::to_string(10000 + entry).substr(1) + ".zip";
}

// The bytes of a file: 100 to 163 of them, told apart by their area and
// entry, but for entries 500, 1500, ... whose bytes every area shares.
std::string contentOf(unsigned area, unsigned entry) {
  const bool copied = entry % 1000 == 500;
  std::string bytes = copied ? "copied upload " + std::to_string(entry)
                             : "upload " + std::to_string(area) + "/" + std::to_string(entry);
  bytes.resize(100 + entry % 64, '.');
  return bytes;
}

fs::path directoryOf(const fs::path& root, unsigned area) { return root / "files" / ("area" + std::to_string(area)); }

void writeArea(const fs::path& root, unsigned area, const std::string& file) {
  using namespace kav::data;
  std::string list(std::size_t(kEntries + 1) * kFileRecordSize, '\0');
  FileRecord header = newAreaListHeader();
  header.size = kEntries;
  encodeFileRecord(header, FileBytes(list.data(), kFileRecordSize));
  const fs::path directory = directoryOf(root, area);
  fs::create_directories(directory);
  for (unsigned i = 1; i <= kEntries; ++i) {
    const std::string name = nameOf(area, i);
    const std::string bytes = contentOf(area, i);
    FileRecord e;
    setFieldText(e.fileName, paddedFileName(name));
    setFieldText(e.description, "Upload " + std::to_string(i));
    setFieldText(e.date, "03/14/94");
    setFieldText(e.upBy, "Sysop #1 @1");
    e.size = static_cast<std::int32_t>(bytes.size());
    encodeFileRecord(e, FileBytes(list.data() + std::size_t(i) * kFileRecordSize, kFileRecordSize));
    writeFile(directory / name, bytes);
  }
  writeFile(root / "DATA" / (file + ".DIR"), list);
}

// Each directory's names, read from the disk.
std::vector<std::string> namesIn(const fs::path& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
  ::closedir(dir);
  return names;
}

// Every file read once, as `cat` reads it (the first run's baseline).
int readEveryFile(const fs::path& root) {
  std::vector<char> buffer(128 * 1024);
  std::size_t bytes = 0;
  for (unsigned a = 0; a < kAreas; ++a) {
    const fs::path directory = directoryOf(root, a);
    for (const std::string& name : namesIn(directory)) {
      const int fd = ::open((directory / name).c_str(), O_RDONLY);
      if (fd < 0) return 2;
      struct stat info {};
      ::fstat(fd, &info);  // as cat does
      for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) bytes += static_cast<std::size_t>(got);
      ::close(fd);
    }
  }
  return bytes != 0 ? 0 : 2;
}

// Every directory listed with each name's size and time, as `ls -l` lists
// them (the second run's baseline).
int listEveryDirectory(const fs::path& root) {
  std::size_t seen = 0;
  for (unsigned a = 0; a < kAreas; ++a) {
    const fs::path directory = directoryOf(root, a);
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    for (const std::string& name : namesIn(directory)) {
      struct stat info {};
      if (::fstatat(dirFd, name.c_str(), &info, 0) == 0 && info.st_size > 0) ++seen;
    }
    ::close(dirFd);
  }
  return seen != 0 ? 0 : 2;
}

// The report must find what the board was made with, and say where the
// files came from.
void expectTheFindings(const fs::path& root, const std::string& how) {
  const std::string wanted = "(" + how + "): " + std::to_string(kEntries / 1000) + " names in several areas, " +
                             std::to_string(kEntries / 1000) + " contents in several files.";
  if (!outputHolds({KAV_PROGRAM, "dupes"}, root, wanted)) {
    std::fprintf(stderr, "kav dupes went wrong: its report does not end with \"%s\"\n", wanted.c_str());
    std::exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--read-every-file") return readEveryFile(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--list-every-directory") return listEveryDirectory(argv[2]);
  bool temporary = false;
  const fs::path root = makeBoard(argc, argv, temporary);
  ::setenv("KAV_DRIVE_C", root.c_str(), 1);
  const fs::path cache = root / "cache";
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  const bool written = fs::exists(root / "DATA" / "DIRS.DAT");
  if (!written) std::printf("writing %u areas of %u entries and their files...\n", kAreas, kEntries);
  std::string dirs;
  for (unsigned a = 0; a < kAreas; ++a) {
    const std::string file = "AREA" + std::to_string(a);
    std::string area = areaBytes("Area " + std::to_string(a), file, "C:\\FILES\\AREA" + std::to_string(a) + "\\");
    dirs += area;
    if (!written) writeArea(root, a, file);
  }
  if (!written) {
    writeFile(root / "DATA" / "DIRS.DAT", dirs);
    writeFile(root / "CONFIG.DAT", dataConfigBytes());
  }
  const std::string all = std::to_string(kAreas * kEntries);
  fs::remove_all(cache);
  expectTheFindings(root, all + " of a size in common: " + all + " read, 0 from the cache");
  expectTheFindings(root, all + " of a size in common: 0 read, " + all + " from the cache");

  const std::string self = fs::canonical("/proc/self/exe").string();
  std::vector<double> reading, first, listing, second;
  for (int round = 0; round < rounds(); ++round) {
    reading.push_back(timedRun({self, "--read-every-file", root.string()}, root, 0));
    fs::remove_all(cache);
    first.push_back(timedRun({KAV_PROGRAM, "dupes"}, root, 1));  // 1: it found what the board holds
    listing.push_back(timedRun({self, "--list-every-directory", root.string()}, root, 0));
    second.push_back(timedRun({KAV_PROGRAM, "dupes"}, root, 1));
  }
  const double read = median(reading), cold = median(first), list = median(listing), warm = median(second);
  std::printf("%u areas of %u entries, median of %d rounds, each a process of its own\n", kAreas, kEntries, rounds());
  std::printf("  reading every file once (cat):             %8.1f ms\n", read * 1000);
  std::printf("  kav dupes, no cache:                       %8.1f ms  ratio %.2f (target < %.1f)\n", cold * 1000,
              cold / read, kFirstTarget);
  std::printf("  listing the directories (ls -l):           %8.1f ms\n", list * 1000);
  std::printf("  kav dupes, the cache warm:                 %8.1f ms  ratio %.2f (target < %.1f)\n", warm * 1000,
              warm / list, kSecondTarget);
  if (temporary) fs::remove_all(root);
  return cold / read < kFirstTarget && warm / list < kSecondTarget ? 0 : 1;
}
