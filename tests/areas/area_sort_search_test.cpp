// The area level's commands that go through every area's list -- o, sorting
// them all, and [ and ], the search -- as the operator meets them: keys fed
// to the area browser, the messages on the screen, the list bytes read back.
#include <gtest/gtest.h>

#include "areas/area_fixture.h"
#include "board/list_board.h"
#include "files/file_browser.h"
#include "frame/area_state.h"
#include "support/fault_file_system.h"

namespace kav::areas {
namespace {

using testing::entryBytes;
using testing::headerBytes;
using testing::kRecord;
using testing::putU32At;

constexpr platform::KeyCode kY = 0x1579;  // 'y'

class AreaSortSearchTest : public testing::AreaFixture {
 protected:
  std::string list(int area) const { return readBytes("AREA" + std::to_string(area) + ".DIR"); }
  // A list of entries with these names (blank-padded 8.3), uploaded on
  // these days of March 1995 (dateSeconds the day's number, as junk).
  void writeList(int area, const std::vector<std::pair<std::string, std::uint32_t>>& entries) const {
    std::string bytes = testing::headerBytes(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [name, day] : entries) {
      std::string e = testing::entryBytes({.name = name}, "about " + name);
      testing::putBytes(e, 72, std::string(day < 10 ? "03/0" : "03/") + std::to_string(day) + "/95");
      testing::putU32At(e, 136, day);
      bytes += e;
    }
    writeBytes("AREA" + std::to_string(area) + ".DIR", bytes);
  }
  std::vector<std::string> names(int area) const {
    const std::string bytes = list(area);
    std::vector<std::string> out;
    for (std::size_t at = testing::kRecord; at + testing::kRecord <= bytes.size(); at += testing::kRecord)
      out.push_back(bytes.substr(at, 12));
    return out;
  }
  // Every area of the board gets three entries; in area `match` (from 1)
  // the second entry's description holds "TO BE FOUND".
  void writeSearchLists(int areas, int match) const {
    for (int area = 0; area < areas; ++area) {
      const bool found = area == match - 1;
      writeBytes("AREA" + std::to_string(area) + ".DIR",
                 testing::headerBytes(3) + testing::entryBytes({.name = "A       .ZIP"}, "first") +
                     testing::entryBytes({.name = "B       .ZIP"}, found ? "the one to be found" : "second") +
                     testing::entryBytes({.name = "C       .ZIP"}, "third"));
    }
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
  feed({platform::keyFor('o'), kY, platform::keyFor('x'), platform::keyFor('d')});
  feedIdle(1);  // nothing typed while it sorts
  feed({platform::key::space, platform::key::esc, kY});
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
  feed({platform::keyFor('o'), platform::key::esc,  // 0-1: declined
        platform::keyFor('o'), kY, platform::keyFor('a'),
        platform::key::esc,                              // 2-5: Esc stops it before the first area
        platform::key::space, platform::key::esc, kY});  // 6-8
  EXPECT_TRUE(browse());
  EXPECT_EQ(list(0), made);
  EXPECT_EQ(list(1), made);
  EXPECT_EQ(messageTextBeforeKey(6), "0 lists sorted. Stopped by Esc after 0 of 3 areas.");
}

// A list of 144-byte records is sorted in its own size; a list whose
// record size cannot be told is left as it is, and the operator is told.
TEST_F(AreaSortSearchTest, SortAllAreasKeepsEachListsRecordSize) {
  startBoard(testing::numberedAreas(3));
  const auto shortened = [](const std::string& list) {
    std::string out;
    for (std::size_t at = 0; at + testing::kRecord <= list.size(); at += testing::kRecord) out += list.substr(at, 144);
    return out;
  };
  writeList(0, {{"ZED     .ZIP", 1}, {"ALPHA   .ZIP", 3}});
  const std::string unsorted = list(0);
  writeList(0, {{"ALPHA   .ZIP", 3}, {"ZED     .ZIP", 1}});
  const std::string sorted = list(0);
  writeBytes("AREA0.DIR", shortened(unsorted));
  std::string unclear =
      testing::headerBytes(0) + std::string(144 * 146 - testing::kRecord, '\0');  // whole records at both sizes
  writeBytes("AREA1.DIR", unclear);
  writeList(2, {{"ZED     .ZIP", 1}, {"ALPHA   .ZIP", 3}});
  feed({platform::keyFor('o'), kY, platform::keyFor('a')});
  feedIdle(1);  // nothing typed while it sorts
  feed(
      {platform::key::space, platform::key::space, platform::key::space, platform::key::space, platform::key::esc, kY});
  EXPECT_TRUE(browse());
  EXPECT_EQ(list(0), shortened(sorted));
  EXPECT_EQ(list(1), unclear);
  EXPECT_EQ(list(2), sorted);
  EXPECT_EQ(messageTextBeforeKey(3), "Area 1 #1: AREA1.DIR is read-only: 144 or 146 bytes a record?");
  EXPECT_EQ(messageTextBeforeKey(6), "2 lists sorted, 1 not sorted (read-only).");
}

// A list that cannot be read is told by name in an error message, the
// other lists are sorted, the summary counts it, and kav goes on.
TEST_F(AreaSortSearchTest, SortAllAreasTellsAListItCannotReadAndGoesOn) {
  startBoard(testing::numberedAreas(3));
  writeList(0, {{"ZED     .ZIP", 1}, {"ALPHA   .ZIP", 3}});
  writeList(2, {{"TWO     .ZIP", 20}, {"ONE     .ZIP", 10}});
  const std::string unreadable = list(0);
  testing::FaultFileSystem faults;
  faults.failOpens("/AREA0.DIR", dos::diskReadError);
  feed({platform::keyFor('o'), kY, platform::keyFor('a')});
  feedIdle(1);  // nothing typed while it sorts
  feed(
      {platform::key::space, platform::key::space, platform::key::space, platform::key::space, platform::key::esc, kY});
  EXPECT_TRUE(browse());
  EXPECT_EQ(list(0), unreadable);
  EXPECT_EQ(names(2), (std::vector<std::string>{"ONE     .ZIP", "TWO     .ZIP"}));
  EXPECT_NE(beforeKey(3).text(11, 9, 62).find("[ Error! ]"), Text::npos);
  EXPECT_EQ(messageTextBeforeKey(3) + " " + messageTextBeforeKey(4),
            "Area 0 #0: AREA0.DIR cannot be read: disk read error (open AREA0.DIR); it was not sorted.");
  EXPECT_EQ(messageTextBeforeKey(5) + " " + messageTextBeforeKey(6),
            "1 list sorted, 1 area without a list, 1 not sorted (read or write failed).");
}

// The search reads a list of 144-byte records in its own size, and the file
// level opens on the entry found.
TEST_F(AreaSortSearchTest, SearchFindsAnEntryInAListOf144ByteRecords) {
  startBoard(testing::numberedAreas(3));
  writeSearchLists(3, 0);
  std::string shortList = testing::headerBytes(3).substr(0, 144);
  for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
           {"A       .ZIP", "first"}, {"B       .ZIP", "the one to be found"}, {"C       .ZIP", "third"}})
    shortList += testing::entryBytes({.name = name}, text).substr(0, 144);
  writeBytes("AREA1.DIR", shortList);
  context.browse.searchSpec = "TO BE FOUND";
  feed(platform::keyFor(']'));
  feedIdle(1);  // nothing typed while it searches
  feed({platform::key::esc, platform::key::esc, kY});
  EXPECT_TRUE(browse());
  EXPECT_EQ(context.browse.currentArea, 2);
  EXPECT_EQ(context.browse.filePos(data::AreaNumber::fromNumber(2)), 2);
  EXPECT_EQ(beforeKey(1).text(5, 4, 40), "    2 B       .ZIP   the one to be found");
  EXPECT_EQ(list(1), shortList);
}

TEST_F(AreaSortSearchTest, SearchFromTheThirdOfFiveAreasInBothDirections) {
  const struct {
    platform::KeyCode key;
    int match;
    std::vector<Text> visited;
  } cases[] = {
      {platform::keyFor('['), 4, {"Area 2 #2", "Area 1 #1", "Area 0 #0", "Area 4 #4", "Area 3 #3"}},
      {platform::keyFor(']'), 2, {"Area 2 #2", "Area 3 #3", "Area 4 #4", "Area 0 #0", "Area 1 #1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.match);
    freshRunState();
    startBoard(testing::numberedAreas(5));
    writeSearchLists(5, c.match);
    context.browse.searchSpec = "TO BE FOUND";
    shown.clear();
    watchMessages("Searching");
    feed({platform::key::down, platform::key::down, c.key});
    feedIdle(1);  // nothing typed while it searches
    feed({platform::key::esc, platform::key::esc, kY});
    EXPECT_TRUE(browse());
    std::vector<Text> expected;
    for (const Text& title : c.visited) expected.push_back("Scanning " + title + "...");
    EXPECT_EQ(shown, expected);
    // The file level opened on the found entry; back at the area level the
    // found area is highlighted.
    const Text title =
        "[ File Listing: Area " + std::to_string(c.match - 1) + " #" + std::to_string(c.match - 1) + ", 3 Records ]";
    EXPECT_NE(beforeKey(3).text(3, 4, 72).find(title), Text::npos);
    EXPECT_EQ(beforeKey(3).text(5, 4, 18), "    2 B       .ZIP");
    EXPECT_EQ(beforeKey(3).cell(5, 4).attr, 0x3F);
    EXPECT_EQ(context.browse.currentArea, c.match);
    EXPECT_EQ(context.browse.filePos(data::AreaNumber::fromNumber(c.match)), 2);
    EXPECT_EQ(beforeKey(4).cell(3 + c.match, 18).attr, 0x3F);
  }
}

TEST_F(AreaSortSearchTest, NothingFoundIsToldAndChangesNothing) {
  startBoard(testing::numberedAreas(3));
  writeSearchLists(3, 2);
  context.browse.searchSpec = "NOWHERE";
  feed({platform::keyFor('[')});
  feedIdle(1);
  feed({platform::key::space, platform::key::esc, kY});
  EXPECT_TRUE(browse());
  EXPECT_EQ(messageTextBeforeKey(1), "NOWHERE not found!");
  EXPECT_NE(beforeKey(1).text(11, 9, 62).find("[ Error! ]"), Text::npos);
  EXPECT_EQ(device().bells(), 1);
  EXPECT_EQ(context.browse.currentArea, 1);
  EXPECT_EQ(context.browse.filePos(data::AreaNumber::fromNumber(1)), 0);
  EXPECT_EQ(context.browse.filePos(data::AreaNumber::fromNumber(2)), 0);
}

TEST_F(AreaSortSearchTest, EscStopsTheSearch) {
  startBoard(testing::numberedAreas(3));
  writeSearchLists(3, 2);
  context.browse.searchSpec = "TO BE FOUND";
  feed({platform::keyFor('['), platform::key::esc, platform::key::space, platform::key::esc, kY});
  EXPECT_TRUE(browse());
  EXPECT_EQ(messageTextBeforeKey(2), "Search stopped by Esc.");
  EXPECT_EQ(context.browse.currentArea, 1);
  EXPECT_EQ(context.browse.filePos(data::AreaNumber::fromNumber(2)), 0);
  EXPECT_EQ(beforeKey(3).text(3, 4, 72).find("File Listing"), Text::npos);
}

TEST_F(AreaSortSearchTest, SearchFromTheFileLevelRunsFromTheAreaLevel) {
  startBoard(testing::numberedAreas(3));
  writeSearchLists(3, 3);
  context.browse.searchSpec = "TO BE FOUND";
  // The Down typed while the search runs reaches the found list.
  feed({platform::keyFor('f'), platform::keyFor('['), platform::key::down});
  feedIdle(1);
  feed({platform::key::esc, platform::key::esc, kY});
  EXPECT_TRUE(browse());
  EXPECT_NE(beforeKey(3).text(3, 4, 72).find("[ File Listing: Area 2 #2, 3 Records ]"), Text::npos);
  EXPECT_EQ(beforeKey(3).cell(6, 4).attr, 0x3F);  // entry 3, one below the found one
  EXPECT_EQ(context.browse.currentArea, 3);
  EXPECT_EQ(context.browse.filePos(data::AreaNumber::fromNumber(3)), 3);
  EXPECT_EQ(context.browse.filePos(data::AreaNumber::fromNumber(1)), 1);  // where the file level was left
}

}  // namespace
}  // namespace kav::areas
