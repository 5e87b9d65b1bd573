#include "frame/clock_display.h"

#include <algorithm>
#include <optional>

#include "frame/command_reference.h"
#include "frame/screen_frame.h"
#include "kit/date_picture.h"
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

void drawClockAt(const LocalTime& now) {
  if (!frameIsSetUp()) return;
  if (!datePicture().empty()) kit::writeText(1, 3, kit::formatDate(datePicture(), now), color::clock);
  kit::writeText(1, 71, kit::formatTime(kTimePicture, now), color::clock);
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
