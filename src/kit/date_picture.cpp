/*
 * Formats and reads dates and times by walking a picture string. Formatting goes run by run:
 * formatByPicture asks a callback for the number behind a letter and copies the run unchanged when
 * there is none. Reading goes position by position, building the fields digit by digit before the
 * date is checked as a whole.
 */
#include "kit/date_picture.h"

namespace kav::kit {

namespace {

// Writes `value` into a run of `width` picture characters: its last `width`
// digits, zero-filled.
void putDigits(Text& out, int value, std::size_t width) {
  // 1993 gives "93" in a run of 2, and 7 gives "07"; a sign is dropped.
  Text digits = std::to_string(value < 0 ? -value : value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  out += digits.substr(digits.size() - width);
}

template <typename ValueOf>
Text formatByPicture(std::string_view picture, ValueOf valueOf) {
  Text out;
  for (std::size_t i = 0; i < picture.size();) {
    char p = picture[i];
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == p) ++run;
    // Tests whether there is a value, not whether it is nonzero, so minute 0 still prints as "00".
    if (auto value = valueOf(p)) {
      putDigits(out, *value, run);
    } else {
      out.append(run, p);
    }
    i += run;
  }
  return out;
}

}  // namespace

Text formatDate(std::string_view picture, const platform::LocalTime& t) {
  return formatByPicture(picture, [&](char p) -> std::optional<int> {
    if (p == 'm') return t.month;
    if (p == 'd') return t.day;
    if (p == 'y') return t.year;
    return std::nullopt;
  });
}

Text formatTime(std::string_view picture, const platform::LocalTime& t) {
  return formatByPicture(picture, [&](char p) -> std::optional<int> {
    if (p == 'h') return t.hour;
    if (p == 'm') return t.minute;
    if (p == 's') return t.second;
    return std::nullopt;
  });
}

std::optional<Date> parseDate(std::string_view picture, std::string_view text) {
  if (text.size() != picture.size()) return std::nullopt;
  int month = 0, day = 0, year = 0, yearDigits = 0;
  bool haveMonth = false, haveDay = false, haveYear = false;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    char p = picture[i], c = text[i];
    int* field = p == 'm' ? &month : p == 'd' ? &day : p == 'y' ? &year : nullptr;
    if (!field) {
      if (c != p) return std::nullopt;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    *field = *field * 10 + (c - '0');
    haveMonth |= p == 'm';
    haveDay |= p == 'd';
    haveYear |= p == 'y';
    if (p == 'y') ++yearDigits;
  }
  // A picture that lacks one of the three letters parses nothing.
  if (!haveMonth || !haveDay || !haveYear) return std::nullopt;
  // Counts the picture's y positions, not the year's size: "0093" under "yyyy" stays the year 93.
  if (yearDigits <= 2) year = platform::yearOfTwoDigits(year);
  // The year must be complete first, as the length of February depends on it; the month is tested
  // before daysInMonth receives it.
  if (month < 1 || month > 12 || day < 1 || day > platform::daysInMonth(year, month)) return std::nullopt;
  return Date{year, month, day};
}

Text datePictureFor(platform::DateOrder order) {
  switch (order) {
    case platform::DateOrder::dayMonthYear:
      return "dd/mm/yy";
    case platform::DateOrder::yearMonthDay:
      return "yy/mm/dd";
    case platform::DateOrder::monthDayYear:
      break;
  }
  return "mm/dd/yy";
}

}  // namespace kav::kit
