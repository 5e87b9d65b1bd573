// The start and the end of a run on the screen: KAV.CFG taken at start-up,
// and a shutdown that leaves the screen and the cursor as they were.
#include "frame/lifecycle.h"

#include <gtest/gtest.h>

#include "areas/area_browser.h"
#include "data/area_list.h"
#include "frame/messages.h"
#include "frame/screen_fixture.h"
#include "frame/screen_frame.h"
#include "kavcfg/kavcfg_run.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "support/exit_trap.h"

namespace kav {
namespace {

class LifecycleTest : public testing::ScreenFixture {
 protected:
  // A session whose screen shows something of its own and whose cursor
  // stands somewhere, as the terminal did before the program.
  void startWithScreenContent() {
    startSession(25);
    kit::writeText(5, 5, "before", 0x07);
    kit::setCursor(7, 9);
    kit::setCursorShape(platform::CursorShape::normal);
    before = platform::screenConsole().video().cells();
  }
  std::vector<platform::Cell> before;
};

TEST_F(LifecycleTest, ShutdownTakesEveryWindowOffAndPutsTheCursorBack) {
  startWithScreenContent();
  frame::beginRun();
  frame::setupScreen(platform::DateOrder::monthDayYear, areas::commandHelp());
  frame::areaInfoWindow().display();
  frame::fileListWindow().display();
  ASSERT_EQ(kit::shownWindowCount(), 3);
  frame::shutdown(bbs());
  EXPECT_EQ(kit::shownWindowCount(), 0);
  EXPECT_EQ(platform::screenConsole().video().cells(), before);
  EXPECT_EQ(kit::cursorRow(), 7);
  EXPECT_EQ(kit::cursorCol(), 9);
  EXPECT_EQ(kit::cursorShape(), platform::CursorShape::normal);
}

TEST_F(LifecycleTest, ShutdownClosesTheAreaList) {
  writeBytes("DIRS.DAT", std::string(141, '\0'));
  startWithScreenContent();
  frame::beginRun();
  frame::setupScreen(platform::DateOrder::monthDayYear, areas::commandHelp());
  bbs().openAreaList();
  ASSERT_TRUE(bbs().areaListFile().isOpen());
  frame::shutdown(bbs());
  EXPECT_FALSE(bbs().areaListFile().isOpen());
}

TEST_F(LifecycleTest, WithoutDirsDatTheRunEndsWithStatusOneAndTheScreenAsBefore) {
  startWithScreenContent();
  frame::beginRun();
  frame::setupScreen(platform::DateOrder::monthDayYear, areas::commandHelp());
  testing::ExitOutcome out = testing::runUntilExit([this] { frame::openAreaListOrEnd(bbs()); });
  EXPECT_TRUE(out.exited);
  EXPECT_EQ(out.code, 1);
  EXPECT_EQ(out.standardError, "");
  EXPECT_EQ(platform::screenConsole().video().cells(), before);
  EXPECT_EQ(kit::cursorShape(), platform::CursorShape::normal);
}

TEST_F(LifecycleTest, AFirstStartWritesKavCfgWithTheDefaults) {
  startScreen(25);
  const std::string cfg = readBytes("KAV.CFG");
  ASSERT_EQ(cfg.size(), 8192u);
  EXPECT_EQ(cfg[4200], 0);
  EXPECT_EQ(cfg[4202], 5);
  EXPECT_EQ(frame::runSettings().explodingWindows, 0);
  EXPECT_EQ(frame::runSettings().explodeDelay, 5);
}

TEST_F(LifecycleTest, ExplodingWindowsSwitchedOnWithKavcfgAreUsedAtTheNextStart) {
  startScreen(25);  // creates KAV.CFG with the effects off
  fakeClock().advance(0);
  const std::int64_t quiet = fakeClock().sleptMs();
  frame::showMessage("Working", "plain");
  EXPECT_EQ(fakeClock().sleptMs(), quiet) << "without the effect a window opens at once";
  frame::resetFrame();

  // Five paths left empty, exploding on, a delay of 12 ms, squeaky on.
  test::KavcfgRun run = test::runKavcfg(board, "\n\n\n\n\nY\n12\nY\n");
  ASSERT_EQ(run.status, 0) << run.output;

  startScreen(25);
  EXPECT_EQ(frame::runSettings().explodingWindows, 1);
  EXPECT_EQ(frame::runSettings().explodeDelay, 12);
  EXPECT_EQ(frame::runSettings().squeakyWindows, 1);
  const std::int64_t start = fakeClock().sleptMs();
  const std::size_t tones = device().tones().size();
  frame::showMessage("Working", "exploding");
  const std::int64_t took = fakeClock().sleptMs() - start;
  EXPECT_GT(took, 0);
  EXPECT_EQ(took % 12, 0) << "each stage waits the delay";
  EXPECT_GT(device().tones().size(), tones) << "and squeaks";
}

}  // namespace
}  // namespace kav
