/*
 * Supplies wall time, delays and calendar arithmetic behind one replaceable clock. Callers reach
 * it through clock(), which yields the pointer last given to setClock() or, failing that, a static
 * system clock. The system clock goes through the C library's time zone rules, while the fake one
 * counts plain seconds with the civil-date functions, so its dates do not depend on the host's
 * zone.
 */
#include "platform/clock.h"

#include <langinfo.h>
#include <time.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <string>
#include <thread>

namespace kav::platform {

LocalTime SystemClock::now() { return localTimeOf(static_cast<std::int64_t>(std::time(nullptr))); }

LocalTime localTimeOf(std::int64_t secondsSince1970) {
  const auto t = static_cast<std::time_t>(secondsSince1970);
  struct tm parts {};
  localtime_r(&t, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

std::int64_t secondsOfLocalTime(const LocalTime& t) {
  struct tm parts {};
  parts.tm_year = t.year - 1900;
  parts.tm_mon = t.month - 1;
  parts.tm_mday = t.day;
  parts.tm_hour = t.hour;
  parts.tm_min = t.minute;
  parts.tm_sec = t.second;
  parts.tm_isdst = -1;  // whether summer time applies is the zone's to say
  // mktime normalises fields out of range: January 32 counts as February 1.
  return static_cast<std::int64_t>(mktime(&parts));
}

int yearOfTwoDigits(int yy) { return yy < 70 ? 2000 + yy : 1900 + yy; }

void SystemClock::sleep(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::int64_t SystemClock::monotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Howard Hinnant's days_from_civil.
std::int64_t daysFromCivil(int year, int month, int day) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  std::int64_t y = year - (month <= 2 ? 1 : 0);
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t yoe = y - era * 400;
  // With March as month 0, (153 * m + 2) / 5 is the days before month m: April, m = 1, gives 155 /
  // 5 = 31.
  std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

LocalTime civilFromSeconds(std::int64_t secs) {
  // Rounds down, not toward zero, so that rest stays within 0 to 86399: -1 gives day -1 and rest
  // 86399, 1969-12-31 23:59:59.
  std::int64_t days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
  std::int64_t rest = secs - days * 86400;
  std::int64_t z = days + 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t doe = z - era * 146097;
  // Takes the leap days out of the day of the 400-year era before dividing by 365.
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {
      year, month, day, static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60), static_cast<int>(rest % 60)};
}

namespace {
std::int64_t toSeconds(const LocalTime& t) {
  return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}
}  // namespace

FakeClock::FakeClock(LocalTime start) : startSeconds_(toSeconds(start)) {}

LocalTime FakeClock::now() { return civilFromSeconds(startSeconds_ + elapsedMs_ / 1000); }

void FakeClock::advance(std::int64_t milliseconds) {
  if (milliseconds <= 0) return;
  elapsedMs_ += milliseconds;
  sleptMs_ += milliseconds;
}

// Takes off the time already elapsed, since now() adds it again: after 5000 ms, setting 12:00:00
// stores 11:59:55. The monotonic count is not disturbed.
void FakeClock::set(LocalTime t) { startSeconds_ = toSeconds(t) - elapsedMs_ / 1000; }

namespace {
Clock*& installedClock() {
  static Clock* c = nullptr;
  return c;
}
}  // namespace

Clock& clock() {
  static SystemClock system;
  Clock* c = installedClock();
  return c ? *c : system;
}

// Only the pointer is kept, so the caller's clock must outlive its use here.
void setClock(Clock* c) { installedClock() = c; }

DateOrder localDateOrder() {
  // The locale's date format, e.g. "%m/%d/%y" or "%d.%m.%Y", read as the
  // PC's country code was.
  const char* saved = std::setlocale(LC_TIME, nullptr);
  // Copied because a later setlocale call may overwrite the returned string.
  std::string previous = saved ? saved : "C";
  std::setlocale(LC_TIME, "");
  const char* fmt = nl_langinfo(D_FMT);
  std::string format = fmt ? fmt : "";
  std::setlocale(LC_TIME, previous.c_str());
  return dateOrderOfFormat(format);
}

DateOrder dateOrderOfFormat(std::string_view format) {
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    char f = format[i + 1];
    if (f == 'd' || f == 'e') return DateOrder::dayMonthYear;
    if (f == 'm' || f == 'D') return DateOrder::monthDayYear;
    if (f == 'y' || f == 'Y' || f == 'F') return DateOrder::yearMonthDay;
    // Steps over the conversion letter too, so in "%%d" the second percent sign does not start a
    // day field.
    ++i;
  }
  return DateOrder::monthDayYear;
}

}  // namespace kav::platform
