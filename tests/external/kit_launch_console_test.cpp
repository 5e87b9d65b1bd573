// The launcher on the screen kit's own console (headless), with real
// processes: what a windowed program writes lands in the program's screen,
// queued and typed keys reach it, and the shell puts the screen back.
#include "external/launcher.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "external/probe_program.h"
#include "kit/screen.h"
#include "kit/session.h"
#include "support/board_fixture.h"

namespace kav::external {
namespace {

namespace fs = std::filesystem;
using launch::LaunchResult;

constexpr LaunchWindow kFrame{1, 4, 80, 22, 0x0F};

class KitLaunchTest : public testing::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    test::installProbe(driveC);
  }
  // The frame's rows, as the program's screen holds them.
  std::string frame() {
    std::string text;
    for (int row = 4; row <= 22; ++row) text += session.rowText(row) + "\n";
    return text;
  }
  kit::HeadlessSession session{25};
};

TEST_F(KitLaunchTest, WindowedOutputAndKeysGoThroughTheKit) {
  kit::fillArea({1, 1, 80, 25}, 0xB1, 0x17);
  kit::setCursor(4, 1);
  platform::stuffKey(platform::key::enter);  // queued before the launch, as comment removal does
  session.feedText("hi");
  session.feed(platform::key::enter);
  session.feedIdle(1'000'000'000);  // then nobody types while it runs

  LaunchResult result =
      runSwappedInWindow(false, test::kProbeProgram, "print Comment: readline print Next: readline exit 7", kFrame);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.exitCode, 7);
  std::string shown = frame();
  EXPECT_NE(shown.find("got[]"), std::string::npos) << shown;      // the queued Enter came first
  EXPECT_NE(shown.find("got[6869]"), std::string::npos) << shown;  // then the typed line
  EXPECT_EQ(session.cell(5, 1).attr, 0x0F);
  // Outside the frame nothing changed.
  EXPECT_EQ(session.rowText(3), std::string(80, '\xb1'));
  EXPECT_EQ(session.rowText(23), std::string(80, '\xb1'));
}

TEST_F(KitLaunchTest, ShellToDosHandsTheTerminalOverAndRestoresTheScreen) {
  for (int row = 1; row <= 25; ++row) kit::writeText(row, 1, std::string(80, char('A' + row % 26)), std::uint8_t(row));
  kit::setCursor(9, 17);
  kit::setCursorShape(platform::CursorShape::block);
  kit::ScreenImage before = kit::saveScreen();
  setEnv("COMSPEC", driveC + "/UTIL/PROBE.EXE");

  shellToDos();

  EXPECT_EQ(session.device().suspensions(), 1);
  kit::ScreenImage after = kit::saveScreen();
  EXPECT_TRUE(after.cells == before.cells);
  EXPECT_EQ(after.cursorRow, 9);
  EXPECT_EQ(after.cursorCol, 17);
  EXPECT_EQ(after.cursorShape, platform::CursorShape::block);
}

}  // namespace
}  // namespace kav::external
