// Batch delete (Alt-D) of 5,000 tagged entries in a 10,000-entry list, timed
// against a plain copy of the same list file (read in large blocks, written
// to a new file and flushed to the disk, as any crash-safe rewrite must).
// Target: Alt-D, answered N to "in DOS too", takes less than 3 times the
// copy.
//
// The rows besides the target: the quiet removal a move uses, and Alt-D
// answered Y with none of the files in the area's directory, where each one
// is looked for (case-insensitively) -- that time grows with the directory,
// not with the list.
//
// The board lies in a fresh temporary directory (or the directory given as
// the first argument, to measure on a particular disk).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_board.h"
#include "board/entry_edit.h"
#include "board/list_session.h"
#include "data/area_list.h"
#include "data/file_record.h"
#include "data/open_list.h"
#include "platform/file_system.h"

namespace {

namespace fs = std::filesystem;
using namespace kav::bench;

constexpr unsigned kEntries = 10000;
constexpr int kRounds = 15;
constexpr double kTargetRatio = 3.0;

std::string listBytes() {
  using namespace kav::data;
  std::string bytes(std::size_t(kEntries + 1) * kFileRecordSize, '\0');
  FileRecord r;
  setFieldText(r.fileName, kListMarker);
  r.size = kEntries;
  encodeFileRecord(r, FileBytes(bytes.data(), kFileRecordSize));
  for (unsigned i = 1; i <= kEntries; ++i) {
    FileRecord e;
    std::string name = "F" + std::to_string(i);
    name.resize(8, ' ');
    setFieldText(e.fileName, name + ".ZIP");
    setFieldText(e.description, "Entry number " + std::to_string(i));
    e.ownerSystem = 0;  // uploads of this board: the credit question applies
    e.size = static_cast<std::int32_t>(i * 1000);
    encodeFileRecord(e, FileBytes(bytes.data() + std::size_t(i) * kFileRecordSize, kFileRecordSize));
  }
  return bytes;
}

// The baseline: the list copied to a new file through the file interface,
// in 64 KiB blocks, and flushed.
double plainCopySeconds(const std::string& from, const std::string& to) {
  const auto start = Clock::now();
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
  return secondsSince(start);
}

double batchDeleteSeconds(kav::data::Board& board, kav::board::ListSession& session,
                          const kav::board::RemovalOptions& options) {
  session.tags.clearAll();
  for (unsigned i = 1; i < kEntries; i += 2) session.tags.tag(i);  // 1, 3 .. 9999: 5000 entries
  const auto start = Clock::now();
  kav::board::EditResult r = kav::board::removeTaggedEntries(board, session, 1, options);
  const double seconds = secondsSince(start);
  if (r.status != kav::board::EditStatus::done || r.summary.entriesRemoved != kEntries / 2) {
    std::fprintf(stderr, "batch delete failed (status %d, %u removed): %s\n", static_cast<int>(r.status),
                 r.summary.entriesRemoved, kav::board::describe(r).c_str());
    std::exit(2);
  }
  return seconds;
}

// The options the file browser's Alt-D gives the engine: interactive, the
// answer to "in DOS too", the credit question (answered N; no UTS.EXE is
// there anyway) and a progress message every 25 entries.
kav::board::RemovalOptions altD(bool inDosToo) {
  kav::board::RemovalOptions o;
  o.interactive = true;
  o.deleteFromDisk = inDosToo;
  o.confirmCredit = [](const kav::data::FileRecord&) { return false; };
  o.progress = [](std::uint32_t, std::uint32_t) {};
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  bool temporary = false;
  const fs::path root = makeBoard(argc, argv, temporary);
  fs::create_directories(root / "FILES");
  kav::data::AreaRecord area;
  kav::data::setFieldText(area.name, "Bench");
  kav::data::setFieldText(area.fileName, "LIST");
  kav::data::setFieldText(area.path, "FILES\\");
  std::string areaRecord(kav::data::kAreaRecordSize, '\0');
  kav::data::encodeAreaRecord(area, kav::data::AreaBytes(areaRecord.data(), areaRecord.size()));
  writeFile(root / "DATA" / "DIRS.DAT", areaRecord);
  kav::data::Board board = kav::bench::dataBoard();
  board.openAreaList();
  const std::string bytes = listBytes();

  struct Row {
    const char* what;
    kav::board::RemovalOptions options;
    std::vector<double> seconds;
  };
  Row rows[] = {
      {"Alt-D, N to \"in DOS too\":           ", altD(false), {}},
      {"quiet removal (a move):              ", kav::board::RemovalOptions{}, {}},
      {"Alt-D, Y, no file there to erase:    ", altD(true), {}},
  };
  std::vector<double> copy;
  // One session for every round, as the file level keeps one for the run.
  kav::board::ListSession session;
  for (int round = 0; round < kRounds; ++round) {
    for (Row& row : rows) {
      writeFile(root / "DATA" / "LIST.DIR", bytes);
      session.list.open(board, kav::data::AreaNumber::fromIndex(0));
      row.seconds.push_back(batchDeleteSeconds(board, session, row.options));
      session.list.close();
    }
    copy.push_back(plainCopySeconds((root / "DATA" / "LIST.DIR").string(), (root / "DATA" / "COPY.DIR").string()));
  }

  const double base = fastest(copy);
  const double ratio = fastest(rows[0].seconds) / base;
  std::printf("list of %u entries (%zu bytes), 5000 tagged, fastest of %d rounds\n", kEntries, bytes.size(), kRounds);
  std::printf("  plain copy of the list:               %8.3f ms\n", base * 1000);
  for (const Row& row : rows) {
    const double s = fastest(row.seconds);
    std::printf("  %s %8.3f ms  ratio %.2f", row.what, s * 1000, s / base);
    if (&row == &rows[0]) std::printf(" (target < %.1f)", kTargetRatio);
    std::printf("\n");
  }
  board.closeAreaList();
  if (temporary) fs::remove_all(root);
  return ratio < kTargetRatio ? 0 : 1;
}
