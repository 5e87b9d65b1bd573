#include "platform/screen_console.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless_screen.h"

namespace kav {
namespace {

struct KeyCase {
  KeyCode got;
  KeyCode want;
};

TEST(Keys, CodesAreThePcKeyboardWords) {
  const KeyCase cases[] = {
      {keyFor('a'), 0x1E61}, {keyFor('A'), 0x1E41}, {keyFor('['), 0x1A5B},
      {keyFor(']'), 0x1B5D}, {keyFor(' '), 0x3920}, {keyFor('1'), 0x0231},
      {keyFor('\x82'), 0x0082}, {ctrlKey('Q'), 0x1011}, {ctrlKey('r'), 0x1312},
      {ctrlKey('K'), 0x250B}, {ctrlKey('J'), 0x1C0A}, {altKey('S'), 0x1F00},
      {altKey('b'), 0x3000}, {altKey('C'), 0x2E00}, {altKey('Z'), 0x2C00},
      {altKey('T'), 0x1400}, {altKey('1'), 0x7800}, {functionKey(1), 0x3B00},
      {functionKey(10), 0x4400}, {functionKey(1, KeyModifier::shift), 0x5400},
      {functionKey(12, KeyModifier::alt), 0x8C00},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(c.got, c.want) << keyName(c.want);
  EXPECT_EQ(keyName(altKey('S')), "Alt-S");
  EXPECT_EQ(keyName(ctrlKey('Q')), "Ctrl-Q");
  EXPECT_EQ(keyName(key::f1), "F1");
  EXPECT_EQ(keyName(keyFor('a')), "'a'");
}

class ConsoleTest : public ::testing::Test {
 protected:
  HeadlessScreen device{25};
  FakeClock clock{{1993, 1, 15, 23, 59, 59}};
  ScreenConsole console{device, clock};
};

TEST_F(ConsoleTest, StuffedKeysComeBeforeTheDevicesKeys) {
  device.feed({keyFor('x')});
  stuffKey(key::esc);
  stuffKey(keyFor('['));
  EXPECT_TRUE(keyWaiting());
  EXPECT_EQ(readKey(), key::esc);
  EXPECT_EQ(readKey(), keyFor('['));
  EXPECT_EQ(readKey(), keyFor('x'));
  EXPECT_FALSE(keyWaiting());
  EXPECT_THROW(readKey(), NoMoreKeys);
}

TEST_F(ConsoleTest, KeyWaitHookIsWhatComponentsReadThrough) {
  device.feed({key::f1, keyFor('a')});
  setKeyWaitHook([] {
    KeyCode k = readKey();
    return k == key::f1 ? key::none : k;
  });
  EXPECT_EQ(waitKey(), key::none);
  EXPECT_EQ(waitKey(), keyFor('a'));
  setKeyWaitHook(nullptr);
  device.feed(keyFor('b'));
  EXPECT_EQ(waitKey(), keyFor('b'));
}

TEST_F(ConsoleTest, IdleWaitsPassFedTimeInTicksAndNeverHang) {
  device.feedIdle(1000);
  device.feed(key::enter);
  int idles = 0;
  while (!keyWaiting()) {
    idleWait();
    ++idles;
  }
  EXPECT_EQ(idles, 1000 / ScreenConsole::kIdleTickMs);
  EXPECT_EQ(localTime(), (LocalTime{1993, 1, 16, 0, 0, 0}));
  EXPECT_EQ(readKey(), key::enter);
  EXPECT_THROW(idleWait(), NoMoreKeys);
}

TEST_F(ConsoleTest, ReadingAKeyLetsFedIdleTimePass) {
  device.feedIdle(3000);
  device.feed(key::enter);
  EXPECT_EQ(readKey(), key::enter);
  EXPECT_EQ(clock.sleptMs(), 3000);
}

TEST_F(ConsoleTest, TonesAndDelaysAreRecordedAndCostNoRealTime) {
  tone(300, 100);
  beep();
  delayMs(40);
  ASSERT_EQ(device.tones().size(), 2u);
  EXPECT_EQ(device.tones()[0], (HeadlessScreen::Tone{300, 100}));
  EXPECT_EQ(device.tones()[1], (HeadlessScreen::Tone{0, 0}));
  EXPECT_EQ(clock.sleptMs(), 140);
}

TEST_F(ConsoleTest, TheMouseReachesOnlyAReaderThatAsksAndOnlyForOneRead) {
  const MouseEvent click{MouseAction::click, 5, 20};
  const MouseEvent wheel{MouseAction::wheelDown, 6, 30};
  // No one asks: the mouse is dropped, also by keyWaiting().
  device.feedMouse(click);
  EXPECT_FALSE(keyWaiting());
  device.feedMouse(click);
  device.feed(keyFor('a'));
  EXPECT_EQ(readKey(), keyFor('a'));
  // Asked for: it comes as key::mouse, once; the next read drops it again.
  device.feedMouse(wheel);
  device.feedMouse(click);
  device.feed(keyFor('b'));
  screenConsole().wantMouse();
  EXPECT_TRUE(keyWaiting());
  EXPECT_EQ(readKey(), key::mouse);
  EXPECT_EQ(screenConsole().lastMouse(), wheel);
  EXPECT_EQ(readKey(), keyFor('b'));
  // A key read ends the wish even when it is not the mouse's.
  device.feed(keyFor('c'));
  device.feedMouse(click);
  device.feed(keyFor('d'));
  screenConsole().wantMouse();
  EXPECT_EQ(readKey(), keyFor('c'));
  EXPECT_EQ(readKey(), keyFor('d'));
  // A key-wait hook passes it on.
  setKeyWaitHook([] { return readKey(); });
  device.feedMouse(click);
  screenConsole().wantMouse();
  EXPECT_EQ(waitKey(), key::mouse);
  EXPECT_EQ(screenConsole().lastMouse(), click);
  setKeyWaitHook(nullptr);
}

TEST_F(ConsoleTest, AMouseEventKeyWaitingSawIsDroppedOnceTheWishHasEnded) {
  device.feedMouse({MouseAction::click, 1, 1});
  device.feed(keyFor('x'));
  screenConsole().wantMouse();
  EXPECT_TRUE(keyWaiting());  // the mouse event is waiting
  stuffKey(key::esc);         // a queued key is read first and ends the wish
  EXPECT_EQ(readKey(), key::esc);
  EXPECT_EQ(readKey(), keyFor('x'));
}

struct PressCase {
  int row, col;
  std::int64_t ms;
  MouseAction want;
};

TEST(DoubleClick, ASecondPressOnTheSameCellSoonAfterIsADoubleClick) {
  const std::int64_t soon = DoubleClickDetector::kDoubleClickMs - 1;
  const std::int64_t late = DoubleClickDetector::kDoubleClickMs;
  const std::vector<std::vector<PressCase>> sequences = {
      {{5, 20, 1000, MouseAction::click}, {5, 20, 1000 + soon, MouseAction::doubleClick}},
      {{5, 20, 1000, MouseAction::click}, {5, 20, 1000 + late, MouseAction::click}},
      {{5, 20, 1000, MouseAction::click}, {5, 21, 1100, MouseAction::click}, {5, 21, 1200, MouseAction::doubleClick}},
      {{5, 20, 1000, MouseAction::click}, {6, 20, 1100, MouseAction::click}},
      // A third quick press starts a new pair.
      {{5, 20, 0, MouseAction::click}, {5, 20, 100, MouseAction::doubleClick}, {5, 20, 200, MouseAction::click},
       {5, 20, 300, MouseAction::doubleClick}},
  };
  for (const auto& presses : sequences) {
    DoubleClickDetector d;
    for (const PressCase& p : presses) {
      EXPECT_EQ(d.press(p.row, p.col, p.ms), p.want) << "press at " << p.row << "," << p.col << " at " << p.ms;
    }
  }
}

TEST(Clock, CivilDatesRoundTrip) {
  EXPECT_EQ(daysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(daysFromCivil(1992, 1, 15), 8049);
  EXPECT_EQ(civilFromSeconds(695476800), (LocalTime{1992, 1, 15, 12, 0, 0}));
  EXPECT_EQ(civilFromSeconds(-43200), (LocalTime{1969, 12, 31, 12, 0, 0}));
}

TEST(Clock, TheDateOrderIsTheLocaleFormatsFirstField) {
  const struct {
    const char* format;
    DateOrder order;
  } cases[] = {
      {"%m/%d/%y", DateOrder::monthDayYear},   // C, en_US
      {"%D", DateOrder::monthDayYear},
      {"%d.%m.%Y", DateOrder::dayMonthYear},   // de_DE
      {"%d/%m/%y", DateOrder::dayMonthYear},   // en_GB
      {"%e-%m-%Y", DateOrder::dayMonthYear},
      {"%Y-%m-%d", DateOrder::yearMonthDay},   // sv_SE
      {"%F", DateOrder::yearMonthDay},
      {"%Y\xE5%m\xE6%d\xE6", DateOrder::yearMonthDay},
      {"%%d %y.%m.%d", DateOrder::yearMonthDay},  // "%%" is a percent sign
      {"", DateOrder::monthDayYear},           // nothing to tell by
      {"date", DateOrder::monthDayYear},
      {"%", DateOrder::monthDayYear},
  };
  for (const auto& c : cases) EXPECT_EQ(dateOrderOfFormat(c.format), c.order) << c.format;
}

}  // namespace
}  // namespace kav
