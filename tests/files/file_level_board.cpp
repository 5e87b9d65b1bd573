/*
 * Builds a three-area board on disk, runs the file browser on one area with keys queued
 * beforehand, and reads back the list bytes, files and screen rows. Lists and files must be
 * written and keys fed before enterArea, which returns only once the browser has ended. The screen
 * readers then look at the snapshot kept for a given key.
 */
#include "files/file_level_board.h"

#include "data/open_list.h"
#include "files/file_browser.h"

namespace kav::files {

using namespace testing;  // the board's bytes

void FileLevelBoard::SetUp() {
  ScreenFixture::SetUp();
  writeAreaRecords({textsOnlyAreaBytes("Uploads", "UP", "C:\\FILES\\UP\\"),
                    textsOnlyAreaBytes("Games", "GAMES", "C:\\FILES\\GAMES"),
                    textsOnlyAreaBytes("Utils", "UTIL", "C:\\FILES\\UTIL\\")});
  for (const char* dir : {"UP", "GAMES", "UTIL"}) makeDirectories(std::string("../FILES/") + dir);
  startScreen(25);
}

void FileLevelBoard::writeList(const std::string& name, std::uint32_t count, const std::vector<std::string>& entries) {
  writeBytes("DATA/" + name + ".DIR", listBytes(count, entries));
}

void FileLevelBoard::writeNumberedList(const std::string& name, unsigned n, EntrySpec model) {
  std::vector<std::string> entries;
  for (unsigned i = 1; i <= n; ++i) entries.push_back(numberedEntryBytes(i, model));
  writeList(name, n, entries);
}

std::vector<std::string> FileLevelBoard::namesOf(const std::string& name) const {
  const std::string bytes = listOf(name);
  std::vector<std::string> names;
  // Starts one record in, past the header, and ignores a cut-off record at the end.
  for (std::size_t at = kRecord; at + kRecord <= bytes.size(); at += kRecord) {
    std::string field = bytes.substr(at, 13);
    names.push_back(field.substr(0, field.find('\0')));
  }
  return names;
}

void FileLevelBoard::areaFile(const std::string& dir, const std::string& name, std::size_t bytes) const {
  writeBytes("../FILES/" + dir + "/" + name, std::string(bytes, 'x'));
}

bool FileLevelBoard::areaFileThere(const std::string& dir, const std::string& name) const {
  return fileThere("../FILES/" + dir + "/" + name);
}

void FileLevelBoard::enterArea(std::uint16_t area) {
  context.browse.currentArea = area;
  const data::AreaNumber entered = data::AreaNumber::fromNumber(area);
  // A failed assertion leaves only this function, so the calling test goes on without the browser
  // having run.
  ASSERT_TRUE(openList().open(bbs(), entered));
  fileBrowser(context);
  openList().close();
}

namespace {
Text trimmedRight(Text line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}
}  // namespace

// Row 1 is screen row 4, as the window's frame takes row 3.
Text FileLevelBoard::listRow(std::size_t k, int row) const { return trimmedRight(beforeKey(k).text(3 + row, 4, 72)); }

Text FileLevelBoard::messageTitle(std::size_t k) const {
  Text line = beforeKey(k).text(11, 9, 62);
  // With "[ Error! ]" at offset 0, open is 0 and close is 8, so 6 characters from offset 2 give
  // "Error!". A line without a bracketed title gives an empty text.
  std::size_t open = line.find("[ "), close = line.rfind(" ]");
  if (open == Text::npos || close == Text::npos || close < open) return {};
  return line.substr(open + 2, close - open - 2);
}

}  // namespace kav::files
