// c at the area level: the check of the board in a scrolling window, as the
// operator meets it -- keys fed to the area browser, the window's cells read.
#include <gtest/gtest.h>

#include "areas/area_fixture.h"

namespace kav::areas {
namespace {

constexpr platform::KeyCode kY = 0x1579;  // 'y'

class BoardCheckWindowTest : public testing::AreaFixture {};

TEST_F(BoardCheckWindowTest, CShowsTheReportAndScrollsItAndAnyOtherKeyGoesBack) {
  std::vector<testing::AreaSpec> areas = testing::numberedAreas(12);
  for (testing::AreaSpec& area : areas) area.path = "C:\\FILES\\" + area.fileName + "\\";
  startBoard(areas);
  for (int i = 0; i < 12; ++i) {
    writeBytes("AREA" + std::to_string(i) + ".DIR", testing::fileListBytes(2));
    writeBytes("../files/area" + std::to_string(i) + "/file1.zip", "here");  // file2.zip is gone
  }
  const std::string before = readBytes("AREA0.DIR");
  feed({platform::keyFor('c'), platform::key::pgDn, platform::key::end, platform::key::esc, platform::key::esc, kY});
  EXPECT_TRUE(browse());

  const testing::ScreenShot& shown = beforeKey(1);
  EXPECT_NE(shown.text(3, 3, 76).find("Check: Found Something"), Text::npos) << shown.text(3, 3, 76);
  EXPECT_EQ(shown.text(4, 4, 45), "Board: WWIV of the DOS era, told by DIRS.DAT.");
  EXPECT_EQ(shown.text(5, 4, 73), "  Lists: 146-byte records, named .DIR; description mark 8000h (none yet).");
  EXPECT_EQ(shown.text(6, 4, 28), "Area 0 #0 -- C:\\FILES\\AREA0\\");
  EXPECT_EQ(shown.text(7, 4, 41), "  entry 2 'FILE2   .ZIP': no file on disk");
  EXPECT_EQ(shown.cell(6, 4).attr, 0x1F);
  EXPECT_EQ(shown.cell(3, 3), (platform::Cell{0xC9, 0x70})) << "the window's box and title in 70h";
  EXPECT_EQ(shown.cell(23, 40).attr, 0x70) << "the key line on its bottom edge";

  // 12 areas of two lines each, both names listed in every area and the
  // summary do not fit 19 rows: PgDn goes on, End brings the end.
  EXPECT_NE(beforeKey(2).text(6, 4, 9), "Area 0 #0");
  const testing::ScreenShot& scrolled = beforeKey(3);
  bool summaryShown = false;
  for (int row = 4; row <= 22; ++row) summaryShown |= scrolled.text(row, 4, 29) == "Checked 12 areas, 24 entries.";
  EXPECT_TRUE(summaryShown);

  EXPECT_EQ(beforeKey(4).text(4, 4, 10).find("Area 0 #0"), Text::npos) << "the window is gone";
  EXPECT_EQ(readBytes("AREA0.DIR"), before) << "the check changes nothing";
}

}  // namespace
}  // namespace kav::areas
