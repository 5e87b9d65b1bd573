// Batch delete of 5,000 tagged entries in a 10,000-entry list, timed against
// a plain copy of the same list file (read in large blocks, written to a new
// file and flushed to the disk, as any crash-safe rewrite must).  Target:
// the batch delete takes less than 3 times the copy.
//
// The board lies in a fresh temporary directory (or the directory given as
// the first argument, to measure on a particular disk).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/area_list.h"
#include "data/bbs_config.h"
#include "data/file_list.h"
#include "data/file_record.h"
#include "files/entry_edit.h"
#include "files/tag_table.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr unsigned kEntries = 10000;
constexpr int kRounds = 15;
constexpr double kTargetRatio = 3.0;

std::string listBytes() {
  std::string bytes(std::size_t(kEntries + 1) * kav::data::kFileRecordSize, '\0');
  kav::data::FileRecord r;
  kav::data::setFieldText(r.fileName, kav::data::kListMarker);
  r.size = kEntries;
  kav::data::encodeFileRecord(r, kav::data::FileBytes(bytes.data(), kav::data::kFileRecordSize));
  for (unsigned i = 1; i <= kEntries; ++i) {
    kav::data::FileRecord e;
    std::string name = "F" + std::to_string(i);
    name.resize(8, ' ');
    kav::data::setFieldText(e.fileName, name + ".ZIP");
    kav::data::setFieldText(e.description, "Entry number " + std::to_string(i));
    e.size = static_cast<std::int32_t>(i * 1000);
    kav::data::encodeFileRecord(
        e, kav::data::FileBytes(bytes.data() + std::size_t(i) * kav::data::kFileRecordSize, kav::data::kFileRecordSize));
  }
  return bytes;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The baseline: the list copied to a new file through the file interface,
// in 64 KiB blocks, and flushed.
double plainCopySeconds(const std::string& from, const std::string& to) {
  auto start = Clock::now();
  kav::platform::FileSystem& fsys = kav::platform::fileSystem();
  std::unique_ptr<kav::platform::File> in, out;
  fsys.open(from, kav::platform::OpenMode::readOnly, in);
  fsys.create(to, out);
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    std::size_t got = 0, written = 0;
    in->read(buffer.data(), buffer.size(), got);
    if (got == 0) break;
    out->write(buffer.data(), got, written);
  }
  out->flush();
  out->close();
  in->close();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double batchDeleteSeconds(const kav::files::RemovalOptions& options) {
  kav::files::TagTable tags;
  for (unsigned i = 1; i < kEntries; i += 2) tags.tag(i);  // 1, 3 .. 9999: 5000 entries
  auto start = Clock::now();
  kav::files::EditResult r = kav::files::removeTaggedEntries(0, tags, 1, options);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (r.status != kav::files::EditStatus::done || r.summary.entriesRemoved != kEntries / 2) {
    std::fprintf(stderr, "batch delete failed (status %d, %u removed): %s\n", static_cast<int>(r.status),
                 r.summary.entriesRemoved, kav::files::describe(r).c_str());
    std::exit(2);
  }
  return seconds;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / ("kav_bench_" + std::to_string(Clock::now().time_since_epoch().count()));
  fs::create_directories(root / "DATA");
  fs::create_directories(root / "FILES");
  kav::platform::setCurrentDirectory(root.string());
  kav::data::bbsConfig.dataDir = "DATA\\";
  std::string area(kav::data::kAreaRecordSize, '\0');
  area.replace(0, 5, "Bench");
  area.replace(41, 4, "LIST");
  area.replace(50, 6, "FILES\\");
  writeFile(root / "DATA" / "DIRS.DAT", area);
  kav::data::openAreaList();
  const std::string bytes = listBytes();

  kav::files::RemovalOptions quiet;
  kav::files::RemovalOptions interactive;
  interactive.interactive = true;
  interactive.deleteFromDisk = true;  // the files are not there: each one is looked for

  std::vector<double> copy, quietDelete, interactiveDelete;
  for (int round = 0; round < kRounds; ++round) {
    for (auto* options : {&quiet, &interactive}) {
      writeFile(root / "DATA" / "LIST.DIR", bytes);
      kav::data::openFileList(0);
      double s = batchDeleteSeconds(*options);
      (options == &quiet ? quietDelete : interactiveDelete).push_back(s);
      kav::data::closeFileList();
    }
    copy.push_back(plainCopySeconds((root / "DATA" / "LIST.DIR").string(), (root / "DATA" / "COPY.DIR").string()));
  }

  const double base = median(copy), q = median(quietDelete), i = median(interactiveDelete);
  const double ratio = q / base;
  std::printf("list of %u entries (%zu bytes), 5000 tagged, median of %d rounds\n", kEntries, bytes.size(), kRounds);
  std::printf("  plain copy of the list:               %8.3f ms\n", base * 1000);
  std::printf("  batch delete, records only:           %8.3f ms  ratio %.2f (target < %.1f)\n", q * 1000, ratio,
              kTargetRatio);
  std::printf("  batch delete, looking for each file:  %8.3f ms  ratio %.2f\n", i * 1000, i / base);
  kav::data::closeAreaList();
  if (argc <= 1) fs::remove_all(root);
  return ratio < kTargetRatio ? 0 : 1;
}
