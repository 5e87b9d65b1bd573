// A whole run of kav in this process, on a headless screen: start-up in its
// order, the area level, leaving, and the ways a run ends early.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "data/area_list.h"
#include "frame/screen_fixture.h"
#include "frame/screen_frame.h"
#include "platform/io_errors.h"
#include "support/exit_trap.h"

namespace kav {
namespace {

// Hands the run a screen the test keeps, so what was shown can be read after
// the run has ended.
class LentScreen final : public platform::ScreenDevice {
 public:
  explicit LentScreen(platform::ScreenDevice& screen) : screen_(screen) {}
  int rows() const override { return screen_.rows(); }
  int columns() const override { return screen_.columns(); }
  void present(const platform::VideoBuffer& v) override { screen_.present(v); }
  bool keyReady() override { return screen_.keyReady(); }
  platform::KeyCode takeKey() override { return screen_.takeKey(); }
  void waitForInput(int maxMs) override { screen_.waitForInput(maxMs); }
  void bell(int hz, int ms) override { screen_.bell(hz, ms); }
  void suspend() override { screen_.suspend(); }
  void resume() override { screen_.resume(); }

 private:
  // Held by reference, so destroying a LentScreen leaves the lent screen alone, but the lent
  // screen must outlive it.
  platform::ScreenDevice& screen_;
};

class KavRunTest : public testing::BoardFixture {
 protected:
  // The base teardown comes last, so the frame is reset while the fixture is still set up.
  void TearDown() override {
    frame::resetFrame();
    BoardFixture::TearDown();
  }
  // Replacing as many zero bytes as the text is long keeps the record at 5148 bytes: "DATA" fills
  // bytes 204 to 207, and the zeros after it remain.
  static std::string config(std::string_view dataDir) {
    std::string record(5148, '\0');
    record.replace(204, dataDir.size(), dataDir);
    return record;
  }
  // Two area records of 141 bytes each, so "Uploads" starts at byte 141 and becomes area 1.
  void writeBoard() {
    writeBytes("CONFIG.DAT", config("DATA"));
    writeBytes("DATA/DIRS.DAT",
               std::string(141, '\0').replace(0, 5, "Sysop") + std::string(141, '\0').replace(0, 7, "Uploads"));
  }
  // Each call counts itself and lends the same screen anew, so the shots of several runs add up in
  // one list.
  app::ScreenOpener opener() {
    return [this] {
      ++opened;
      return app::ScreenOpening{std::make_unique<LentScreen>(screen), {}};
    };
  }
  testing::RecordingScreen screen{25};
  int opened = 0;
};

TEST_F(KavRunTest, TheOperatorBrowsesAndLeavesWithStatusZero) {
  writeBoard();
  // Down moves to Uploads, Esc asks whether to leave, N goes back, and Esc with Y ends the run.
  // The five shots are the opening picture and one after each of the first four keys.
  screen.inner().feed(
      {platform::key::down, platform::key::esc, platform::keyFor('n'), platform::key::esc, platform::keyFor('y')});
  EXPECT_EQ(app::runKav(opener()), 0);
  ASSERT_EQ(screen.shots().size(), 5u);
  const testing::ScreenShot& first = screen.shots()[0];
  EXPECT_EQ(first.text(1, 31, 19), "[ Dorvalix, v1.03 ]");
  EXPECT_EQ(first.text(4, 18, 12), "  0  Sysop  ");
  EXPECT_EQ(first.text(5, 18, 12), "  1  Uploads");
  EXPECT_EQ(first.text(14, 14, 5), "Sysop");
  EXPECT_EQ(screen.shots()[1].text(14, 14, 7), "Uploads");
  EXPECT_EQ(screen.shots()[4].text(12, 30, 20), "Leave KAV Now (Y/N)?");
  EXPECT_EQ(readBytes("KAV.CFG").size(), 8192u) << "the first start writes the settings";
  EXPECT_FALSE(bbs().areaListFile().isOpen());
  EXPECT_EQ(screen.shots()[4].cell(5, 18).attr, 0x3F) << "the second area is highlighted at the end";
}

TEST_F(KavRunTest, EachRunStartsOnTheFirstArea) {
  writeBoard();
  // The first run leaves the second area highlighted.
  screen.inner().feed({platform::key::down, platform::key::esc, platform::keyFor('y')});
  EXPECT_EQ(app::runKav(opener()), 0);
  ASSERT_EQ(screen.shots().size(), 3u);
  EXPECT_EQ(screen.shots()[2].cell(5, 18).attr, 0x3F);
  // The frame is reset before a second run in the same process, as TearDown does between tests.
  frame::resetFrame();
  screen.inner().feed({platform::key::esc, platform::keyFor('y')});
  EXPECT_EQ(app::runKav(opener()), 0);
  ASSERT_EQ(screen.shots().size(), 5u);
  // The first run left three shots, so index 3 is the second run's opening picture; row 4 shows
  // area 0 and row 5 area 1.
  EXPECT_EQ(screen.shots()[3].cell(4, 18).attr, 0x3F);
  EXPECT_NE(screen.shots()[3].cell(5, 18).attr, 0x3F);
}

TEST_F(KavRunTest, WithoutConfigDatNoScreenIsOpened) {
  // The opener's count shows that the check for CONFIG.DAT comes before the screen is opened.
  EXPECT_EQ(app::runKav(opener()), 1);
  EXPECT_EQ(opened, 0);
}

TEST_F(KavRunTest, WithoutAScreenTheRunEndsWithOneAndSaysWhy) {
  writeBoard();
  app::ScreenOpener refused = [] { return app::ScreenOpening{nullptr, "kav needs a terminal"}; };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(app::runKav(refused), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "kav needs a terminal\n");
}

TEST_F(KavRunTest, WithoutDirsDatTheRunGoesThroughShutdownAndEndsWithOne) {
  writeBytes("CONFIG.DAT", config("DATA"));
  // The data directory exists, so it is DIRS.DAT alone that the run misses.
  makeDirectories("DATA");
  std::vector<platform::Cell> atExit;
  // This run exits instead of returning, so a hook has to copy the cells at that moment.
  platform::addExitHook([&] { atExit = platform::screenConsole().video().cells(); });
  testing::ExitOutcome out = testing::runUntilExit([this] { app::runKav(opener()); });
  EXPECT_TRUE(out.exited);
  EXPECT_EQ(out.code, 1);
  EXPECT_EQ(out.standardError, "");
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(atExit, std::vector<platform::Cell>(80 * 25, platform::Cell{})) << "the frame was taken off again";
}

}  // namespace
}  // namespace kav
