#include "frame/clock_display.h"

#include <algorithm>
#include <optional>

#include "frame/command_reference.h"
#include "frame/screen_frame.h"
#include "platform/screen_console.h"

namespace kav::frame {

namespace {

// The host tells the time only to the second, so the program learns when a
// second begins by watching for the change: it looks every short tick until
// it sees one, and from then on sleeps a whole second at a time, until a key
// arrives or the next second is due.  When a second turns out not to have
// begun where it was expected (the clock was set), it goes back to looking.
class SecondTicker {
 public:
  // How long to sleep after drawing `now` at monotonic time `ms`.
  int sleepAfter(const LocalTime& now, std::int64_t ms) {
    bool changed = !shown_ || now != *shown_;
    bool lookedJustBefore = shown_ && ms - lastLookMs_ <= kNearMs;
    if (changed && lookedJustBefore) secondStartMs_ = ms;
    if (!changed && secondStartMs_ && ms - *secondStartMs_ >= kSecondMs + kNearMs) secondStartMs_.reset();
    shown_ = now;
    lastLookMs_ = ms;
    if (!secondStartMs_) return kLookMs;
    std::int64_t intoSecond = (ms - *secondStartMs_) % kSecondMs;
    return static_cast<int>(std::max<std::int64_t>(1, kSecondMs - intoSecond));
  }
  void reset() { *this = SecondTicker{}; }

 private:
  static constexpr int kSecondMs = 1000;
  static constexpr int kLookMs = ScreenConsole::kIdleTickMs;
  static constexpr int kNearMs = 2 * kLookMs;
  std::optional<LocalTime> shown_;
  std::optional<std::int64_t> secondStartMs_;
  std::int64_t lastLookMs_ = 0;
};

SecondTicker& ticker() {
  static SecondTicker t;
  return t;
}

// Writes `t` by a picture of "mm", "dd", "yy" and "hh", "mm", "ss" runs.
Text formatByPicture(const Text& picture, const LocalTime& t, bool isDate) {
  Text out = picture;
  auto put = [&](std::size_t at, int value) {
    value %= 100;
    out[at] = static_cast<char>('0' + value / 10);
    out[at + 1] = static_cast<char>('0' + value % 10);
  };
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    char c = picture[i];
    if (c != picture[i + 1]) continue;
    if (isDate && c == 'm') put(i, t.month);
    else if (isDate && c == 'd') put(i, t.day);
    else if (isDate && c == 'y') put(i, t.year);
    else if (!isDate && c == 'h') put(i, t.hour);
    else if (!isDate && c == 'm') put(i, t.minute);
    else if (!isDate && c == 's') put(i, t.second);
    else continue;
    ++i;
  }
  return out;
}

void drawClockAt(const LocalTime& now) {
  if (!frameIsSetUp()) return;
  if (!datePicture().empty()) kit::writeText(1, 3, formatByPicture(datePicture(), now, true), color::clock);
  kit::writeText(1, 71, formatByPicture(kTimePicture, now, false), color::clock);
}

}  // namespace

void drawClock() { drawClockAt(localTime()); }

void waitShowingClock() {
  ScreenConsole& console = screenConsole();
  // The clock is written on the way in and after every wake, so it is right
  // when the key that ends the wait arrives.
  for (;;) {
    LocalTime now = console.clock().now();
    drawClockAt(now);
    int sleepMs = ticker().sleepAfter(now, console.clock().monotonicMs());
    if (console.keyWaiting()) return;
    console.showNow();
    console.device().waitForInput(sleepMs);
  }
}

KeyCode waitKeyWithClock() {
  waitShowingClock();
  KeyCode k = readKey();
  if (k != key::f1) return k;
  showCommandReference();
  return key::none;
}

void resetClockTicker() { ticker().reset(); }

}  // namespace kav::frame
