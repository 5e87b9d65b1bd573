// Importing 10,000 new ZIP archives, each with a FILE_ID.DIZ of ten lines,
// into an empty area with `kav import`, timed against a plain program that
// reads the same DIZ members: libarchive opening each archive by its path
// and copying the member out, nothing else.  Target: the import takes less
// than twice as long.
//
// What each side's time holds:
//   plain reading: opening each of the 10,000 archives, finding the member,
//     reading it (the names are known; nothing is listed, cleaned or
//     written), in this process.
//   import: the whole command as the operator runs it, `kav import --area 0`
//     started in the board's main directory and waited for -- reading
//     CONFIG.DAT, DIRS.DAT and KAV.CFG, listing the directory, looking at
//     every file, reading every other area's list for duplicates (three
//     more areas of 2,000 entries), each archive's DIZ through the file
//     layer, cleaning it, and writing the .EXT file and the list through
//     their temporary files, flushed to the disk.
// Before each round the area's list is put back to its header and its
// .EXT file removed, outside the timing.  The archives lie in the page
// cache for both sides after the first round (the median of the rounds is
// compared, and the fastest shown as well).  The board lies in a fresh
// temporary directory (or the directory given as the first argument).
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench_board.h"
#include "data/area_list.h"
#include "data/file_record.h"
#include "tools/zip_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace kav::bench;

constexpr unsigned kArchives = 10000;
constexpr unsigned kOtherEntries = 2000;
constexpr int kRounds = 5;
constexpr double kTargetRatio = 2.0;

// Lower-case 8.3 names as uploads copied from DOS have them, all different.
std::vector<std::string> archiveNames() {
  std::mt19937 random(10000);
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789_-";
  std::set<std::string> names;
  while (names.size() < kArchives) {
    std::string base;
    for (unsigned n = 3 + random() % 6; n > 0; --n) base += letters[random() % letters.size()];
    names.insert(base + ".zip");
  }
  return {names.begin(), names.end()};
}

std::string dizOf(const std::string& name) {
  std::string text = name + " - a useful program, version 1.0\r\n";
  for (int line = 2; line <= 10; ++line)
    text += "Line " + std::to_string(line) + " of what " + name + " does, for the file list\r\n";
  return text;
}

std::string recordBytes(const kav::data::FileRecord& record) {
  std::string bytes(kav::data::kFileRecordSize, '\0');
  kav::data::encodeFileRecord(record, kav::data::FileBytes(bytes.data(), bytes.size()));
  return bytes;
}

std::string headerOnly() { return recordBytes(kav::data::newAreaListHeader()); }

double plainReadingSeconds(const fs::path& directory, const std::vector<std::string>& names, std::size_t& bytesRead) {
  bytesRead = 0;
  std::vector<char> buffer(16384);
  const auto start = Clock::now();
  for (const std::string& name : names) {
    struct archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, (directory / name).c_str(), 65536) != ARCHIVE_OK) std::exit(2);
    struct archive_entry* entry;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
      if (std::string(archive_entry_pathname(entry)) != "FILE_ID.DIZ") continue;
      la_ssize_t got;
      while ((got = archive_read_data(a, buffer.data(), buffer.size())) > 0) bytesRead += static_cast<std::size_t>(got);
      break;
    }
    archive_read_free(a);
  }
  return secondsSince(start);
}

double importSeconds(const fs::path& root) {
  const fs::path list = root / "DATA" / "NEW.DIR";
  writeFile(list, headerOnly());
  fs::remove(root / "DATA" / "NEW.EXT");
  const auto start = Clock::now();
  const int status = runIn({KAV_PATH, "import", "--area", "0"}, root, "/dev/null");
  const double seconds = secondsSince(start);
  // Status 0: every file taken, none skipped.
  if (status != 0 || fs::file_size(list) != (kArchives + 1) * kav::data::kFileRecordSize) {
    std::fprintf(stderr, "kav import failed: status %d, the list holds %ju bytes\n", status,
                 static_cast<std::uintmax_t>(fs::file_size(list)));
    std::exit(2);
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  bool temporary = false;
  const fs::path root = makeBoard(argc, argv, temporary);
  const fs::path files = root / "FILES";
  fs::create_directories(files);
  const std::vector<std::string> names = archiveNames();
  for (const std::string& name : names)
    writeFile(files / name,
              kav::tools::makeZip({{"PROGRAM.EXE", std::string(2000, 'x')}, {"FILE_ID.DIZ", dizOf(name)}}));

  std::string dirs = areaBytes("New Uploads", "NEW", "FILES\\");
  for (int area = 1; area <= 3; ++area) {
    const std::string fileName = "OLD" + std::to_string(area);
    dirs += areaBytes("Old " + std::to_string(area), fileName, "OLD\\");
    kav::data::FileRecord header = kav::data::newAreaListHeader();
    header.size = kOtherEntries;
    std::string list = recordBytes(header);
    for (unsigned i = 0; i < kOtherEntries; ++i) {
      kav::data::FileRecord e;
      kav::data::setFieldText(e.fileName, kav::data::paddedFileName("OLD" + std::to_string(area * 10000 + i) + ".ZIP"));
      list += recordBytes(e);
    }
    writeFile(root / "DATA" / (fileName + ".DIR"), list);
  }
  writeFile(root / "DATA" / "DIRS.DAT", dirs);
  std::string config(kav::data::kConfigRecordSize, '\0');
  config.replace(kav::data::kConfigDataDirOffset, 5, "DATA\\");
  writeFile(root / "CONFIG.DAT", config);

  std::vector<double> plain, ours;
  std::size_t bytesRead = 0;
  for (int round = 0; round < kRounds; ++round) {
    plain.push_back(plainReadingSeconds(files, names, bytesRead));
    ours.push_back(importSeconds(root));
  }
  const double base = median(plain), job = median(ours), ratio = job / base;
  std::printf("%u ZIP archives with a FILE_ID.DIZ of ten lines (%zu bytes of DIZ), %d rounds: median (fastest)\n",
              kArchives, bytesRead, kRounds);
  std::printf("  plain reading of the DIZ members:       %8.1f ms (%8.1f)\n", base * 1000, fastest(plain) * 1000);
  std::printf("  kav import into the area, flushed:      %8.1f ms (%8.1f)  ratio %.2f (target < %.1f)\n", job * 1000,
              fastest(ours) * 1000, ratio, kTargetRatio);
  if (temporary) fs::remove_all(root);
  return ratio < kTargetRatio ? 0 : 1;
}
