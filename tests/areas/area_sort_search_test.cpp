// The area level's commands that go through every area's list -- o, sorting
// them all, and [ and ], the search -- as the operator meets them: keys fed
// to the area browser, the messages on the screen, the list bytes read back.
#include <gtest/gtest.h>

#include "areas/area_fixture.h"
#include "areas/area_state.h"
#include "files/file_browser.h"
#include "files/list_board.h"

namespace kav::areas {
namespace {

using files::entryBytes;
using files::headerBytes;
using files::kRecord;
using files::putU32At;

constexpr KeyCode kY = 0x1579;  // 'y'

class AreaSortSearchTest : public testing::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    files::fileListTop() = 1;
  }
  std::string list(int area) const { return readBytes("AREA" + std::to_string(area) + ".DIR"); }
  // A list of entries with these names (blank-padded 8.3) and dates.
  void writeList(int area, const std::vector<std::pair<std::string, std::uint32_t>>& entries) const {
    std::string bytes = headerBytes(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [name, date] : entries) {
      std::string e = entryBytes({.name = name}, "about " + name);
      putU32At(e, 136, date);
      bytes += e;
    }
    writeBytes("AREA" + std::to_string(area) + ".DIR", bytes);
  }
  std::vector<std::string> names(int area) const {
    const std::string bytes = list(area);
    std::vector<std::string> out;
    for (std::size_t at = kRecord; at + kRecord <= bytes.size(); at += kRecord) out.push_back(bytes.substr(at, 12));
    return out;
  }
  // The texts of the messages shown under `title` while the program worked
  // without waiting, each once.
  void watchMessages(const Text& title) {
    watchPresents([this, title](const testing::ScreenShot& s) {
      if (s.text(11, 9, 62).find("[ " + title + " ]") == Text::npos) return;
      Text line = s.text(12, 9, 62);
      const std::size_t first = line.find_first_not_of(' ');
      line = line.substr(first, line.find_last_not_of(' ') - first + 1);
      if (shown.empty() || shown.back() != line) shown.push_back(line);
    });
  }
  std::vector<Text> shown;
};

TEST_F(AreaSortSearchTest, SortAllAreasAsksOnceAndSortsEveryList) {
  startBoard(testing::numberedAreas(3));
  writeList(0, {{"ZED     .ZIP", 1}, {"ALPHA   .ZIP", 3}, {"MID     .ZIP", 2}});
  writeList(2, {{"TWO     .ZIP", 20}, {"ONE     .ZIP", 10}});
  watchMessages("Working");
  feed({keyFor('o'), kY, keyFor('x'), keyFor('d')});
  feedIdle(1);  // nothing typed while it sorts
  feed({key::space, key::esc, kY});
  EXPECT_TRUE(browse());
  EXPECT_EQ(names(0), (std::vector<std::string>{"ZED     .ZIP", "MID     .ZIP", "ALPHA   .ZIP"}));
  EXPECT_EQ(names(2), (std::vector<std::string>{"ONE     .ZIP", "TWO     .ZIP"}));
  EXPECT_FALSE(fileThere("AREA1.DIR"));
  EXPECT_EQ(messageTextBeforeKey(1), "Sort the Lists of All Areas (Y/N)?");
  EXPECT_EQ(messageTextBeforeKey(2), "Sort by [D]ate or [A]lphabetically?");
  EXPECT_EQ(messageTextBeforeKey(3), "Sort by [D]ate or [A]lphabetically?");  // x is passed over
  EXPECT_EQ(shown, (std::vector<Text>{"Sorting Area 0 #0 (1 of 3)...", "Sorting Area 1 #1 (2 of 3)...",
                                      "Sorting Area 2 #2 (3 of 3)..."}));
  EXPECT_EQ(messageTextBeforeKey(4), "2 lists sorted, 1 area without a list.");
}

TEST_F(AreaSortSearchTest, SortAllAreasCanBeDeclinedOrStopped) {
  startBoard(testing::numberedAreas(3));
  writeList(0, {{"ZED     .ZIP", 1}, {"ALPHA   .ZIP", 3}});
  writeList(1, {{"ZED     .ZIP", 1}, {"ALPHA   .ZIP", 3}});
  const std::string made = list(0);
  feed({keyFor('o'), key::esc,                    // 0-1: declined
        keyFor('o'), kY, keyFor('a'), key::esc,   // 2-5: Esc stops it before the first area
        key::space, key::esc, kY});               // 6-8
  EXPECT_TRUE(browse());
  EXPECT_EQ(list(0), made);
  EXPECT_EQ(list(1), made);
  EXPECT_EQ(messageTextBeforeKey(6), "0 lists sorted. Stopped by Esc after 0 of 3 areas.");
}

}  // namespace
}  // namespace kav::areas
