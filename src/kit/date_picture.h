// Dates and times written and read by picture.
//
//   formatDate("mm/dd/yy", t)   -> "01/15/93"   (also "dd/mm/yy", "yy/mm/dd",
//                                                "yyyy" for four digits)
//   formatTime("hh:mm:ss", t)   -> "23:59:07"
//   parseDate("mm/dd/yy", "02/29/92") -> {1992, 2, 29}
//
// In a date picture the runs of m, d and y stand for the month, the day and
// the year (a two-digit year is read as platform::yearOfTwoDigits says:
// 70 to 99 are 19yy, 00 to 69 are 20yy); in a time picture h, m
// and s stand for hours, minutes and seconds.  Every other character is
// written as it stands and must stand in the text when read.  parseDate
// checks the date: month 1 to 12, the day within its month, leap years by
// the Gregorian rule.
#pragma once

#include <optional>
#include <string_view>

#include "platform/clock.h"
#include "platform/text.h"

namespace kav::kit {

struct Date {
  int year = 1900;
  int month = 1;
  int day = 1;
  bool operator==(const Date&) const = default;
};

Text formatDate(std::string_view picture, const platform::LocalTime& t);
Text formatTime(std::string_view picture, const platform::LocalTime& t);
std::optional<Date> parseDate(std::string_view picture, std::string_view text);

// The date picture for the host's date order: "mm/dd/yy", "dd/mm/yy" or
// "yy/mm/dd".
Text datePictureFor(platform::DateOrder order);

}  // namespace kav::kit
