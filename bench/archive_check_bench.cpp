// Testing 10,000 ZIP archives that one area lists with `kav check
// --archives`, timed against a plain program that reads the same archives:
// libarchive opening each by its path and reading every member's data to
// its end, nothing else.  Target: the check takes less than twice as long.
//
// What each side's time holds:
//   plain reading: opening each of the 10,000 archives and reading every
//     member through libarchive (which checks each member's CRC), in this
//     process.
//   kav: the whole command as the operator runs it, `kav check --archives`
//     started in the board's main directory and waited for -- reading
//     CONFIG.DAT, DIRS.DAT and KAV.CFG, the check of the area (its list,
//     its directory, the names listed twice), then every archive through
//     the file layer, and the report.
// Each archive holds a program of 8 KB and a text of 2 KB, deflated by
// libarchive's own writer, about 3 KB in all.  The archives lie in the page
// cache for both sides after the first round (the median of the rounds is
// compared, and the fastest shown as well).  KAV_BENCH_RUNS sets the
// rounds (default 5).  The board lies in a fresh temporary directory (or
// the directory given as the first argument).
#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_board.h"
#include "data/area_list.h"
#include "data/file_record.h"

namespace {

namespace fs = std::filesystem;
using namespace kav::bench;

constexpr unsigned kArchives = 10000;
constexpr double kTargetRatio = 2.0;

int rounds() {
  const char* runs = std::getenv("KAV_BENCH_RUNS");
  const int n = runs != nullptr ? std::atoi(runs) : 0;
  return n > 0 ? n : 5;
}

std::string recordBytes(const kav::data::FileRecord& record) {
  std::string bytes(kav::data::kFileRecordSize, '\0');
  kav::data::encodeFileRecord(record, kav::data::FileBytes(bytes.data(), bytes.size()));
  return bytes;
}

// A ZIP of deflated members, as PKZIP and zip make them.
void writeZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& members) {
  struct archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) std::exit(2);
  for (const auto& [name, data] : members) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
    archive_write_header(a, entry);
    archive_write_data(a, data.data(), data.size());
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
}

double plainReadingSeconds(const fs::path& directory, const std::vector<std::string>& names, std::size_t& bytesRead) {
  bytesRead = 0;
  const auto start = Clock::now();
  for (const std::string& name : names) {
    struct archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, (directory / name).c_str(), 65536) != ARCHIVE_OK) std::exit(2);
    struct archive_entry* entry;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
      const void* block;
      std::size_t size;
      la_int64_t offset;
      int status;
      while ((status = archive_read_data_block(a, &block, &size, &offset)) == ARCHIVE_OK) bytesRead += size;
      if (status != ARCHIVE_EOF) std::exit(2);
    }
    archive_read_free(a);
  }
  return secondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  bool temporary = false;
  const fs::path root = makeBoard(argc, argv, temporary);
  const fs::path files = root / "FILES";
  fs::create_directories(files);
  std::mt19937 random(28);
  std::vector<std::string> names;
  kav::data::FileRecord header = kav::data::newAreaListHeader();
  header.size = kArchives;
  std::string list = recordBytes(header);
  for (unsigned i = 0; i < kArchives; ++i) {
    const std::string name = "A" + std::to_string(1000000 + i) + ".ZIP";
    std::string program(8192, '\0');
    for (char& c : program) c = static_cast<char>("\x90\xCD\x21\xB4\x09\x00\x01"[random() % 7]);
    std::string text;
    while (text.size() < 2048) text += "Line " + std::to_string(text.size()) + " of what " + name + " does\r\n";
    names.push_back("a" + std::to_string(1000000 + i) + ".zip");
    writeZip(files / names.back(), {{"PROGRAM.EXE", program}, {"README.TXT", text}});
    kav::data::FileRecord e;
    kav::data::setFieldText(e.fileName, kav::data::paddedFileName(name));
    e.size = static_cast<std::int32_t>(fs::file_size(files / names.back()));
    list += recordBytes(e);
  }
  writeFile(root / "DATA" / "NEW.DIR", list);
  writeFile(root / "DATA" / "DIRS.DAT", areaBytes("New Uploads", "NEW", "FILES\\"));
  writeFile(root / "CONFIG.DAT", dataConfigBytes());

  std::vector<double> plain, ours;
  std::size_t bytesRead = 0;
  const int n = rounds();
  for (int round = 0; round < n; ++round) {
    plain.push_back(plainReadingSeconds(files, names, bytesRead));
    ours.push_back(timedRun({KAV_PATH, "check", "--archives"}, root, 0));  // 0: every archive in order
  }
  const double base = median(plain), job = median(ours), ratio = job / base;
  std::printf("%u ZIP archives of two deflated members (%zu bytes of data), %d rounds: median (fastest)\n", kArchives,
              bytesRead, n);
  std::printf("  plain reading of every member:          %8.1f ms (%8.1f)\n", base * 1000, fastest(plain) * 1000);
  std::printf("  kav check --archives:                   %8.1f ms (%8.1f)  ratio %.2f (target < %.1f)\n", job * 1000,
              fastest(ours) * 1000, ratio, kTargetRatio);
  if (temporary) fs::remove_all(root);
  return ratio < kTargetRatio ? 0 : 1;
}
