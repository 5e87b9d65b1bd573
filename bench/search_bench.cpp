// The search across 64 areas of 10,000 entries each, with no entry
// matching, timed against reading the same 64 list files end to end the way
// the program reads list files (by DOS path, through the file layer, in
// blocks of the search's size): what the search costs beyond its reading.
// Target: the search takes less than 1.5 times the reading.  For
// reference, the bare reading through the host file interface in 64 KiB
// blocks is shown too.
//
// The board lies in a fresh temporary directory (or the directory given as
// the first argument, to measure on a particular disk).  Both sides run on
// files the first round has brought into the cache; each side's fastest
// round counts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench_board.h"
#include "board/file_search.h"
#include "data/area_list.h"
#include "data/bbs_config.h"
#include "data/file_record.h"
#include "frame/run_context.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace {

namespace fs = std::filesystem;
using namespace kav::bench;

constexpr unsigned kAreas = 64;
constexpr unsigned kEntries = 10000;
constexpr int kRounds = 15;
constexpr double kTargetRatio = 1.5;
constexpr std::size_t kBlockRecords = 1024;  // as the search reads

// Descriptions as a board has them: mixed words, the search's first letter
// among them often.
const char* const kWords[] = {"Text",  "editor", "for",     "DOS",       "with",     "macros",  "Shareware",
                              "EGA",   "VGA",    "game",    "Doom",      "levels",   "utility", "disk",
                              "cache", "virus",  "scanner", "new",       "version",  "of",      "the",
                              "best",  "BBS",    "door",    "Excellent", "terminal", "program"};

std::string listBytes(unsigned area) {
  using namespace kav::data;
  std::string bytes(std::size_t(kEntries + 1) * kFileRecordSize, '\0');
  FileRecord h = newAreaListHeader();
  h.size = kEntries;
  encodeFileRecord(h, FileBytes(bytes.data(), kFileRecordSize));
  unsigned seed = area * 7919u + 1;
  for (unsigned i = 1; i <= kEntries; ++i) {
    FileRecord e;
    setFieldText(e.fileName, paddedFileName("F" + std::to_string(area) + "N" + std::to_string(i) + ".ZIP"));
    std::string d;
    while (d.size() < 40) {
      seed = seed * 1103515245u + 12345u;
      d += std::string(kWords[(seed >> 16) % std::size(kWords)]) + " ";
    }
    setFieldText(e.description, d.substr(0, 58));
    encodeFileRecord(e, FileBytes(bytes.data() + std::size_t(i) * kFileRecordSize, kFileRecordSize));
  }
  return bytes;
}

double readThroughFileLayerSeconds(const std::vector<kav::Text>& dosPaths) {
  const auto start = Clock::now();
  std::vector<char> block(kBlockRecords * kav::data::kFileRecordSize);
  std::size_t total = 0;
  for (const kav::Text& path : dosPaths) {
    kav::platform::DosFile list;
    list.reset(path, kav::data::kFileRecordSize, kav::platform::OpenMode::readOnly);
    for (;;) {
      std::size_t got = 0;
      list.readBlock(block.data(), kBlockRecords, got);
      if (got == 0) break;
      total += got;
    }
    list.close();
  }
  const double seconds = secondsSince(start);
  if (total == 0) std::exit(2);
  return seconds;
}

double readBareSeconds(const std::vector<std::string>& paths) {
  const auto start = Clock::now();
  kav::platform::FileSystem& fsys = kav::platform::fileSystem();
  std::vector<char> buffer(64 * 1024);
  std::size_t total = 0;
  for (const std::string& path : paths) {
    std::unique_ptr<kav::platform::File> in;
    fsys.open(path, kav::platform::OpenMode::readOnly, in);
    for (;;) {
      std::size_t got = 0;
      in->read(buffer.data(), buffer.size(), got);
      if (got == 0) break;
      total += got;
    }
    in->close();
  }
  const double seconds = secondsSince(start);
  if (total == 0) std::exit(2);
  return seconds;
}

double searchSeconds(kav::data::Board& board, kav::frame::BrowseState& state) {
  std::size_t areasScanned = 0;
  kav::board::SearchHooks hooks;
  hooks.progress = [&](const kav::Text&) { ++areasScanned; };
  hooks.interrupted = [] { return false; };
  const auto start = Clock::now();
  const std::optional<kav::board::FoundEntry> hit = kav::board::searchFiles(
      board, state.searchSpec, state.searchStart(board.areaCount()), kav::board::SearchDirection::down, hooks);
  const double seconds = secondsSince(start);
  if (hit || areasScanned != kAreas) {
    std::fprintf(stderr, "search went wrong: hit in area %u at entry %u, %zu areas scanned\n",
                 hit ? unsigned{hit->area.number()} : 0u, hit ? hit->entry : 0u, areasScanned);
    std::exit(2);
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  bool temporary = false;
  const fs::path root = makeBoard(argc, argv, temporary);
  std::string areas;
  std::vector<std::string> paths;
  std::vector<kav::Text> dosPaths;
  for (unsigned a = 0; a < kAreas; ++a) {
    const std::string file = "AREA" + std::to_string(a);
    areas += areaBytes("Area " + std::to_string(a), file);
    writeFile(root / "DATA" / (file + ".DIR"), listBytes(a));
    paths.push_back((root / "DATA" / (file + ".DIR")).string());
    dosPaths.push_back("DATA\\" + file + ".DIR");
  }
  writeFile(root / "DATA" / "DIRS.DAT", areas);
  kav::frame::RunContext run(kav::bench::dataBoard());
  run.board.openAreaList();
  kav::frame::BrowseState& state = run.browse;
  // A game name nobody uploaded; another can be given in KAV_SEARCH_TEXT.
  state.searchSpec = std::getenv("KAV_SEARCH_TEXT") ? std::getenv("KAV_SEARCH_TEXT") : "TETRIS";
  state.currentArea = 1;

  std::vector<double> bare, reading, searching;
  for (int round = 0; round < kRounds; ++round) {
    bare.push_back(readBareSeconds(paths));
    reading.push_back(readThroughFileLayerSeconds(dosPaths));
    searching.push_back(searchSeconds(run.board, state));
  }
  const double raw = fastest(bare), base = fastest(reading), search = fastest(searching), ratio = search / base;
  std::printf("%u areas of %u entries (%zu bytes each), no match, fastest of %d rounds\n", kAreas, kEntries,
              std::size_t(kEntries + 1) * kav::data::kFileRecordSize, kRounds);
  std::printf("  bare reading, host file interface:   %8.3f ms\n", raw * 1000);
  std::printf("  reading every list end to end:       %8.3f ms\n", base * 1000);
  std::printf("  searching every list:                %8.3f ms  ratio %.2f (target < %.1f; %.2f to the bare reading)\n",
              search * 1000, ratio, kTargetRatio, search / raw);
  run.board.closeAreaList();
  if (temporary) fs::remove_all(root);
  return ratio < kTargetRatio ? 0 : 1;
}
