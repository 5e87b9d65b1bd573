// The clock in the frame's top line while the program waits for a key.
#include "frame/clock_display.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame/screen_fixture.h"
#include "frame/screen_frame.h"
#include "kit/entry_screen.h"
#include "kit/memo_editor.h"
#include "kit/pick_list.h"
#include "platform/screen_console.h"

namespace kav {
namespace {

class ClockTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    startScreen(25);
  }
};

TEST_F(ClockTest, TheClockMovesWhileTheProgramWaits) {
  feedIdle(1000);
  feed(platform::keyFor('a'));
  EXPECT_EQ(frame::waitKeyWithClock(), platform::keyFor('a'));
  EXPECT_EQ(beforeKey(0).text(1, 71, 8), "12:00:01");
  EXPECT_EQ(text(1, 71, 8), "12:00:01");

  feedIdle(61 * 1000);
  feed(platform::keyFor('b'));
  EXPECT_EQ(frame::waitKeyWithClock(), platform::keyFor('b'));
  EXPECT_EQ(text(1, 71, 8), "12:01:02");
  EXPECT_EQ(cell(1, 71).attr, 0x1E);
}

TEST_F(ClockTest, TheDateTurnsAtMidnight) {
  fakeClock().set({1993, 12, 31, 23, 59, 59});
  feedIdle(1500);
  feed(platform::key::enter);
  frame::waitKeyWithClock();
  EXPECT_EQ(text(1, 3, 8), "01/01/94");
  EXPECT_EQ(text(1, 71, 8), "00:00:00");
}

TEST_F(ClockTest, WaitingSleepsBetweenSecondsInsteadOfSpinning) {
  // Ten idle seconds: the program looks a few times to find where a second
  // begins, then wakes about once a second.
  const int before = device().presents();
  feedIdle(10 * 1000);
  feed(platform::key::enter);
  frame::waitKeyWithClock();
  EXPECT_LE(device().presents() - before, 40);
  EXPECT_EQ(text(1, 71, 8), "12:00:10");

  // Three minutes: it looks again once a minute, and stays on time.
  const int later = device().presents();
  feedIdle(180 * 1000);
  feed(platform::key::enter);
  frame::waitKeyWithClock();
  EXPECT_LE(device().presents() - later, 180 + 4 * 25);
  EXPECT_EQ(text(1, 71, 8), "12:03:10");
}

// Every component of the kit that waits for a key keeps the clock going:
// three idle seconds, then Esc, which ends each of them.
TEST_F(ClockTest, TheClockRunsWhileAListAnEntryScreenOrTheMemoEditorWaits) {
  kit::Window window({10, 5, 40, 10}, {.framed = true, .inside = 0x1F, .frame = 0x1B, .headerAttr = 0x70});
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"pick list",
       [&] {
         window.display();
         kit::PickList list(window);
         list.itemCount = 3;
         list.lineText = [](int item) { return "item " + std::to_string(item); };
         int current = 1, top = 1;
         EXPECT_EQ(list.run(current, top), kit::pick::escape);
         window.erase();
       }},
      {"entry screen",
       [] {
         kit::EntryScreen form({10, 5, 40, 10});
         form.addField({.row = 1, .col = 1, .width = 10});
         EXPECT_EQ(form.run(1).exit, kit::EntryExit::escape);
       }},
      {"memo editor",
       [] {
         std::string buffer = "text\x1A";
         kit::editMemo(buffer, {.area = {10, 5, 40, 10}, .textAttr = 0x1F});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakeClock().set({1993, 1, 15, 12, 0, 0});
    const std::size_t key = keysTaken();
    feedIdle(3000);
    feed(platform::key::esc);
    c.run();
    ASSERT_EQ(keysTaken(), key + 1);
    EXPECT_EQ(beforeKey(key).text(1, 71, 8), "12:00:03");
  }
}

TEST_F(ClockTest, AKeyAlreadyWaitingIsTakenAtOnce) {
  platform::stuffKey(platform::keyFor('q'));
  EXPECT_EQ(frame::waitKeyWithClock(), platform::keyFor('q'));
  EXPECT_EQ(fakeClock().sleptMs(), 0);
}

TEST_F(ClockTest, TheHookIsWhatTheKitsComponentsReadKeysThrough) {
  feedIdle(2000);
  feed(platform::key::down);
  EXPECT_EQ(platform::waitKey(), platform::key::down);
  EXPECT_EQ(text(1, 71, 8), "12:00:02");
}

TEST_F(ClockTest, F1ShowsTheReferenceAndGivesNoKey) {
  feed({platform::key::f1, platform::keyFor('x'), platform::keyFor('y')});
  EXPECT_EQ(frame::waitKeyWithClock(), platform::key::none);
  EXPECT_EQ(beforeKey(1).text(3, 29, 22), "[ Available Commands ]");
  // The closing key was taken; the next one is the next key read.
  EXPECT_EQ(frame::waitKeyWithClock(), platform::keyFor('y'));
  EXPECT_EQ(kit::shownWindowCount(), 1);
}

}  // namespace
}  // namespace kav
