/*
 * Turns a list entry's two records of its upload date, the text and the seconds, into calendar
 * days, seconds to store and sort positions. Strict parsing of the stored text feeds the other
 * conversions: readable text decides the day, and the seconds add the time of day if they fall on
 * that same local day. Typed dates take a looser parser of their own. The functions share no state
 * and can be called in any order.
 */
#include "board/upload_date.h"

#include <charconv>
#include <cstdio>

#include "platform/clock.h"

namespace kav::board {
namespace {

// Must stay the same time of day that noonOf() builds, so that an entry given noon seconds sorts
// equal to one whose seconds were rejected.
constexpr std::int32_t kNoon = 12 * 3600;
constexpr int kFirstYear = 1980, kLastYear = 2079;
// Days from 01/01/1900 to 01/01/1970.
constexpr std::int64_t kDaysBefore1970 = 25567;

std::int64_t dayNumber(const UploadDay& d) { return platform::daysFromCivil(d.year, d.month, d.day); }

std::int64_t noonOf(const UploadDay& d) { return platform::secondsOfLocalTime({d.year, d.month, d.day, 12, 0, 0}); }

bool sameDay(const platform::LocalTime& t, const UploadDay& d) {
  return t.year == d.year && t.month == d.month && t.day == d.day;
}

// The number the digits of `text` from `at` on spell, `at` moved past them:
// between `fewest` and `most` digits, else nothing.
std::optional<int> digitsAt(std::string_view text, std::size_t& at, std::size_t fewest, std::size_t most) {
  // `at` moves on success alone. Callers ask for one to four digits, so the range given to
  // from_chars is neither empty nor too large for an int.
  std::size_t end = at;
  while (end < text.size() && end - at < most && text[end] >= '0' && text[end] <= '9') ++end;
  if (end - at < fewest) return std::nullopt;
  int value = 0;
  std::from_chars(text.data() + at, text.data() + end, value);
  at = end;
  return value;
}

bool separatorAt(std::string_view text, std::size_t& at, char separator) {
  if (at >= text.size() || text[at] != separator) return false;
  ++at;
  return true;
}

std::optional<UploadDay> existingDay(int year, int month, int day) {
  // The month is tested first, so daysInMonth() is not asked about a month such as 13.
  if (month < 1 || month > 12 || day < 1 || day > platform::daysInMonth(year, month)) return std::nullopt;
  return UploadDay{year, month, day};
}

}  // namespace

std::optional<UploadDay> readUploadDate(std::string_view text) {
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') return std::nullopt;
  auto two = [&](std::size_t at) -> int {
    const char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
  };
  const int month = two(0), day = two(3), yy = two(6);
  // A non-digit pair arrives here as -1. The tests for month and day below 1 catch it, while the
  // year needs its own because 00 is valid.
  if (month < 1 || month > 12 || day < 1 || yy < 0) return std::nullopt;
  const int year = platform::yearOfTwoDigits(yy);
  if (day > platform::daysInMonth(year, month)) return std::nullopt;
  return UploadDay{year, month, day};
}

std::optional<std::uint32_t> uploadDateSeconds(std::string_view text) {
  const auto day = readUploadDate(text);
  if (!day) return std::nullopt;
  return static_cast<std::uint32_t>(noonOf(*day));
}

std::uint32_t dateSecondsBeside(std::string_view text, std::uint32_t stored) {
  const auto day = readUploadDate(text);
  if (!day) return stored;
  if (sameDay(platform::localTimeOf(stored), *day)) return stored;
  return static_cast<std::uint32_t>(noonOf(*day));
}

UploadDate uploadDateAt(std::int64_t secondsSince1970) {
  const platform::LocalTime t = platform::localTimeOf(secondsSince1970);
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", t.month, t.day, (t.year % 100 + 100) % 100);
  return {text, static_cast<std::uint32_t>(secondsSince1970), t.year >= kFirstYear && t.year <= kLastYear, t.year};
}

std::optional<UploadDay> uploadDayOf(std::string_view dateText, std::uint32_t dateSeconds) {
  if (!readUploadDate(dateText) && dateSeconds == 0) return std::nullopt;
  return uploadMomentOf(dateText, dateSeconds).date();
}

std::optional<UploadDay> readTypedDay(std::string_view text) {
  std::size_t at = 0;
  // "01-04-2027" is also ten characters long but has a digit at index 4, so it goes on to the
  // month-first branch.
  if (text.size() == 10 && text[4] == '-') {  // 2027-01-04
    const auto year = digitsAt(text, at, 4, 4);
    if (!year || !separatorAt(text, at, '-')) return std::nullopt;
    const auto month = digitsAt(text, at, 2, 2);
    if (!month || !separatorAt(text, at, '-')) return std::nullopt;
    const auto day = digitsAt(text, at, 2, 2);
    if (!day || at != text.size()) return std::nullopt;
    return existingDay(*year, *month, *day);
  }
  const auto month = digitsAt(text, at, 1, 2);
  if (!month || at >= text.size()) return std::nullopt;
  const char separator = text[at];
  if ((separator != '/' && separator != '-') || !separatorAt(text, at, separator)) return std::nullopt;
  const auto day = digitsAt(text, at, 1, 2);
  // The second separator must equal the first: "1/4-27" is refused.
  if (!day || !separatorAt(text, at, separator)) return std::nullopt;
  const std::size_t yearStart = at;
  const auto year = digitsAt(text, at, 2, 4);
  // Three-digit years are refused, and a fifth digit stays unread, so `at` falls short of the end.
  if (!year || at != text.size() || at - yearStart == 3) return std::nullopt;
  return existingDay(at - yearStart == 2 ? platform::yearOfTwoDigits(*year) : *year, *month, *day);
}

// Going through the day number carries across months and years: 4 days before 01/04/2027 is
// 12/31/2026.
UploadDay daysBefore(const UploadDay& day, int days) { return UploadMoment{dayNumber(day) - days, 0}.date(); }

UploadDay UploadMoment::date() const {
  const platform::LocalTime t = platform::civilFromSeconds(day * 86400);
  return {t.year, t.month, t.day};
}

std::uint64_t UploadMoment::sortKey() const {
  // 17 bits hold values up to 131071, so a time of day up to 86400 cannot spill into the day above
  // it.
  return static_cast<std::uint64_t>(day + kDaysBefore1970) << 17 | static_cast<std::uint64_t>(secondOfDay);
}

UploadMoment uploadMomentOf(std::string_view dateText, std::uint32_t dateSeconds) {
  const platform::LocalTime at = platform::localTimeOf(dateSeconds);
  const std::int32_t atSecond = at.hour * 3600 + at.minute * 60 + at.second;
  const auto day = readUploadDate(dateText);
  if (!day) return {platform::daysFromCivil(at.year, at.month, at.day), atSecond};
  // With text "01/04/27", seconds at 13:05:09 that day give 47109; seconds of another day give
  // 43200.
  return {dayNumber(*day), sameDay(at, *day) ? atSecond : kNoon};
}

}  // namespace kav::board
