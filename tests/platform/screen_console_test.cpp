/*
 * Checks keyboard codes, the console's input, timing and sound, double-click detection and the
 * date helpers. The console tests follow a script: a test feeds keys, idle time and mouse events
 * to a HeadlessScreen, then calls the free platform functions, which reach the fixture's console
 * without being handed it. Time comes from a FakeClock, so waits are checked by the milliseconds
 * it counted. Events must be fed before they are read, because reading past the end of the script
 * throws NoMoreKeys.
 */
#include "platform/screen_console.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless_screen.h"

namespace kav {
namespace {

struct KeyCase {
  platform::KeyCode got;
  platform::KeyCode want;
};

// The high byte is the scan code and the low byte the character: 'a' is 0x1E61, scan code 0x1E and
// character 0x61. Ctrl keeps the scan code and turns the character into a control code, so Ctrl-Q
// is 0x1011. Alt and function keys have a zero low byte, while the CP437 letter 0x82 has a zero
// high byte.
TEST(Keys, CodesAreThePcKeyboardWords) {
  const KeyCase cases[] = {
      {platform::keyFor('a'), 0x1E61},
      {platform::keyFor('A'), 0x1E41},
      {platform::keyFor('['), 0x1A5B},
      {platform::keyFor(']'), 0x1B5D},
      {platform::keyFor(' '), 0x3920},
      {platform::keyFor('1'), 0x0231},
      {platform::keyFor('\x82'), 0x0082},
      {platform::ctrlKey('Q'), 0x1011},
      {platform::ctrlKey('r'), 0x1312},
      {platform::ctrlKey('K'), 0x250B},
      {platform::ctrlKey('J'), 0x1C0A},
      {platform::altKey('S'), 0x1F00},
      {platform::altKey('b'), 0x3000},
      {platform::altKey('C'), 0x2E00},
      {platform::altKey('Z'), 0x2C00},
      {platform::altKey('T'), 0x1400},
      {platform::altKey('1'), 0x7800},
      {platform::functionKey(1), 0x3B00},
      {platform::functionKey(10), 0x4400},
      {functionKey(1, platform::KeyModifier::shift), 0x5400},
      {functionKey(12, platform::KeyModifier::alt), 0x8C00},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(c.got, c.want) << platform::keyName(c.want);
  EXPECT_EQ(platform::keyName(platform::altKey('S')), "Alt-S");
  EXPECT_EQ(platform::keyName(platform::ctrlKey('Q')), "Ctrl-Q");
  EXPECT_EQ(platform::keyName(platform::key::f1), "F1");
  EXPECT_EQ(platform::keyName(platform::keyFor('a')), "'a'");
}

// The console works on the same device and clock that the tests feed and inspect, so both are
// declared before it: members are built in this order and destroyed in reverse.
class ConsoleTest : public ::testing::Test {
 protected:
  platform::HeadlessScreen device{25};
  platform::FakeClock clock{{1993, 1, 15, 23, 59, 59}};
  platform::ScreenConsole console{device, clock};
};

TEST_F(ConsoleTest, StuffedKeysComeBeforeTheDevicesKeys) {
  device.feed({platform::keyFor('x')});
  platform::stuffKey(platform::key::esc);
  platform::stuffKey(platform::keyFor('['));
  EXPECT_TRUE(platform::keyWaiting());
  EXPECT_EQ(platform::readKey(), platform::key::esc);
  EXPECT_EQ(platform::readKey(), platform::keyFor('['));
  EXPECT_EQ(platform::readKey(), platform::keyFor('x'));
  EXPECT_FALSE(platform::keyWaiting());
  EXPECT_THROW(platform::readKey(), platform::NoMoreKeys);
}

TEST_F(ConsoleTest, KeyWaitHookIsWhatComponentsReadThrough) {
  device.feed({platform::key::f1, platform::keyFor('a')});
  // The hook reads with readKey(), because waitKey() goes through the hook and would call it
  // again. It swallows F1 by answering key::none, so the caller must expect a wait that brings no
  // key.
  platform::setKeyWaitHook([] {
    platform::KeyCode k = platform::readKey();
    return k == platform::key::f1 ? platform::key::none : k;
  });
  EXPECT_EQ(platform::waitKey(), platform::key::none);
  EXPECT_EQ(platform::waitKey(), platform::keyFor('a'));
  platform::setKeyWaitHook(nullptr);
  device.feed(platform::keyFor('b'));
  EXPECT_EQ(platform::waitKey(), platform::keyFor('b'));
}

// keyWaiting() stays false while idle time lies ahead of the key, and each idleWait() uses up one
// tick of it. The 1000 ms carry the clock from 23:59:59 into the next day.
TEST_F(ConsoleTest, IdleWaitsPassFedTimeInTicksAndNeverHang) {
  device.feedIdle(1000);
  device.feed(platform::key::enter);
  int idles = 0;
  while (!platform::keyWaiting()) {
    platform::idleWait();
    ++idles;
  }
  EXPECT_EQ(idles, 1000 / platform::ScreenConsole::kIdleTickMs);
  EXPECT_EQ(platform::localTime(), (platform::LocalTime{1993, 1, 16, 0, 0, 0}));
  EXPECT_EQ(platform::readKey(), platform::key::enter);
  EXPECT_THROW(platform::idleWait(), platform::NoMoreKeys);
}

TEST_F(ConsoleTest, ReadingAKeyLetsFedIdleTimePass) {
  device.feedIdle(3000);
  device.feed(platform::key::enter);
  EXPECT_EQ(platform::readKey(), platform::key::enter);
  EXPECT_EQ(clock.sleptMs(), 3000);
}

TEST_F(ConsoleTest, TonesAndDelaysAreRecordedAndCostNoRealTime) {
  platform::tone(300, 100);
  platform::beep();
  platform::delayMs(40);
  ASSERT_EQ(device.tones().size(), 2u);
  EXPECT_EQ(device.tones()[0], (platform::HeadlessScreen::Tone{300, 100}));
  EXPECT_EQ(device.tones()[1], (platform::HeadlessScreen::Tone{0, 0}));
  // The tone's 100 ms plus the delay's 40; the beep, recorded as a tone of zeros, adds nothing.
  EXPECT_EQ(clock.sleptMs(), 140);
}

TEST_F(ConsoleTest, TheMouseReachesOnlyAReaderThatAsksAndOnlyForOneRead) {
  const platform::MouseEvent click{platform::MouseAction::click, 5, 20};
  const platform::MouseEvent wheel{platform::MouseAction::wheelDown, 6, 30};
  // No one asks: the mouse is dropped, also by keyWaiting().
  device.feedMouse(click);
  EXPECT_FALSE(platform::keyWaiting());
  device.feedMouse(click);
  device.feed(platform::keyFor('a'));
  EXPECT_EQ(platform::readKey(), platform::keyFor('a'));
  // Asked for: it comes as key::mouse, once; the next read drops it again.
  device.feedMouse(wheel);
  // The wish is spent on the wheel event before this click, so the following read skips the click
  // and gives 'b'.
  device.feedMouse(click);
  device.feed(platform::keyFor('b'));
  platform::screenConsole().wantMouse();
  EXPECT_TRUE(platform::keyWaiting());
  EXPECT_EQ(platform::readKey(), platform::key::mouse);
  EXPECT_EQ(platform::screenConsole().lastMouse(), wheel);
  EXPECT_EQ(platform::readKey(), platform::keyFor('b'));
  // A key read ends the wish even when it is not the mouse's.
  device.feed(platform::keyFor('c'));
  device.feedMouse(click);
  device.feed(platform::keyFor('d'));
  platform::screenConsole().wantMouse();
  EXPECT_EQ(platform::readKey(), platform::keyFor('c'));
  EXPECT_EQ(platform::readKey(), platform::keyFor('d'));
  // A key-wait hook passes it on.
  platform::setKeyWaitHook([] { return platform::readKey(); });
  device.feedMouse(click);
  platform::screenConsole().wantMouse();
  EXPECT_EQ(platform::waitKey(), platform::key::mouse);
  EXPECT_EQ(platform::screenConsole().lastMouse(), click);
  platform::setKeyWaitHook(nullptr);
}

// keyWaiting() finding the click does not promise its delivery: whether a mouse event is passed on
// is settled at the read, when the wish may already be gone.
TEST_F(ConsoleTest, AMouseEventKeyWaitingSawIsDroppedOnceTheWishHasEnded) {
  device.feedMouse({platform::MouseAction::click, 1, 1});
  device.feed(platform::keyFor('x'));
  platform::screenConsole().wantMouse();
  EXPECT_TRUE(platform::keyWaiting());     // the mouse event is waiting
  platform::stuffKey(platform::key::esc);  // a queued key is read first and ends the wish
  EXPECT_EQ(platform::readKey(), platform::key::esc);
  EXPECT_EQ(platform::readKey(), platform::keyFor('x'));
}

struct PressCase {
  int row, col;
  std::int64_t ms;
  platform::MouseAction want;
};

// The limit itself is too late: a gap of kDoubleClickMs - 1 makes a pair, a gap of kDoubleClickMs
// does not. A press on another cell becomes the first of a new pair.
TEST(DoubleClick, ASecondPressOnTheSameCellSoonAfterIsADoubleClick) {
  const std::int64_t soon = platform::DoubleClickDetector::kDoubleClickMs - 1;
  const std::int64_t late = platform::DoubleClickDetector::kDoubleClickMs;
  const std::vector<std::vector<PressCase>> sequences = {
      {{5, 20, 1000, platform::MouseAction::click}, {5, 20, 1000 + soon, platform::MouseAction::doubleClick}},
      {{5, 20, 1000, platform::MouseAction::click}, {5, 20, 1000 + late, platform::MouseAction::click}},
      {{5, 20, 1000, platform::MouseAction::click},
       {5, 21, 1100, platform::MouseAction::click},
       {5, 21, 1200, platform::MouseAction::doubleClick}},
      {{5, 20, 1000, platform::MouseAction::click}, {6, 20, 1100, platform::MouseAction::click}},
      // A third quick press starts a new pair.
      {{5, 20, 0, platform::MouseAction::click},
       {5, 20, 100, platform::MouseAction::doubleClick},
       {5, 20, 200, platform::MouseAction::click},
       {5, 20, 300, platform::MouseAction::doubleClick}},
  };
  for (const auto& presses : sequences) {
    // Each sequence needs a new detector, since it remembers the last press and could otherwise
    // pair it with the next sequence's first.
    platform::DoubleClickDetector d;
    for (const PressCase& p : presses) {
      EXPECT_EQ(d.press(p.row, p.col, p.ms), p.want) << "press at " << p.row << "," << p.col << " at " << p.ms;
    }
  }
}

// 22 years of 365 days, 5 leap days and 14 days of January make 8049; times 86400, plus 43200 for
// noon, is 695476800. Before 1970 the day must round down: -43200 is noon of day -1, not a
// negative hour of day 0.
TEST(Clock, CivilDatesRoundTrip) {
  EXPECT_EQ(platform::daysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(platform::daysFromCivil(1992, 1, 15), 8049);
  EXPECT_EQ(platform::civilFromSeconds(695476800), (platform::LocalTime{1992, 1, 15, 12, 0, 0}));
  EXPECT_EQ(platform::civilFromSeconds(-43200), (platform::LocalTime{1969, 12, 31, 12, 0, 0}));
}

// %D stands for %m/%d/%y and %F for %Y-%m-%d, so each counts by the field it begins with. In "%%d"
// the two percent signs belong together and the d is plain text, which leaves %y as the first
// field. Without any date field the answer is month first.
TEST(Clock, TheDateOrderIsTheLocaleFormatsFirstField) {
  const struct {
    const char* format;
    platform::DateOrder order;
  } cases[] = {
      {"%m/%d/%y", platform::DateOrder::monthDayYear},  // C, en_US
      {"%D", platform::DateOrder::monthDayYear},
      {"%d.%m.%Y", platform::DateOrder::dayMonthYear},  // de_DE
      {"%d/%m/%y", platform::DateOrder::dayMonthYear},  // en_GB
      {"%e-%m-%Y", platform::DateOrder::dayMonthYear},
      {"%Y-%m-%d", platform::DateOrder::yearMonthDay},  // sv_SE
      {"%F", platform::DateOrder::yearMonthDay},
      {"%Y\xE5%m\xE6%d\xE6", platform::DateOrder::yearMonthDay},
      {"%%d %y.%m.%d", platform::DateOrder::yearMonthDay},  // "%%" is a percent sign
      {"", platform::DateOrder::monthDayYear},              // nothing to tell by
      {"date", platform::DateOrder::monthDayYear},
      {"%", platform::DateOrder::monthDayYear},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::dateOrderOfFormat(c.format), c.order) << c.format;
}

}  // namespace
}  // namespace kav
