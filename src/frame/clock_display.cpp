#include "frame/clock_display.h"

#include <optional>

#include "frame/command_reference.h"
#include "frame/screen_frame.h"
#include "kit/date_picture.h"
#include "platform/screen_console.h"

namespace kav::frame {

namespace {

// The host tells the time only to the second, so the program learns when a
// second begins by watching for the change: it looks every short tick until
// it sees one, and from then on sleeps until the next second is due (or a
// key comes).  A second that has not begun when it was due (the clock was
// set back, or runs a little slower than the program's own timer) sends it
// back to looking, and so does every minute, so the clock never lags behind
// a clock that was set forward.
class SecondTicker {
 public:
  // How long to sleep after drawing `now` at monotonic time `ms`.
  int sleepAfter(const platform::LocalTime& now, std::int64_t ms) {
    const bool changed = !shown_ || now != *shown_;
    if (secondStartMs_) {
      const bool wasDue = secondIndex(ms) > secondIndex(lastLookMs_);
      if ((wasDue && !changed) || ms - *secondStartMs_ >= kRelearnMs) secondStartMs_.reset();
    } else if (changed && shown_ && ms - lastLookMs_ <= kNearMs) {
      secondStartMs_ = ms;
    }
    shown_ = now;
    lastLookMs_ = ms;
    if (!secondStartMs_) return kLookMs;
    return static_cast<int>(kSecondMs - (ms - *secondStartMs_) % kSecondMs);
  }
  void reset() { *this = SecondTicker{}; }

 private:
  std::int64_t secondIndex(std::int64_t ms) const { return (ms - *secondStartMs_) / kSecondMs; }

  static constexpr int kSecondMs = 1000;
  static constexpr int kLookMs = platform::ScreenConsole::kIdleTickMs;
  static constexpr int kNearMs = 2 * kLookMs;
  static constexpr std::int64_t kRelearnMs = 60 * 1000;
  std::optional<platform::LocalTime> shown_;
  std::optional<std::int64_t> secondStartMs_;  // monotonic time a second began
  std::int64_t lastLookMs_ = 0;
};

SecondTicker& ticker() {
  // The one clock of the terminal's one screen, learning the host's seconds.
  static SecondTicker t;
  return t;
}

void drawClockAt(const platform::LocalTime& now) {
  if (!frameIsSetUp()) return;
  if (!datePicture().empty()) kit::writeText(1, 3, kit::formatDate(datePicture(), now), color::clock);
  kit::writeText(1, 71, kit::formatTime(kTimePicture, now), color::clock);
}

}  // namespace

void drawClock() { drawClockAt(platform::localTime()); }

void waitShowingClock() {
  platform::ScreenConsole& console = platform::screenConsole();
  // The clock is written on the way in and after every wake, so it is right
  // when the key that ends the wait arrives.
  for (;;) {
    platform::LocalTime now = console.clock().now();
    drawClockAt(now);
    int sleepMs = ticker().sleepAfter(now, console.clock().monotonicMs());
    if (console.keyWaiting()) return;
    console.showNow();
    console.device().waitForInput(sleepMs);
  }
}

platform::KeyCode waitKeyWithClock() {
  waitShowingClock();
  platform::KeyCode k = platform::readKey();
  if (k != platform::key::f1) return k;
  showCommandReference();
  return platform::key::none;
}

void resetClockTicker() { ticker().reset(); }

}  // namespace kav::frame
