// The upload date of a list entry, read and written as the board does.
//
// An entry carries its upload date twice: as the text "mm/dd/yy" in its
// date field and as Unix seconds in dateSeconds.  The text's two-digit year
// stands for 1970 to 2069 (70 to 99 are 19yy, 00 to 69 are 20yy); the
// seconds are those of a moment of that day, local time.  The board writes
// the moment of the upload; kav writes the moment of an import, a file's own
// time, or, for a date typed in the record editor, noon of that day.
//
//   uploadDateSeconds("01/04/27")          -> noon of 4 January 2027
//   uploadDateAt(moment).text              -> "01/04/27"
//   uploadMomentOf("01/04/27", s).day      -> the day the entry is sorted and listed by
//
// Lists written by older versions of kav hold seconds counted as if every
// two-digit year were 19yy (taken as a distance, so 01/04/27 got those of
// 12/28/2012); lists of other programs may hold 0 or anything.  The order
// of entries therefore goes by the text first (uploadMomentOf).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/text.h"

namespace kav::board {

struct UploadDay {
  int year = 1980;  // four digits
  int month = 1;
  int day = 1;
  // NOLINTNEXTLINE(modernize-use-nullptr): the check misreads the 0 a defaulted <=> compares with
  auto operator<=>(const UploadDay&) const = default;
};

// The day of a date text "mm/dd/yy"; nothing for a text that is no date
// (another length, other characters, a month or day that does not exist).
std::optional<UploadDay> readUploadDate(std::string_view text);

// dateSeconds for a date text: noon of that day, local time.  Nothing for a
// text that is no date.
std::optional<std::uint32_t> uploadDateSeconds(std::string_view text);

// dateSeconds to store beside the date text `text` in place of `stored`:
// `stored` itself when it is a moment of that day (the board's time of the
// upload is kept), noon of the day otherwise; `stored` when the text is no
// date.
std::uint32_t dateSecondsBeside(std::string_view text, std::uint32_t stored);

// The date text and seconds of an entry uploaded at `secondsSince1970`:
// its local day as "mm/dd/yy" and the moment itself.  A year outside 1970
// to 2069 does not fit: the text then reads as another century.
struct UploadDate {
  Text text;
  std::uint32_t seconds = 0;
  bool fits = true;
  int year = 1980;  // four digits
};
UploadDate uploadDateAt(std::int64_t secondsSince1970);

// Where an entry stands in the order of upload dates.  The day is that of
// its date text; the time of day that of dateSeconds when those seconds are
// a moment of that day, else noon, so that seconds of an older rule, 0 or
// junk never move an entry off its date.  An entry whose text is no date
// goes by its seconds alone.  Local time throughout.
struct UploadMoment {
  std::int64_t day = 0;          // days since 01/01/1970
  std::int32_t secondOfDay = 0;  // 0 to 86399 (86400 in a leap second)
  // NOLINTNEXTLINE(modernize-use-nullptr): the check misreads the 0 a defaulted <=> compares with
  auto operator<=>(const UploadMoment&) const = default;

  UploadDay date() const;
  // One number in the same order: the day counted from 01/01/1900 (never
  // negative), the time of day below it.
  std::uint64_t sortKey() const;
};
UploadMoment uploadMomentOf(std::string_view dateText, std::uint32_t dateSeconds);

// The day an entry was uploaded, as the listing of new files goes by it:
// the day of its date text (uploadMomentOf), or the day of its seconds when
// the text is no date; nothing when the text is no date and the seconds are
// 0, which is no moment any board wrote.
std::optional<UploadDay> uploadDayOf(std::string_view dateText, std::uint32_t dateSeconds);

// A day as a sysop types it on a command line: "2027-01-04", or month first
// as the board writes its dates, "01/04/2027", "1/4/27", "01-04-27" (a
// two-digit year as in the board's dates, 1970 to 2069).  Nothing for a
// text that is none of these or a day that does not exist.
std::optional<UploadDay> readTypedDay(std::string_view text);

// The day `days` days before `day`.
UploadDay daysBefore(const UploadDay& day, int days);

}  // namespace kav::board
