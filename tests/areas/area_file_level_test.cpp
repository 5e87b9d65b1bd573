// The file level entered from the area level, and the area level's size
// update of every area: keys fed to the area browser, screens and list
// bytes read back.
#include <gtest/gtest.h>

#include "areas/area_fixture.h"
#include "board/list_board.h"
#include "files/file_browser.h"
#include "frame/area_state.h"

namespace kav::areas {
namespace {

using testing::entryBytes;
using testing::headerBytes;
using testing::kRecord;
using testing::u32At;

constexpr platform::KeyCode kY = 0x1579;  // 'y'

class AreaFileLevelTest : public testing::AreaFixture {
 protected:
  // Areas 0 to 2 with directories C:\FILES\A0\ ... (host <drive C>/FILES/A0).
  void startAreas() {
    std::vector<testing::AreaSpec> areas = testing::numberedAreas(3);
    for (int i = 0; i < 3; ++i) {
      areas[i].path = "C:\\FILES\\A" + std::to_string(i) + "\\";
      makeDirectories("../FILES/A" + std::to_string(i));
    }
    startBoard(areas);
  }
  std::string list(int area) const { return readBytes("AREA" + std::to_string(area) + ".DIR"); }
  std::uint32_t sizeOf(int area, unsigned entry) const {
    return testing::u32At(list(area), entry * testing::kRecord + 140);
  }
};

TEST_F(AreaFileLevelTest, EachAreaReopensOnTheEntryItWasLeftOn) {
  startAreas();
  writeBytes("AREA0.DIR", testing::fileListBytes(10));
  writeBytes("AREA1.DIR", testing::fileListBytes(3));
  feed({platform::keyFor('f'), platform::key::down, platform::key::down, platform::key::down, platform::key::down,
        platform::key::down, platform::key::down, platform::key::esc,                         // 0-7
        platform::key::down, platform::keyFor('f'), platform::key::down, platform::key::esc,  // 8-11
        platform::key::up, platform::keyFor('f'),                                             // 12-13
        platform::key::esc, platform::key::esc, kY});                                         // 14-16
  EXPECT_TRUE(browse());
  // Area 0 again, on entry 7; area 1 was left on entry 2.
  EXPECT_EQ(beforeKey(14).text(14, 14, 12), "FILE7.ZIP   ");
  EXPECT_EQ(context.browse.filePos(data::AreaNumber::fromNumber(1)), 7);
  EXPECT_EQ(context.browse.filePos(data::AreaNumber::fromNumber(2)), 2);
  // Back at the area level after each visit: its list and its hint line.
  EXPECT_EQ(beforeKey(8).text(4, 18, 11), "  0  Area 0");
  EXPECT_EQ(beforeKey(15).text(25, 10, 3), "Add");
}

TEST_F(AreaFileLevelTest, SizeUpdateOfEveryAreaEndsWithWhatWasDone) {
  startAreas();
  // Area 0: one file there with a new length, one missing; area 1: one file
  // with the recorded length; area 2: no list.
  writeBytes("AREA0.DIR", testing::headerBytes(2) + testing::entryBytes({.name = "ONE     .ZIP", .size = 5}, "one") +
                              testing::entryBytes({.name = "GONE    .ZIP", .size = 9}, "gone"));
  writeBytes("AREA1.DIR",
             testing::headerBytes(1) + testing::entryBytes({.name = "TWO     .ZIP", .size = 70000}, "two"));
  writeBytes("../FILES/A0/ONE.ZIP", std::string(70000, 'x'));
  writeBytes("../FILES/A1/TWO.ZIP", std::string(70000, 'x'));
  std::vector<Text> working;
  watchPresents([&](const testing::ScreenShot& s) {
    if (s.text(11, 34, 11) != "[ Working ]") return;
    Text row = s.text(12, 9, 62);
    row.erase(0, row.find_first_not_of(' '));
    row.erase(row.find_last_not_of(' ') + 1);
    if (working.empty() || working.back() != row) working.push_back(row);
  });
  feed({platform::keyFor('z'), kY, platform::key::space, platform::key::space, platform::key::esc, kY});
  EXPECT_TRUE(browse());
  // A message for every area as its turn comes, also the one without a list.
  EXPECT_EQ(working, (std::vector<Text>{"Updating file sizes...", "Area 0 #0: 0 of 2 entries...",
                                        "Area 0 #0: 2 of 2 entries...", "Area 1 #1: 0 of 1 entries...",
                                        "Area 1 #1: 1 of 1 entries...", "Area 2 #2: no list..."}));
  EXPECT_EQ(sizeOf(0, 1), 70000u);
  EXPECT_EQ(sizeOf(0, 2), 9u);
  EXPECT_EQ(sizeOf(1, 1), 70000u);
  EXPECT_FALSE(fileThere("AREA2.DIR"));
  EXPECT_EQ(messageTextBeforeKey(1), "Update File Sizes in All Areas (Y/N)?");
  // The messages of each area wait for no key: the next key taken is the
  // one that closes the summary.
  // Areas and entries told apart, in two rows.
  EXPECT_EQ(messageTextBeforeKey(2), "3 areas: 3 entries checked, 1 size changed, 1 file not there,");
  EXPECT_EQ(messageTextBeforeKey(3), "1 list missing.");
}

// An area whose drive is not mapped is not a list of missing files: its
// entries are left alone and the summary names the variable to set.
TEST_F(AreaFileLevelTest, SizeUpdateOfEveryAreaTellsAnAreaOnAnUnmappedDrive) {
  std::vector<testing::AreaSpec> areas = testing::numberedAreas(2);
  areas[0].path = "C:\\FILES\\A0\\";
  areas[1].path = "D:\\CDROM\\";
  makeDirectories("../FILES/A0");
  startBoard(areas);
  writeBytes("AREA0.DIR", testing::headerBytes(1) + testing::entryBytes({.name = "ONE     .ZIP", .size = 5}, "one"));
  const std::string onD = testing::headerBytes(2) + testing::entryBytes({.name = "TWO     .ZIP", .size = 9}, "two") +
                          testing::entryBytes({.name = "SIX     .ZIP", .size = 6}, "six");
  writeBytes("AREA1.DIR", onD);
  writeBytes("../FILES/A0/ONE.ZIP", std::string(70, 'x'));
  feed({platform::keyFor('z'), kY, platform::key::space, platform::key::space, platform::key::esc, kY});
  EXPECT_TRUE(browse());
  EXPECT_EQ(sizeOf(0, 1), 70u);
  EXPECT_EQ(list(1), onD);
  EXPECT_EQ(messageTextBeforeKey(2) + " " + messageTextBeforeKey(3),
            "2 areas: 1 entry checked, 1 size changed, 1 area not reached (Drive D: is not mapped: set "
            "KAV_DRIVE_D).");
}

// A list of 144-byte records gets its sizes in place, in its own size; a
// list whose record size cannot be told is left out, and the operator is
// told why.
TEST_F(AreaFileLevelTest, SizeUpdateOfEveryAreaKeepsEachListsRecordSize) {
  startAreas();
  const std::string shortList = testing::headerBytes(1).substr(0, 144) +
                                testing::entryBytes({.name = "ONE     .ZIP", .size = 5}, "one").substr(0, 144);
  writeBytes("AREA0.DIR", shortList);
  const std::string unclear = testing::headerBytes(0) + std::string(144 * 146 - testing::kRecord, '\0');
  writeBytes("AREA1.DIR", unclear);
  writeBytes("../FILES/A0/ONE.ZIP", std::string(70000, 'x'));
  feed({platform::keyFor('z'), kY, platform::key::space, platform::key::space,
        platform::key::space,                                                  // the read-only words, three rows
        platform::key::space, platform::key::space, platform::key::esc, kY});  // the summary, two rows
  EXPECT_TRUE(browse());
  std::string expected = shortList;
  testing::putU32At(expected, 144 + 140, 70000);
  EXPECT_EQ(list(0), expected);
  EXPECT_EQ(list(1), unclear);
  EXPECT_EQ(messageTextBeforeKey(2), "Area 1 #1: AREA1.DIR is read-only: 144 or 146 bytes a record?");
  EXPECT_EQ(messageTextBeforeKey(5), "3 areas: 1 entry checked, 1 size changed, 1 list missing, 1");
  EXPECT_EQ(messageTextBeforeKey(6), "list read-only.");
}

TEST_F(AreaFileLevelTest, SizeUpdateOfEveryAreaCanBeDeclined) {
  startAreas();
  const std::string made = testing::headerBytes(1) + testing::entryBytes({.name = "ONE     .ZIP", .size = 5}, "one");
  writeBytes("AREA0.DIR", made);
  writeBytes("../FILES/A0/ONE.ZIP", std::string(10, 'x'));
  feed({platform::keyFor('z'), platform::key::esc, platform::key::esc, kY});
  EXPECT_TRUE(browse());
  EXPECT_EQ(list(0), made);
}

}  // namespace
}  // namespace kav::areas
