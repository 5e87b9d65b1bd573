// c at the area level in a real terminal (tmux) on the demo board: the
// check report in its window, scrolled, left again, and the board's lists
// untouched.
#include <gtest/gtest.h>

#include "e2e/support/demo_board_terminal.h"
#include "e2e/support/tmux_session.h"

namespace kav::e2e {
namespace {

constexpr int blue = 4;

class BoardCheckTerminalTest : public DemoBoardTerminalTest {};

TEST_F(BoardCheckTerminalTest, TheCheckWindowShowsTheReportScrollsAndGoesAway) {
  const std::string listPath = board() + "/DATA/SHARE.DIR";
  const std::string before = fileBytes(listPath);
  TmuxSession t(kavOnBoard());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();

  t.sendKeys({"c"});
  ASSERT_TRUE(t.waitForText("[ Check: Found Something ]")) << t.screenText();
  CapturedScreen s = t.capture();
  EXPECT_EQ(s.text(4, 4, 27), "Board: WWIV of the DOS era,");
  EXPECT_EQ(s.text(6, 4, 38), "Schöne Grafiken #6 -- C:\\FILES\\GRAFIK\\");
  EXPECT_EQ(s.text(7, 4, 36), "  file 'BAK885.ZIP': no entry names ");
  EXPECT_EQ(s.cell(6, 4).bg, blue);

  // End brings the summary into the last rows.
  t.sendKeys({"End"});
  ASSERT_TRUE(t.waitForText("Checked 8 areas, 2101 entries.")) << t.screenText();
  EXPECT_EQ(t.capture().text(4, 4, 9).find("Schöne"), std::string::npos);

  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("[ Check:") == std::string::npos; })) << t.screenText();
  EXPECT_NE(t.screenText().find("[ Directory Listing ]"), std::string::npos);
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
  t.sendKeys({"y"});
  EXPECT_EQ(t.waitForExit(), std::optional<int>(0));
  EXPECT_EQ(fileBytes(listPath), before);
}

}  // namespace
}  // namespace kav::e2e
