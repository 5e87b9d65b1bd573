// The check of the whole file base -- 64 areas of 10,000 entries each, their
// files on the disk under lower-case names as copied from DOS, a few gone
// and a few strays, ten names listed in every area, long descriptions for a
// third of the entries -- timed as the operator waits for it: the whole
// `kav check` command, run as its own process, against what it cannot do
// without, also a process of its own: listing the 64 directories and reading
// every list and every .EXT file end to end through the file layer, the way
// the program reads them.  Target: the check takes less than 2 times that.
//
// The board lies in a fresh temporary directory (or the directory given as
// the first argument, to measure on a particular disk); writing its 640,000
// files takes a while, so a board an earlier run left in that directory is
// used again.  Both sides run on files the first round has brought
// into the cache; each side's median round counts.
#include <fcntl.h>
#include <spawn.h>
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
#include "platform/dos_file.h"

namespace {

namespace fs = std::filesystem;
using namespace kav::bench;

constexpr unsigned kAreas = 64;
constexpr unsigned kEntries = 10000;
constexpr int kRounds = 7;
constexpr double kTargetRatio = 2.0;
constexpr std::size_t kBlockRecords = 512;

// Names as a DOS board's uploads have them (8.3, two letters of a name
// stem, the area, the upload's number), unique to their area but for ten
// shareware classics every area lists.
const char* const kStems[] = {"pk", "dm", "ut", "vg", "aj", "lh", "tx", "qm", "gm", "tt", "bb", "sc"};

std::string nameOf(unsigned area, unsigned entry) {
  if (entry % 1000 == 1) return "share" + std::to_string(entry / 1000) + ".zip";
  const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string number = std::to_string(10000 + entry - 1).substr(1);
  return std::string(kStems[entry % std::size(kStems)]) + digits[area / 36] + digits[area % 36] + number +
         (entry % 7 == 0 ? ".exe" : ".zip");
}

// The list of an area, its .EXT file, its files (every 500th is gone, and
// every area holds a few that no entry names).
void writeArea(const fs::path& root, unsigned area, const std::string& file) {
  using namespace kav::data;
  std::string list(std::size_t(kEntries + 1) * kFileRecordSize, '\0');
  FileRecord header = newAreaListHeader();
  header.size = kEntries;
  encodeFileRecord(header, FileBytes(list.data(), kFileRecordSize));
  std::string ext;
  const fs::path directory = root / "files" / ("area" + std::to_string(area));
  fs::create_directories(directory);
  for (unsigned i = 1; i <= kEntries; ++i) {
    const std::string name = nameOf(area, i);
    FileRecord e;
    setFieldText(e.fileName, paddedFileName(name));
    setFieldText(e.description, "Shareware of the year " + std::to_string(1990 + i % 9));
    setFieldText(e.date, "03/14/94");
    setFieldText(e.upBy, "Sysop #1 @1");
    e.size = static_cast<std::int32_t>(1000 + i);
    if (i % 3 == 0) {
      e.mask = kDosEraDescribedFlag;
      const std::string text = "Unpack with PKUNZIP -d.\r\nRegistered users get free updates.";
      std::string entry(13, '\0');
      entry.replace(0, 12, paddedFileName(name));
      entry += static_cast<char>(text.size());
      entry += '\0';
      ext += entry + text;
    }
    encodeFileRecord(e, FileBytes(list.data() + std::size_t(i) * kFileRecordSize, kFileRecordSize));
    if (i % 500 != 0) writeFile(directory / name, "");
  }
  for (unsigned s = 0; s < 5; ++s) writeFile(directory / ("stray" + std::to_string(s) + ".zip"), "");
  writeFile(root / "DATA" / (file + ".DIR"), list);
  writeFile(root / "DATA" / (file + ".EXT"), ext);
}

std::size_t readWhole(const kav::Text& dosPath, std::size_t recordSize) {
  kav::platform::DosFile file;
  if (!file.reset(dosPath, recordSize, kav::platform::OpenMode::readOnly)) return 0;
  std::vector<char> block(kBlockRecords * kav::data::kFileRecordSize);
  const std::size_t records = block.size() / recordSize;
  std::size_t total = 0;
  for (;;) {
    std::size_t got = 0;
    file.readBlock(block.data(), records, got);
    if (got == 0) break;
    total += got;
  }
  return total;
}

// What the check must do at the least: list each directory, read each list
// and each .EXT file.  Run in a process of its own (the baseline mode).
int readEverything(const fs::path& root) {
  kav::platform::setCurrentDirectory(root.string());
  std::size_t names = 0, bytes = 0;
  std::vector<kav::Text> listed;
  for (unsigned a = 0; a < kAreas; ++a) {
    kav::platform::listDirectory("C:\\FILES\\AREA" + std::to_string(a) + "\\", listed);
    names += listed.size();
    const std::string file = "DATA\\AREA" + std::to_string(a);
    bytes += readWhole(file + ".DIR", kav::data::kFileRecordSize);
    bytes += readWhole(file + ".EXT", 1);
  }
  return names != 0 && bytes != 0 ? 0 : 2;
}

// The check's report must find what the board was made with.
void expectTheFindings(const fs::path& root) {
  const std::string wanted = "Found: " + std::to_string(kAreas * (kEntries / 500)) + " missing files, " +
                             std::to_string(kAreas * 5) + " stray files, " + std::to_string(kEntries / 1000) +
                             " names in several areas.";
  if (!outputHolds({KAV_PROGRAM, "check"}, root, wanted)) {
    std::fprintf(stderr, "the check went wrong: its report does not end with \"%s\"\n", wanted.c_str());
    std::exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--read-everything") return readEverything(argv[2]);
  bool temporary = false;
  const fs::path root = makeBoard(argc, argv, temporary);
  ::setenv("KAV_DRIVE_C", root.c_str(), 1);
  std::string dirs;
  const bool written = fs::exists(root / "DATA" / "DIRS.DAT");
  if (!written) std::printf("writing %u areas of %u entries and their files...\n", kAreas, kEntries);
  for (unsigned a = 0; a < kAreas; ++a) {
    const std::string file = "AREA" + std::to_string(a);
    std::string area = areaBytes("Area " + std::to_string(a), file);
    kav::data::AreaRecord record =
        kav::data::decodeAreaRecord(kav::data::ConstAreaBytes(area.data(), kav::data::kAreaRecordSize));
    const std::string path = "C:\\FILES\\AREA" + std::to_string(a) + "\\";
    kav::data::setFieldText(record.path, path);
    kav::data::encodeAreaRecord(record, kav::data::AreaBytes(area.data(), kav::data::kAreaRecordSize));
    dirs += area;
    if (!written) writeArea(root, a, file);
  }
  if (!written) {
    writeFile(root / "DATA" / "DIRS.DAT", dirs);
    writeFile(root / "CONFIG.DAT", dataConfigBytes());
  }
  expectTheFindings(root);

  const std::string self = fs::canonical("/proc/self/exe").string();
  std::vector<double> reading, checking;
  for (int round = 0; round < kRounds; ++round) {
    reading.push_back(timedRun({self, "--read-everything", root.string()}, root, 0));
    checking.push_back(timedRun({KAV_PROGRAM, "check"}, root, 1));  // 1: it found what the board holds
  }
  const double base = median(reading), check = median(checking), ratio = check / base;
  std::printf("%u areas of %u entries, median of %d rounds, each a process of its own\n", kAreas, kEntries, kRounds);
  std::printf("  listing the directories, reading the lists and .EXT files: %8.1f ms\n", base * 1000);
  std::printf("  kav check:                                                %8.1f ms  ratio %.2f (target < %.1f)\n",
              check * 1000, ratio, kTargetRatio);
  if (temporary) fs::remove_all(root);
  return ratio < kTargetRatio ? 0 : 1;
}
