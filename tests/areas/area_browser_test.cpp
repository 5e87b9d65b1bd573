// The area browser run on fed keys: the list, moving the highlight, the
// command keys, their refusals and questions, leaving.
#include "areas/area_browser.h"

#include <gtest/gtest.h>

#include "areas/area_fixture.h"
#include "data/open_list.h"
#include "frame/area_state.h"
#include "frame/screen_frame.h"
#include "frame/search_text.h"
#include "kit/window.h"

namespace kav {
namespace {

using testing::numberedAreas;

// beforeKey(n) gives the screen as it stood when fed key n, counted from 0, was about to be taken.
// What key n did is therefore looked up at n + 1, and an index has to move when a key is put in
// ahead of it.
class AreaBrowserTest : public testing::AreaFixture {};

TEST_F(AreaBrowserTest, TheListShowsEveryAreaNumberedFromZeroWithTheFirstHighlighted) {
  startBoard(numberedAreas(12));
  feed(platform::key::esc);
  browse();
  const testing::ScreenShot& s = beforeKey(0);
  // The list window: 17, 3, 64, 9 on 25 rows.
  EXPECT_EQ(s.cell(3, 17), (platform::Cell{0xC9, 0x1B}));
  EXPECT_EQ(s.cell(9, 64), (platform::Cell{0xBC, 0x1B}));
  EXPECT_EQ(s.text(3, 30, 21), "[ Directory Listing ]");
  EXPECT_EQ(s.cell(3, 30).attr, 0x70);
  EXPECT_EQ(s.cell(10, 20).attr, 0x08);  // its shadow
  // The frame takes columns 17 and 64, which leaves 46 between them: 11 characters of text and 35
  // blanks. The highlight must cover the full width, not just the text.
  EXPECT_EQ(s.text(4, 18, 46), "  0  Area 0" + Text(35, ' '));
  EXPECT_EQ(s.cell(4, 18).attr, 0x3F);
  EXPECT_EQ(s.cell(4, 63).attr, 0x3F);
  EXPECT_EQ(s.text(5, 18, 11), "  1  Area 1");
  EXPECT_EQ(s.cell(5, 18).attr, 0x1F);
  EXPECT_EQ(s.text(8, 18, 11), "  4  Area 4");
  // The panel shows the highlighted area; the hint line is the area level's.
  EXPECT_EQ(s.text(14, 14, 6), "Area 0");
  EXPECT_EQ(s.text(14, 66, 5), "AREA0");
  EXPECT_EQ(s.text(25, 10, 3), "Add");
  // currentArea counts from 1 although the list numbers its lines from 0.
  EXPECT_EQ(context.browse.currentArea, 1);
}

// The bottom row is the screen height less 16: 40 - 16 = 24, against 25 - 16 = 9 on 25 rows. Rows
// 4 to 23 then hold 20 areas, 0 to 19, and the panel moves down by the 15 added rows, its name
// field from 14 to 29.
TEST_F(AreaBrowserTest, OnATallerScreenTheListGrowsDownToRowHMinus16) {
  startBoard(numberedAreas(30), 40);
  feed(platform::key::esc);
  browse();
  const testing::ScreenShot& s = beforeKey(0);
  EXPECT_EQ(s.cell(24, 17).ch, 0xC8);
  EXPECT_EQ(s.text(23, 18, 12), " 19  Area 19");
  EXPECT_EQ(s.text(29, 14, 6), "Area 0");  // the panel at 27 to 37
}

TEST_F(AreaBrowserTest, MovingTheHighlightRewritesThePanel) {
  std::vector<testing::AreaSpec> areas = numberedAreas(3);
  areas[1] = {"Uploads", "UPLOADS", "D:\\UP\\", 50, 18, 0x0002, 1000, 7, 2};
  startBoard(areas);
  feed({platform::key::down, platform::key::esc});
  browse();
  const testing::ScreenShot& s = beforeKey(1);
  // The blanks up to the field's end are compared as well, so characters left over from the area
  // shown before would fail the test.
  EXPECT_EQ(s.text(14, 14, 40), "Uploads" + Text(33, ' '));
  EXPECT_EQ(s.text(14, 66, 8), "UPLOADS ");
  EXPECT_EQ(s.text(16, 14, 61), "D:\\UP\\" + Text(55, ' '));
  EXPECT_EQ(s.text(18, 14, 3), " 50");
  EXPECT_EQ(s.text(18, 43, 3), " 18");
  // The stored 0x0002 is bit 1, and the letters start with A for bit 0, so the panel shows B.
  EXPECT_EQ(s.cell(18, 69).ch, 'B');
  EXPECT_EQ(s.text(20, 14, 4), "1000");
  EXPECT_EQ(s.text(20, 43, 5), "    7");
  EXPECT_EQ(s.text(20, 69, 5), "    2");
  EXPECT_EQ(s.cell(5, 18).attr, 0x3F);
  EXPECT_EQ(s.cell(4, 18).attr, 0x1F);
}

TEST_F(AreaBrowserTest, TheListKeysMoveTheHighlight) {
  // On 25 rows a page is the five visible lines, so PgDn from area 1 gives 1 + 5 = 6. Ctrl-Q
  // followed by Ctrl-C or Ctrl-R does what End and Home do.
  struct Case {
    std::vector<platform::KeyCode> keys;
    int area;
  } cases[] = {
      {{platform::key::down, platform::key::down}, 3},
      {{platform::key::end}, 30},
      {{platform::key::end, platform::key::home}, 1},
      {{platform::key::pgDn}, 6},
      {{platform::ctrlKey('Q'), platform::ctrlKey('C')}, 30},
      {{platform::key::end, platform::ctrlKey('Q'), platform::ctrlKey('R')}, 1},
  };
  for (const Case& c : cases) {
    startBoard(numberedAreas(30));
    // The cases share one context, so what one case left behind must be reset, or the next would
    // not count from area 1.
    freshRunState();
    for (platform::KeyCode k : c.keys) feed(k);
    feed(platform::key::esc);  // ends the list, which then hands back where it stood
    browse();
    EXPECT_EQ(context.browse.currentArea, c.area) << platform::keyName(c.keys[0]);
  }
}

TEST_F(AreaBrowserTest, EscAsksAndOnlyYLeaves) {
  startBoard(numberedAreas(3));
  // Keys 2, 4 and 6 (n, Enter, Esc) each turn down the question that the Esc before them raised.
  // The Esc at 7 raises it a fourth time, with no key left to answer.
  feed({platform::key::down, platform::key::esc, platform::keyFor('n'), platform::key::esc, platform::key::enter,
        platform::key::esc, platform::key::esc, platform::key::esc});
  // Running out of keys with the question still open counts as not leaving, so the result is
  // false.
  EXPECT_FALSE(browse());
  EXPECT_EQ(messageTextBeforeKey(2), "Leave KAV Now (Y/N)?");
  EXPECT_EQ(beforeKey(2).text(11, 35, 10), "[ Verify ]");
  EXPECT_EQ(context.browse.currentArea, 2) << "the list goes on where it was";

  feed({platform::key::esc, platform::keyFor('y')});
  EXPECT_TRUE(browse());
  feed({platform::key::esc, platform::keyFor('Y')});
  EXPECT_TRUE(browse());
  // The frame, the panel and the list stay for shutdown to take off.
  EXPECT_EQ(kit::shownWindowCount(), 3);
}

TEST_F(AreaBrowserTest, UpperCaseLettersDoNothing) {
  // Had any of them started its command, a question, an error or the prompt
  // would have taken the Down that follows it.
  startBoard(numberedAreas(10));
  for (char c : Text("ADEFSOZ")) feed({platform::keyFor(c), platform::key::down});
  feed({platform::keyFor('['), platform::keyFor('x')});
  browse();
  // Seven letters are fed, each followed by a Down, so the highlight goes from area 1 to 1 + 7 =
  // 8. One swallowed Down would leave it at 7.
  EXPECT_EQ(context.browse.currentArea, 8);
  EXPECT_EQ(device().bells(), 1) << "only [ refused, with its tone";
}

TEST_F(AreaBrowserTest, AddAsksAndRefusesAtSixtyFourAreas) {
  startBoard(numberedAreas(63));
  feed({platform::keyFor('a'), platform::keyFor('n')});
  browse();
  EXPECT_EQ(messageTextBeforeKey(1), "Insert New File Area (Y/N)?");

  startBoard(numberedAreas(64));
  feed({platform::keyFor('a'), platform::keyFor('x'), platform::key::down, platform::key::esc});
  browse();
  EXPECT_EQ(messageTextBeforeKey(1), "64 file areas max!");
  EXPECT_EQ(beforeKey(1).text(11, 35, 10), "[ Error! ]");
  EXPECT_EQ(context.browse.currentArea, 2) << "no question took the Down";
}

TEST_F(AreaBrowserTest, DeleteAsksAndNeverTakesTheLastArea) {
  startBoard(numberedAreas(2));
  feed({platform::keyFor('d'), platform::keyFor('n')});
  browse();
  EXPECT_EQ(messageTextBeforeKey(1), "Delete This File Area (Y/N)?");

  startBoard(numberedAreas(1));
  // The x takes the error off. The Esc at 2 then has to reach the list for the leaving question to
  // stand before key 3.
  feed({platform::keyFor('d'), platform::keyFor('x'), platform::key::esc, platform::keyFor('n')});
  browse();
  EXPECT_EQ(messageTextBeforeKey(1), "Can't delete last file area!");
  EXPECT_EQ(messageTextBeforeKey(3), "Leave KAV Now (Y/N)?") << "nothing was asked in between";
}

TEST_F(AreaBrowserTest, FilesOfAnAreaWithoutEntriesAreRefused) {
  std::vector<testing::AreaSpec> areas = numberedAreas(3);
  writeBytes("AREA1.DIR", testing::fileListBytes(0));  // header only; AREA0.DIR is missing
  writeBytes("AREA2.DIR", "");                         // no record at all
  startBoard(areas);
  // f raises the message, x takes it off and Down goes on to the next area, so the messages stand
  // before keys 1, 4 and 7.
  feed({platform::keyFor('f'), platform::keyFor('x'), platform::key::down, platform::keyFor('f'), platform::keyFor('x'),
        platform::key::down, platform::keyFor('f'), platform::keyFor('x')});
  browse();
  for (std::size_t k : {1u, 4u, 7u}) EXPECT_EQ(messageTextBeforeKey(k), "No files in that area!") << k;
  EXPECT_EQ(context.browse.currentArea, 3);
  EXPECT_FALSE(openList().isOpen());
  EXPECT_FALSE(openList().file().isOpen());
}

TEST_F(AreaBrowserTest, AfterTheFileLevelTheAreaScreenComesBack) {
  writeBytes("AREA1.DIR", testing::fileListBytes(3));
  startBoard(numberedAreas(3));
  frame::drawHintLine(2);  // as the file level leaves it
  // Esc leaves the file level; the area level then waits for the next key.
  feed({platform::key::down, platform::keyFor('f'), platform::key::esc, platform::keyFor('x')});
  browse();
  const testing::ScreenShot& s = beforeKey(3);
  EXPECT_EQ(s.text(4, 18, 11), "  0  Area 0");
  EXPECT_EQ(s.cell(5, 18).attr, 0x3F);
  EXPECT_EQ(s.text(14, 14, 6), "Area 1");
  // The hint line was drawn for level 2 before the run, so the area level's words can stand here
  // only if it was drawn again.
  EXPECT_EQ(s.text(25, 10, 3), "Add");
  EXPECT_EQ(s.text(25, 18, 6), "Delete");
  EXPECT_FALSE(openList().file().isOpen()) << "the area's list is closed again";
}

TEST_F(AreaBrowserTest, AfterTheFileLevelTheAreaKeysAnswerAsBefore) {
  // The file level binds t, d and f otherwise (or not at all); back at the
  // area level t does nothing, d asks for the area and f enters again.
  writeBytes("AREA1.DIR", testing::fileListBytes(3));
  startBoard(numberedAreas(3));
  feed({platform::key::down, platform::keyFor('f'), platform::key::esc,       // 0-2
        platform::keyFor('t'), platform::keyFor('d'), platform::keyFor('n'),  // 3-5
        platform::keyFor('f'), platform::key::esc, platform::keyFor('x')});   // 6-8
  browse();
  // The t at key 3 must change nothing between these two screens. Row 1 is left out because the
  // clock stands there and may move on.
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(beforeKey(4).text(row, 1, 80), beforeKey(3).text(row, 1, 80)) << row;
  EXPECT_EQ(messageTextBeforeKey(5), "Delete This File Area (Y/N)?");
  EXPECT_NE(beforeKey(7).text(3, 1, 80).find("[ File Listing: Area 1 #1, 3 Records ]"), Text::npos)
      << beforeKey(7).text(3, 1, 80);
  EXPECT_NE(beforeKey(8).text(3, 1, 80).find("[ Directory Listing ]"), Text::npos);
}

TEST_F(AreaBrowserTest, SearchesNeedASearchText) {
  startBoard(numberedAreas(3));
  // [ refuses; s then Esc leaves the search text empty, so ] refuses too.
  feed({platform::keyFor('['), platform::keyFor('x'), platform::keyFor('s'), platform::keyFor('z'),
        platform::keyFor('i'), platform::key::esc, platform::keyFor(']'), platform::keyFor('x')});
  browse();
  EXPECT_EQ(messageTextBeforeKey(1), frame::kNoSearchText);
  // The prompt shows z and i in upper case as they are typed. The Esc at 5 drops them, so the ] at
  // 6 still finds no search text.
  EXPECT_EQ(beforeKey(5).text(12, 10, 11), "Choice : ZI");
  EXPECT_EQ(messageTextBeforeKey(7), frame::kNoSearchText);
  EXPECT_EQ(context.browse.searchSpec, "");
  EXPECT_EQ(device().bells(), 2);
}

TEST_F(AreaBrowserTest, TheSearchSpecIsTypedInUpperCaseAndKept) {
  startBoard(numberedAreas(3));
  context.browse.searchSpec = "OLD";
  feed({platform::keyFor('s')});
  // The typed text takes the place of the offered OLD instead of being added to it.
  feedText("boot disk");
  feed({platform::key::enter, platform::keyFor('s'), platform::key::esc, platform::key::esc});
  browse();
  EXPECT_EQ(beforeKey(0 + 1).text(11, 29, 21), std::string("[ ") + frame::kSearchTextTitle + " ]");
  EXPECT_EQ(beforeKey(1).text(12, 10, 12), "Choice : OLD");
  // The first s is key 0, the nine characters are 1 to 9, Enter is 10 and the second s is 11, so
  // this is the prompt opened again with the kept text.
  EXPECT_EQ(beforeKey(12).text(12, 10, 18), "Choice : BOOT DISK");
  EXPECT_EQ(context.browse.searchSpec, "BOOT DISK");
}

TEST_F(AreaBrowserTest, F1ShowsTheReferenceAndTheListStaysWhereItWas) {
  // d closes the reference; passed on, it would ask a question and take the
  // next Down as its answer.
  startBoard(numberedAreas(5));
  feed({platform::key::down, platform::key::f1, platform::keyFor('d'), platform::key::down, platform::key::esc,
        platform::keyFor('y')});
  EXPECT_TRUE(browse());
  EXPECT_EQ(beforeKey(2).text(3, 29, 22), "[ Available Commands ]");
  EXPECT_EQ(beforeKey(3).text(3, 30, 21), "[ Directory Listing ]");
  EXPECT_EQ(context.browse.currentArea, 3);
}

TEST_F(AreaBrowserTest, TheClockRunsWhileTheListWaits) {
  startBoard(numberedAreas(2));
  // The idle time is no key: the Esc after it is still key 0, and its screen shows the clock two
  // seconds on.
  feedIdle(2000);
  feed(platform::key::esc);
  browse();
  EXPECT_EQ(beforeKey(0).text(1, 71, 8), "12:00:02");
}

// The limit of 64 holds for adding: a board that already has 70 areas is browsed to its end, and a
// is refused there.
TEST_F(AreaBrowserTest, MoreThanSixtyFourAreasCanBeBrowsed) {
  startBoard(numberedAreas(70));
  feed({platform::key::end, platform::keyFor('a'), platform::keyFor('x'),
        platform::key::esc});  // the list is left at 70
  browse();
  EXPECT_EQ(context.browse.currentArea, 70);
  EXPECT_EQ(beforeKey(1).text(14, 14, 7), "Area 69");
  EXPECT_EQ(messageTextBeforeKey(2), "64 file areas max!");
  EXPECT_EQ(context.browse.filePos(data::AreaNumber::fromNumber(70)), 0);
}

TEST_F(AreaBrowserTest, TheShellBringsTheListBack) {
  setEnv("COMSPEC", "C:\\NO\\SUCH.EXE");  // nothing runs
  startBoard(numberedAreas(3));
  feed({platform::key::down, platform::altKey('S'), platform::key::esc});
  browse();
  EXPECT_EQ(beforeKey(2).text(3, 30, 21), "[ Directory Listing ]");
  // The highlight is back on the second area, where it stood before Alt-S.
  EXPECT_EQ(beforeKey(2).cell(5, 18).attr, 0x3F);
  EXPECT_EQ(context.browse.currentArea, 2);
}

}  // namespace
}  // namespace kav
