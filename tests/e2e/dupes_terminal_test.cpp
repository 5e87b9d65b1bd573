// w at the file level in a real terminal (tmux) on the demo board: the
// highlighted entry's duplicates across the board, the one picked opened
// in its area, and the key in the command reference (the hint line keeps
// the board's words).
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/support/demo_board_terminal.h"
#include "e2e/support/tmux_session.h"

namespace kav::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int cyan = 6;

class DupesTerminalTest : public DemoBoardTerminalTest {
 protected:
  TmuxOptions kav() const {
    TmuxOptions options = kavOnBoard();
    options.environment.emplace_back("XDG_CACHE_HOME", board() + "/../cache");
    return options;
  }
};

TEST_F(DupesTerminalTest, WShowsTheEntrysDuplicatesAndEnterGoesToTheOnePicked) {
  // Spiele's entry 5 holds the bytes of Sysop's Corner's KAV.ZIP under
  // another name.
  fs::copy_file(board() + "/C/FILES/SYSOP/KAV.ZIP", board() + "/C/FILES/SPIELE/DISK14.ZIP",
                fs::copy_options::overwrite_existing);
  const std::string list = fileBytes(board() + "/DATA/SPIELE.DIR");
  TmuxSession t(kav());
  enterSysopsCorner(t);
  EXPECT_TRUE(t.waitForText("Search Tag UnTag")) << t.screenText();

  // F1 names the key.
  t.sendKeys({"F1"});
  ASSERT_TRUE(t.waitForText("[ Press a Key ]")) << t.screenText();
  EXPECT_NE(t.screenText().find("W Twins (Duplicates)"), std::string::npos) << t.screenText();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("Available Commands") == std::string::npos; }));

  // WWIV422.ZIP has none.
  t.sendKeys({"Down", "w"});
  ASSERT_TRUE(t.waitForText("No other entry has the name or the content of WWIV422.ZIP.")) << t.screenText();
  t.sendKeys({"Enter"});
  ASSERT_TRUE(t.waitFor([&] { return t.screenText().find("No other entry") == std::string::npos; }));

  t.sendKeys({"Up", "w"});
  ASSERT_TRUE(t.waitForText("[ Duplicates of KAV.ZIP ]")) << t.screenText();
  EXPECT_NE(t.screenText().find(" Spiele für DOS #3                5  DISK14  .ZIP  same content"), std::string::npos)
      << t.screenText();
  t.sendKeys({"Enter"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Spiele für DOS #3, 25 Records ]")) << t.screenText();
  ASSERT_TRUE(t.waitFor([&] { return t.capture().text(8, 4, 18) == "    5 DISK14  .ZIP"; })) << t.screenText();
  EXPECT_EQ(t.capture().cell(8, 4).bg, cyan) << "the entry picked is highlighted";

  // Back at the area level, the area gone to is the highlighted one.
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"f"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Spiele für DOS #3, 25 Records ]")) << t.screenText();
  leaveFromTheFileLevel(t);
  EXPECT_EQ(fileBytes(board() + "/DATA/SPIELE.DIR"), list);
}

}  // namespace
}  // namespace kav::e2e
