// Upload dates: the date text's years, the seconds kav writes beside it,
// and where an entry stands in the order of dates whatever its seconds.
#include "board/upload_date.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/time_zone.h"

namespace kav::board {
namespace {

using testing::ScopedTimeZone;

// POSIX zone rules, which need no zone files.
constexpr const char* kUtc = "UTC0";
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* kFarEast = "XST-13";  // 13 hours ahead of UTC

TEST(UploadDate, ADateTextGivesNoonOfItsDayLocalTimeWithTwoDigitYearsFrom1970To2069) {
  const struct {
    const char* zone;
    const char* text;
    std::uint32_t seconds;
  } cases[] = {
      {kUtc, "01/01/80", 315576000},      {kUtc, "12/31/99", 946641600},  {kUtc, "01/01/00", 946728000},
      {kUtc, "02/29/00", 951825600},      {kUtc, "12/31/69", 3155716800}, {kUtc, "01/15/92", 695476800},
      {kUtc, "01/04/27", 1799064000},     {kUtc, "01/01/70", 43200},  // 1970, not 2070
      {kNewYork, "07/04/10", 1278259200},                             // noon, summer time: 16:00 UTC
      {kNewYork, "01/04/10", 1262624400},                             // noon, winter time: 17:00 UTC
  };
  for (const auto& c : cases) {
    const ScopedTimeZone zone(c.zone);
    EXPECT_EQ(uploadDateSeconds(c.text), std::optional<std::uint32_t>(c.seconds)) << c.text << " in " << c.zone;
  }
  const ScopedTimeZone zone(kUtc);
  for (const char* bad : {"", "        ", "13/01/92", "00/10/92", "01/00/92", "01/32/92", "02/29/01", "02/29/79",
                          "1/1/1970", "01/01/9", "01-01-99", "aa/bb/cc", "01/01/999"})
    EXPECT_FALSE(uploadDateSeconds(bad).has_value()) << bad;
}

// Seconds written by older versions of kav (every year as 19yy, taken as a
// distance), by the board (the moment of the upload), 0 or junk: the day is
// always the text's, the seconds order only entries of that day.
TEST(UploadDate, AnEntryStandsAtTheDayOfItsTextWhateverItsSecondsHold) {
  const struct {
    const char* what;
    const char* zone;
    const char* text;
    std::uint32_t seconds;
    UploadDay day;
    std::int32_t secondOfDay;
  } cases[] = {
      {"old seconds of 01/04/27 (12/28/2012)", kUtc, "01/04/27", 1356696000, {2027, 1, 4}, 43200},
      {"old seconds of 03/04/10 (2029)", kUtc, "03/04/10", 1888056000, {2010, 3, 4}, 43200},
      {"old seconds of 06/15/95, right then too", kUtc, "06/15/95", 803217600, {1995, 6, 15}, 43200},
      {"the board's time of the upload", kUtc, "06/15/95", 803230620, {1995, 6, 15}, 15 * 3600 + 37 * 60},
      {"no seconds", kUtc, "01/04/27", 0, {2027, 1, 4}, 43200},
      {"junk seconds", kUtc, "01/04/27", 0xFFFFFFFF, {2027, 1, 4}, 43200},
      {"seconds of the day before", kUtc, "01/04/27", 1798977600, {2027, 1, 4}, 43200},
      {"the same seconds, 01/04 there", kFarEast, "01/04/27", 1798977600, {2027, 1, 4}, 3600},
      {"no date text: the seconds", kUtc, "", 1000000000, {2001, 9, 9}, 6400},
      {"no date: 0 in New York", kNewYork, "13/45/99", 0, {1969, 12, 31}, 19 * 3600},
      {"no date: the last second", kUtc, "01/01/1980", 0xFFFFFFFF, {2106, 2, 7}, 6 * 3600 + 28 * 60 + 15},
  };
  std::vector<UploadMoment> moments;
  for (const auto& c : cases) {
    const ScopedTimeZone zone(c.zone);
    const UploadMoment m = uploadMomentOf(c.text, c.seconds);
    EXPECT_EQ(m.date(), c.day) << c.what;
    EXPECT_EQ(m.secondOfDay, c.secondOfDay) << c.what;
    moments.push_back(m);
  }
  // The sort's one number orders them as the moments do.
  for (const UploadMoment& a : moments)
    for (const UploadMoment& b : moments) EXPECT_EQ(a < b, a.sortKey() < b.sortKey());
}

TEST(UploadDate, TheSecondsBesideADateKeepAMomentOfThatDayAndMendAnyOther) {
  const ScopedTimeZone zone(kUtc);
  const struct {
    const char* text;
    std::uint32_t stored, written;
  } cases[] = {
      {"01/15/92", 695476800 + 3 * 3600, 695476800 + 3 * 3600},  // the board's time of the upload
      {"01/15/92", 1, 695476800},
      {"01/04/27", 1356696000, 1799064000},  // old seconds of 12/28/2012
      {"13/45/99", 777, 777},                // no date: nothing to go by
  };
  for (const auto& c : cases) EXPECT_EQ(dateSecondsBeside(c.text, c.stored), c.written) << c.text << " " << c.stored;
}

TEST(UploadDate, AMomentIsDatedByItsLocalDayAndFitsOnlyFrom1970To2069) {
  const struct {
    const char* zone;
    std::int64_t moment;
    const char* text;
    bool fits;
  } cases[] = {
      {kNewYork, 1267668000, "03/03/10", true},  // 02:00 UTC on 03/04/10
      {kUtc, 1267668000, "03/04/10", true},
      {kUtc, 315532800, "01/01/80", true},
      {kUtc, 3155759999, "12/31/69", true},   // the last second of 2069
      {kUtc, 3155760000, "01/01/70", false},  // 2070
      {kUtc, 0, "01/01/70", true},
      {kNewYork, 0, "12/31/69", false},
  };
  for (const auto& c : cases) {
    const ScopedTimeZone zone(c.zone);
    const UploadDate d = uploadDateAt(c.moment);
    EXPECT_EQ(d.text, c.text) << c.moment << " in " << c.zone;
    EXPECT_EQ(d.fits, c.fits) << c.moment << " in " << c.zone;
    EXPECT_EQ(d.seconds, static_cast<std::uint32_t>(c.moment));
  }
}

}  // namespace
}  // namespace kav::board
