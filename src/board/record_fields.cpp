/*
 * Checks typed file names and dates, and turns a date into seconds. Both date functions use one
 * parser, so a date is valid exactly when it can be converted.
 */
#include "board/record_fields.h"

#include <cstdlib>

namespace kav::board {
namespace {

constexpr int kInvalidName = 10;
constexpr const char* kInvalidNameMessage = "Not a valid filename.";

struct Date {
  int year, month, day;
};

std::optional<Date> parseDate(const Text& text) {
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') return std::nullopt;
  // Gives -1 unless both characters are digits; the range tests below then refuse the date.
  auto two = [&](std::size_t at) -> int {
    char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
  };
  int month = two(0), day = two(3), yy = two(6);
  if (month < 1 || month > 12 || day < 1 || yy < 0) return std::nullopt;
  int year = 1900 + yy;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 1900 is not a leap year, so 02/29/00 is refused.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int inMonth = kDays[month - 1] + ((month == 2 && leap) ? 1 : 0);
  if (day > inMonth) return std::nullopt;
  return Date{year, month, day};
}

// Days from 01/01/1970 to the date (negative before), proleptic Gregorian.
long daysFromEpoch(const Date& d) {
  // Years start in March here, which puts the leap day last. 01/01/70 gives y 1969, era 4, yoe
  // 369, mp 10, doy 306, doe 135080, and 584388 + 135080 - 719468 = 0.
  int y = d.year - (d.month <= 2 ? 1 : 0);
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  long mp = (d.month + 9) % 12;
  long doy = (153 * mp + 2) / 5 + d.day - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

bool isRefusedNameCharacter(unsigned char c) {
  if (c <= 32) return true;  // control characters and the blank
  switch (c) {
    case '%': case '*': case '+': case ',': case '/': case ':':
    case ';': case '<': case '=': case '>': case '?': case '\\':
      return true;
    default:
      return false;
  }
}

FieldVerdict validateFileName(const Text& fieldText) {
  Text name;
  for (char c : fieldText)
    if (c != ' ') name += c;
  // Cut before the checks, so characters past the twelfth cannot cause a refusal: ABCDEFGH.TXT*
  // passes.
  if (name.size() > 12) name.resize(12);
  FieldVerdict refused{false, kInvalidName, kInvalidNameMessage};
  if (name.empty()) return refused;
  auto dot = name.find('.');
  if (dot != Text::npos) {
    if (name.find('.', dot + 1) != Text::npos) return refused;
    if (dot > 8) return refused;  // more than 8 characters before the dot
  } else if (name.size() > 8) {
    return refused;
  }
  for (char c : name)
    if (isRefusedNameCharacter(static_cast<unsigned char>(c))) return refused;
  return {};
}

bool isValidUploadDate(const Text& date) { return parseDate(date).has_value(); }

std::optional<std::uint32_t> uploadDateSeconds(const Text& date) {
  auto d = parseDate(date);
  if (!d) return std::nullopt;
  // Worked out in 64 bits: 01/01/00 is day -25567, a distance of 2208945600 seconds, which fits 32
  // bits only unsigned.
  long long seconds = static_cast<long long>(daysFromEpoch(*d)) * 86400 + 12 * 3600;
  return static_cast<std::uint32_t>(std::llabs(seconds));
}

}  // namespace kav::board
