/*
 * Lays the standard board out on disk as raw bytes, turns a directory tree into a map and back,
 * and holds the board state that commands called in the test process share. One table of entries
 * feeds an area's list records, its .EXT entries and its files, so names and described flags agree
 * across the three. The map from readTree serves as the reference that differences compares with
 * and restoreTree goes back to. startKav builds the shared board from the files on disk, so they
 * must be written before it runs.
 */
#include "reliability_board.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "data/area_list.h"
#include "data/area_record.h"
#include "data/bbs_config.h"
#include "data/file_record.h"
#include "data/open_list.h"
#include "settings/settings.h"
#include "support/board_bytes.h"

namespace kav::reliability {

using namespace testing;  // the board's bytes

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

struct ListedFile {
  const char* name;
  std::uint32_t day;  // for the date: older files have smaller days
  bool described;
  std::int32_t recordedSize;
};

// The header's count comes from the same vector as the records, so the two cannot disagree; an
// empty vector gives a header alone, which is area Empty's list.
std::string listBytes(const std::vector<ListedFile>& files) {
  std::string bytes = listHeaderBytes(static_cast<std::uint32_t>(files.size()));
  for (const ListedFile& f : files) {
    data::FileRecord e;
    data::setFieldText(e.fileName, data::paddedFileName(f.name));
    data::setFieldText(e.description, std::string("About ") + f.name);
    // The day must stay a single digit, because the zero before it is fixed: day 4 gives 03/04/95.
    data::setFieldText(e.date, "03/0" + std::to_string(f.day) + "/95");
    data::setFieldText(e.upBy, "Sysop #1");
    e.ownerSystem = 1;  // another system's upload: no credit to take back
    e.ownerUser = 1;
    // Must follow the same field that extBytes tests, or an entry would be marked as described
    // without a description.
    e.mask = f.described ? data::kDosEraDescribedFlag : 0;
    e.dateSeconds = 794000000u + f.day * 86400u;
    e.size = f.recordedSize;
    bytes += recordBytes(e);
  }
  return bytes;
}

// Each description is a 13-byte name, a two-byte length with the low byte first, then the text.
// D.ZIP's text has 39 characters, so its length bytes are 0x27 and 0x00. Entries without a
// description add nothing.
std::string extBytes(const std::vector<ListedFile>& files) {
  std::string bytes;
  for (const ListedFile& f : files) {
    if (!f.described) continue;
    const std::string text = std::string("Long description of ") + f.name + "\r\nSecond line.";
    std::string name = data::paddedFileName(f.name);
    name.resize(13, '\0');
    bytes += name;
    bytes += static_cast<char>(text.size() & 0xFF);
    bytes += static_cast<char>(text.size() >> 8);
    bytes += text;
  }
  return bytes;
}

void writeArea(const fs::path& c, const std::string& fileName, const std::vector<ListedFile>& files) {
  writeFile(c / kDataDirectory / (fileName + ".DIR"), listBytes(files));
  const std::string ext = extBytes(files);
  if (!ext.empty()) writeFile(c / kDataDirectory / (fileName + ".EXT"), ext);
  fs::create_directories(c / "FILES" / fileName);
  for (const ListedFile& f : files)
    writeFile(c / "FILES" / fileName / f.name, std::string(kAreaFileSize, static_cast<char>(f.name[0])));
}

}  // namespace

// Directories are not recorded, so an empty one leaves no trace in the tree; links to directories
// are not entered.
FileTree readTree(const std::string& directory, const std::set<std::string>& leaveOut) {
  FileTree tree;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    // A link to a file reads as the file it names, under the link's name.
    if (!fs::is_regular_file(entry.path())) continue;
    // Spelled as listed: fs::relative would resolve a link to what it names.
    std::string relative = entry.path().lexically_relative(directory).string();
    if (leaveOut.count(relative)) continue;
    tree[relative] = readFile(entry.path());
  }
  return tree;
}

std::optional<std::string> fileIn(const FileTree& tree, const std::string& path) {
  auto found = tree.find(path);
  if (found == tree.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> differences(const FileTree& a, const FileTree& b) {
  std::vector<std::string> out;
  for (const auto& [path, bytes] : a) {
    auto other = b.find(path);
    if (other == b.end() || other->second != bytes) out.push_back(path);
  }
  for (const auto& [path, bytes] : b)
    if (!a.count(path)) out.push_back(path);
  return out;
}

void restoreTree(const std::string& directory, const FileTree& tree, const std::set<std::string>& leaveOut) {
  // A row may have made a board file a link: the standard board has none.
  std::vector<fs::path> links;
  // Links are collected before any is removed, since deleting entries during the walk could upset
  // the iterator. They must go before readTree, which would show the linked file's bytes as the
  // path's own, and writeFile would then write through the link to its target.
  for (const auto& entry : fs::recursive_directory_iterator(directory))
    if (entry.is_symlink()) links.push_back(entry.path());
  for (const fs::path& link : links) fs::remove(link);
  const FileTree now = readTree(directory, leaveOut);
  for (const auto& [path, bytes] : now)
    if (!tree.count(path)) fs::remove(fs::path(directory) / path);
  for (const auto& [path, bytes] : tree) {
    auto found = now.find(path);
    // Files that already match are not touched, so they keep their modification time.
    if (found == now.end() || found->second != bytes) writeFile(fs::path(directory) / path, bytes);
  }
}

void writeStandardBoard(const std::string& driveC) {
  const fs::path c = driveC;
  std::string config(data::kConfigRecordSize, '\0');
  // Four bytes replace four, so the record keeps its size and the zeros that follow end the name.
  config.replace(data::kConfigDataDirOffset, 4, "DATA");
  writeFile(c / kMainDirectory / data::kConfigFileName, config);

  const settings::SettingsRecord settings = settings::defaultSettings().record;
  writeFile(c / kMainDirectory / settings::kSettingsFileName, std::string(settings.begin(), settings.end()));

  std::string areas =
      areaBytes({"Uploads", "UPLOADS", "C:\\FILES\\UPLOADS\\"}) + areaBytes({"Games", "GAMES", "C:\\FILES\\GAMES\\"}) +
      areaBytes({"Empty", "EMPTY", "C:\\FILES\\EMPTY\\"}) + areaBytes({"Nolist", "NOLIST", "C:\\FILES\\NOLIST\\"});
  for (int n = 5; n <= 30; ++n)
    areas += areaBytes({"Area " + std::to_string(n), "AREA" + std::to_string(n), "C:\\FILES\\"});
  writeFile(c / kDataDirectory / data::kAreaListName, areas);

  writeArea(c, "UPLOADS",
            {{"D.ZIP", 4, true, 300},
             {"B.ZIP", 2, true, 300},
             {"E.ZIP", 5, false, 300},
             {"A.ZIP", 1, false, 300},
             {"C.ZIP", 3, false, 1}});
  writeArea(c, "GAMES", {{"G1.ZIP", 6, true, 300}, {"G2.ZIP", 7, false, 300}});
  writeArea(c, "EMPTY", {});
  fs::create_directories(c / "FILES" / "NOLIST");
}

// The program's board and open list for the whole test process.  They are
// never destroyed: at the process's exit the file system they would close
// their files through may be gone already.
data::Board& kavBoard() {
  static data::Board& board = *new data::Board;
  return board;
}

board::ListSession& kavSession() {
  static board::ListSession& session = *new board::ListSession;
  return session;
}

data::OpenList& kavList() { return kavSession().list; }

void startKav() {
  // The list was opened against the board that the next line replaces, so it is closed first.
  kavList().close();
  // Assigned into the existing object, so references from kavBoard() stay valid; when
  // readBbsConfig gives nothing, the board starts from a default BbsConfig.
  kavBoard() = data::Board(data::readBbsConfig().value_or(data::BbsConfig{}));
  // As the program's start-up: a list that is there but cannot be opened
  // ends the run with the failure's report.
  if (!kavBoard().openAreaList() && kavBoard().areaListFailure().code != dos::ok)
    platform::runtimeError(kavBoard().areaListFailure());
}

void enterArea(unsigned areaNumber) {
  startKav();
  kavList().open(kavBoard(), data::AreaNumber::fromNumber(areaNumber));
}

}  // namespace kav::reliability
