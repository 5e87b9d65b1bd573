// Writes a starting corpus for each fuzz target into <dir>/<target>/: the
// files of the demo board and the default KAV.CFG, so that the fuzzers
// begin from real board files instead of from nothing.
//
//   make_fuzz_seeds <dir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "settings/settings.h"
#include "tools/demo_board.h"
#include "tools/zip_writer.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Lists larger than this make slow seeds; the small ones show every form.
constexpr std::uintmax_t kLargestSeed = 16 * 1024;

void copySeed(const fs::path& from, const fs::path& toDirectory) {
  fs::create_directories(toDirectory);
  fs::copy_file(from, toDirectory / from.filename(), fs::copy_options::overwrite_existing);
}

void writeSeed(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The list as the board's later releases write it: each 146-byte record
// without its two reserved bytes.
void writeShortListSeed(const fs::path& list, const fs::path& toDirectory) {
  std::ifstream in(list, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string shorter;
  for (std::size_t at = 0; at + 146 <= bytes.size(); at += 146) shorter += bytes.substr(at, 144);
  writeSeed(toDirectory / ("SHORT-" + list.filename().string()), shorter);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds <dir>\n");
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path demo = out / "demo-board";
  fs::remove_all(demo);
  std::string problem;
  if (!kav::tools::writeDemoBoard(demo.string(), problem)) {
    std::fprintf(stderr, "make_fuzz_seeds: %s\n", problem.c_str());
    return 1;
  }
  copySeed(demo / "CONFIG.DAT", out / "config");
  copySeed(demo / "DATA" / "DIRS.DAT", out / "area_list");
  for (const auto& entry : fs::directory_iterator(demo / "DATA")) {
    if (entry.path().extension() == ".DIR" && entry.file_size() <= kLargestSeed) {
      copySeed(entry.path(), out / "file_list");
      writeShortListSeed(entry.path(), out / "file_list");
    }
    if (entry.path().extension() == ".EXT" && entry.file_size() <= kLargestSeed)
      copySeed(entry.path(), out / "ext_desc");
  }
  // Archives holding a description, for the description reader.
  writeSeed(out / "description" / "diz.zip",
            kav::tools::makeZip({{"FILE_ID.DIZ", "A tool\r\nof two lines\r\n"}, {"TOOL.EXE", "MZ"}}));
  writeSeed(out / "description" / "sdi.zip", kav::tools::makeZip({{"DIR/DESC.SDI", "\x1B[1mANSI\x1B[0m\tart"}}));
  const kav::settings::SettingsRecord defaults = kav::settings::defaultSettings().record;
  writeSeed(out / "settings" / "KAV.CFG", std::string(defaults.begin(), defaults.end()));
  // The first byte picks the current directory (see fuzz_dos_path.cpp).
  const std::string paths[] = {"\0C:\\FILES\\UTILS\\\nA.ZIP"s, "\x01..\\..\\ETC\n.."s, "\x02\\DATA\\DIRS.DAT\nX"s,
                               "\x03"
                               "D:..\\X\\Y\nY"s};
  int n = 0;
  for (const std::string& seed : paths) writeSeed(out / "dos_path" / ("seed" + std::to_string(n++)), seed);
  // Terminal input: keys, modifiers, mouse reports, a split UTF-8 letter.
  const std::string keys[] = {"\x01\x1b[A\x1b[1;5D\x1b[3~\x1bOP\x1b[15;2~"s, "\x01\x1b[<0;20;5M\x1b[M !!a\x1bs"s,
                              "\x01\xc3\xa9\x1b[4294967299~\x1b"s, "\x00\x82\x1b[[A\r\n\x7f"s};
  n = 0;
  for (const std::string& seed : keys) writeSeed(out / "terminal_keys" / ("seed" + std::to_string(n++)), seed);
  fs::remove_all(demo);
  return 0;
}
