/*
 * Builds the board on disk and keeps its lists, description files and stored files in step.
 * SetUp() writes the configuration first, then the areas, then the data of each area;
 * upListBytes() and upExtBytes() also give a test the bytes to compare with. boardSnapshot() reads
 * the files back as one string.
 */
#include "support/maintenance_board.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kav::testing {
namespace {

namespace fs = std::filesystem;

data::FileRecord sized(data::FileRecord record, std::int32_t size) {
  record.size = size;
  return record;
}

}  // namespace

std::string configBytes(std::string_view dataDir) {
  // The NUL bytes that remain end the name at offset 204, and replacing equal lengths keeps the
  // record at 5148 bytes.
  std::string record(5148, '\0');
  record.replace(204, dataDir.size(), dataDir);
  return record;
}

std::string MaintenanceBoardFixture::upListBytes() {
  // The header count must equal the number of entries appended below. Only the two flagged ones
  // have text in upExtBytes().
  std::string bytes = recordBytes(header(4));
  bytes += recordBytes(sized(entry("NEW.ZIP", "New tool", data::kDosEraDescribedFlag), 100));
  bytes += recordBytes(sized(entry("GONE.ZIP", "Gone, but described", data::kDosEraDescribedFlag), 300));
  bytes += recordBytes(sized(entry("OLD.ZIP", "Old tool"), 200));
  bytes += recordBytes(sized(entry("LOST.ZIP", "Lost \"for good\""), 400));
  return bytes;
}

std::string MaintenanceBoardFixture::upExtBytes() {
  return extEntryBytes("NEW     .ZIP", "New tool, long text\r\nsecond line") +
         extEntryBytes("GONE    .ZIP", "Gone text") + extEntryBytes("orphan.zip", "Nobody lists me");
}

void MaintenanceBoardFixture::SetUp() {
  BoardListsFixture::SetUp();
  writeBytes("CONFIG.DAT", configBytes("DATA"));
  // \x81 is ü in code page 437; the escape ends there because r is no hex digit.
  makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"},
             {"Spiele f\x81r DOS", "GAMES", "C:\\FILES\\GAMES\\"},
             {"CD-ROM", "CDROM", "D:\\GAMES\\"},
             {"Old", "OLD", "C:\\FILES\\OLD\\"}});
  writeBytes(listFile("UP"), upListBytes());
  writeBytes(extFile("UP"), upExtBytes());
  // The lengths of these two files equal the sizes recorded in the list, 100 and 200 bytes.
  writeBytes("../files/up/new.zip", std::string(100, 'n'));
  writeBytes("../files/up/old.zip", std::string(200, 'o'));
  writeBytes("../files/up/stray.txt", "not listed");
  makeDirectories("../files/up/docs");

  writeList("GAMES",
            {sized(entry("DOOM.ZIP", "Doom", data::kDosEraDescribedFlag), 50), sized(entry("NEW.ZIP", "New tool"), 100),
             entry("QUAKE.ZIP", "Quake")},
            4);
  writeBytes(extFile("GAMES"), extEntryBytes("QUAKE   .ZIP", "Quake text"));
  writeBytes("../files/games/doom.zip", std::string(50, 'd'));
  writeBytes("../files/games/new.zip", std::string(100, 'n'));

  writeList("CDROM", {entry("X.ZIP", "On the disc")});
  writeList("OLD", {entry("Y.ZIP", "Long gone")});
}

std::string MaintenanceBoardFixture::boardSnapshot() const {
  std::ostringstream all;
  std::vector<fs::path> paths;
  for (const auto& item : fs::recursive_directory_iterator(driveC))
    if (item.is_regular_file()) paths.push_back(item.path());
  // The directory iterator gives no fixed order, so unsorted paths could make equal boards compare
  // as different.
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    std::ifstream in(path, std::ios::binary);
    all << path.string() << "\n" << in.rdbuf() << "\n";
  }
  return all.str();
}

}  // namespace kav::testing
