// The clock: local date and time, real delays, and a fake for tests.
//
//   Clock& c = clock();          // the installed clock (the system clock
//                                // unless a test or session installs another)
//   LocalTime t = c.now();       // the host's local time
//   c.sleep(ms);                 // a real delay (the fake advances at once)
//   c.monotonicMs();             // for measuring intervals
//
// FakeClock starts at a time the test chooses and moves only when slept on
// or advanced, so delays in tests cost nothing and clock displays are exact.
// The screen layer's delays and idle waits go through the installed clock.
#pragma once

#include <cstdint>
#include <string_view>

namespace kav::platform {

struct LocalTime {
  int year = 1970;  // four digits
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int hour = 0;     // 0 to 23
  int minute = 0;
  int second = 0;
  bool operator==(const LocalTime&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() = 0;
  virtual void sleep(int milliseconds) = 0;
  virtual std::int64_t monotonicMs() = 0;
};

class SystemClock final : public Clock {
 public:
  LocalTime now() override;
  void sleep(int milliseconds) override;
  std::int64_t monotonicMs() override;
};

class FakeClock final : public Clock {
 public:
  explicit FakeClock(LocalTime start = {1993, 1, 1, 12, 0, 0});
  LocalTime now() override;
  void sleep(int milliseconds) override { advance(milliseconds); }
  std::int64_t monotonicMs() override { return elapsedMs_; }
  void advance(std::int64_t milliseconds);
  void set(LocalTime t);
  std::int64_t sleptMs() const { return sleptMs_; }  // all the time slept so far

 private:
  std::int64_t startSeconds_;  // seconds since 1970-01-01 00:00 of `start`
  std::int64_t elapsedMs_ = 0;
  std::int64_t sleptMs_ = 0;
};

// The clock in use; setClock(nullptr) goes back to the system clock.
Clock& clock();
void setClock(Clock* c);

// Days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
std::int64_t daysFromCivil(int year, int month, int day);
LocalTime civilFromSeconds(std::int64_t secondsSince1970);
// The days of a month (leap years by the Gregorian rule); 0 for a month
// outside 1 to 12.
int daysInMonth(int year, int month);
// The host's local time at a moment (a file's modification time), and the
// moment of a local time.
LocalTime localTimeOf(std::int64_t secondsSince1970);
std::int64_t secondsOfLocalTime(const LocalTime& t);

// The year a two-digit year stands for in the board's dates ("mm/dd/yy"),
// as the board reads them: 70 to 99 are 1970 to 1999, 00 to 69 are 2000 to
// 2069 (the years the Unix seconds beside the text can hold from 1970 on;
// the board's own new entry is dated 01/01/70).
int yearOfTwoDigits(int yy);

// The order the host's locale writes dates in; month-day-year when the
// locale cannot tell.
enum class DateOrder { monthDayYear, dayMonthYear, yearMonthDay };
DateOrder localDateOrder();
// The order of a strftime date format ("%d.%m.%Y": day-month-year): the
// first of its day, month and year fields decides; month-day-year when it
// has none.
DateOrder dateOrderOfFormat(std::string_view format);

}  // namespace kav::platform
