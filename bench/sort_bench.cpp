// Sorting a list of 65,535 entries by name, timed against GNU sort on a
// text file with the same names, one per line, in the C locale (plain byte
// order, its fastest).  Target: the area sort takes less than the GNU sort.
//
// What each side's time holds, both made durable:
//   GNU sort: starting the program (through the shell), reading the names,
//     sorting them (with the threads it uses by default), writing them with
//     -o in place over the previous round's output, then flushing that
//     output file to the disk (fsync).  The output file exists from the
//     second round on, so no directory changes and nothing else needs
//     flushing.  (Written in place, its output is not crash-safe.)
//   area sort: the whole command -- reading the list, sorting it, writing
//     the sorted list under the scratch name, flushing it to the disk,
//     renaming it over the list and flushing both directories the rename
//     touches.  The list is 146 bytes an entry, eleven times the bytes of
//     the names, and all of it goes to the disk.
// Before each round the unsorted list is written afresh and flushed, outside
// the timing, as a list lies on a board: on the disk, not waiting in the
// cache to be written.  The fastest round of each side is compared (the one
// least disturbed by whatever else the machine is doing); the median is
// shown as well.  The board lies in a fresh temporary directory (or the
// directory given as the first argument).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_board.h"
#include "board/area_sort.h"
#include "data/area_list.h"
#include "data/bbs_config.h"
#include "data/file_record.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace {

namespace fs = std::filesystem;
using namespace kav::bench;

constexpr unsigned kEntries = 65535;
constexpr int kRounds = 9;
constexpr double kTargetRatio = 1.0;

// Names as uploads have them: 1 to 8 characters, an extension of 3.
std::vector<std::string> randomNames() {
  std::mt19937 random(65535);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
  std::vector<std::string> names;
  for (unsigned i = 0; i < kEntries; ++i) {
    std::string base, ext;
    for (unsigned n = 1 + random() % 8; n > 0; --n) base += letters[random() % letters.size()];
    for (int n = 0; n < 3; ++n) ext += letters[random() % 26];
    names.push_back(kav::data::paddedFileName(base + "." + ext));
  }
  return names;
}

std::string listBytes(const std::vector<std::string>& names) {
  using namespace kav::data;
  std::string bytes(std::size_t(names.size() + 1) * kFileRecordSize, '\0');
  FileRecord h = newAreaListHeader();
  h.size = static_cast<std::int32_t>(names.size());
  encodeFileRecord(h, FileBytes(bytes.data(), kFileRecordSize));
  for (std::size_t i = 0; i < names.size(); ++i) {
    FileRecord e;
    setFieldText(e.fileName, names[i]);
    setFieldText(e.description, "Uploaded file number " + std::to_string(i));
    setFieldText(e.date, "01/01/95");
    e.size = static_cast<std::int32_t>(i * 1000);
    encodeFileRecord(e, FileBytes(bytes.data() + (i + 1) * kFileRecordSize, kFileRecordSize));
  }
  return bytes;
}

// Forces a file's data to the disk.
void flushToDisk(const fs::path& path) {
  std::unique_ptr<kav::platform::File> file;
  if (kav::platform::fileSystem().open(path.string(), kav::platform::OpenMode::readWrite, file) != 0 ||
      file->flush() != 0 || file->close() != 0) {
    std::fprintf(stderr, "cannot flush %s\n", path.c_str());
    std::exit(2);
  }
}

double gnuSortSeconds(const fs::path& in, const fs::path& out) {
  const std::string command = "LC_ALL=C sort -o '" + out.string() + "' '" + in.string() + "'";
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "GNU sort failed: %s\n", command.c_str());
    std::exit(2);
  }
  flushToDisk(out);
  return secondsSince(start);
}

double areaSortSeconds(kav::data::Board& board, const fs::path& list, const std::string& bytes) {
  writeFile(list, bytes);
  flushToDisk(list);
  const auto start = Clock::now();
  kav::board::AreaSortResult r =
      kav::board::sortArea(board, kav::data::AreaNumber::fromNumber(1), kav::board::SortMode::byName);
  const double seconds = secondsSince(start);
  if (!r.sorted() || r.entries != kEntries) {
    std::fprintf(stderr, "area sort failed (%u entries)\n", r.entries);
    std::exit(2);
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  bool temporary = false;
  const fs::path root = makeBoard(argc, argv, temporary);
  writeFile(root / "DATA" / "DIRS.DAT", areaBytes("Bench", "LIST"));
  kav::data::Board board = kav::bench::dataBoard();
  board.openAreaList();

  const std::vector<std::string> names = randomNames();
  const std::string bytes = listBytes(names);
  std::string text;
  for (const std::string& n : names) text += n + "\n";
  writeFile(root / "NAMES.TXT", text);

  std::vector<double> gnu, ours;
  for (int round = 0; round < kRounds; ++round) {
    gnu.push_back(gnuSortSeconds(root / "NAMES.TXT", root / "SORTED.TXT"));
    ours.push_back(areaSortSeconds(board, root / "DATA" / "LIST.DIR", bytes));
  }
  const double base = fastest(gnu), sort = fastest(ours), ratio = sort / base;
  std::printf("%u entries by name (%zu bytes of list, %zu bytes of names), %d rounds: fastest (median)\n", kEntries,
              bytes.size(), text.size(), kRounds);
  std::printf("  GNU sort of the names, flushed:         %8.3f ms (%8.3f)\n", base * 1000, median(gnu) * 1000);
  std::printf("  area sort, flushed to the disk:         %8.3f ms (%8.3f)  ratio %.2f (target < %.1f)\n", sort * 1000,
              median(ours) * 1000, ratio, kTargetRatio);
  board.closeAreaList();
  if (temporary) fs::remove_all(root);
  return ratio < kTargetRatio ? 0 : 1;
}
