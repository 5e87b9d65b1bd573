// A time zone for the length of a test, so that what depends on local
// time does not depend on the machine's zone.  Programs the test starts
// inherit it.
//
//   ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");  // POSIX rules: no zone files needed
//
//   NoonZone noon = noonZoneNow();                   // where it is about noon now
//   ScopedTimeZone zone(noon.rule.c_str());
//   ZoneDay yesterday = dayInZone(noon, 1);          // "01/03/27", "2027-01-03", ...
#pragma once

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace kav::testing {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* before = std::getenv("TZ")) before_ = before;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (before_)
      ::setenv("TZ", before_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> before_;
};

// A zone of a fixed offset in which it is between 11:00 and 13:00 now, so
// that "today" of a test about dates relative to today stays the same day
// while the test runs, whenever it runs.
struct NoonZone {
  std::string rule;  // POSIX: "KAV-5" is five hours ahead of UTC
  int offsetSeconds = 0;
};

inline NoonZone noonZoneNow() {
  const int utcHour = static_cast<int>(std::time(nullptr) % 86400 / 3600);
  const int offsetHours = 12 - utcHour;
  return {"KAV" + std::to_string(-offsetHours), offsetHours * 3600};
}

// A day of that zone, `daysAgo` days before today there, as the board and
// a sysop write it.
struct ZoneDay {
  std::string boardDate;   // "01/04/27"
  std::string iso;         // "2027-01-04"
  std::string dashed;      // "01-04-27"
  std::uint32_t noon = 0;  // the moment of its noon there
};

inline ZoneDay dayInZone(const NoonZone& zone, int daysAgo) {
  const std::int64_t day = (static_cast<std::int64_t>(std::time(nullptr)) + zone.offsetSeconds) / 86400 - daysAgo;
  const std::time_t midnight = static_cast<std::time_t>(day * 86400);
  std::tm civil{};
  ::gmtime_r(&midnight, &civil);
  char board[40], iso[40], dashed[40];
  std::snprintf(board, sizeof board, "%02d/%02d/%02d", civil.tm_mon + 1, civil.tm_mday, civil.tm_year % 100);
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", civil.tm_year + 1900, civil.tm_mon + 1, civil.tm_mday);
  std::snprintf(dashed, sizeof dashed, "%02d-%02d-%02d", civil.tm_mon + 1, civil.tm_mday, civil.tm_year % 100);
  return {board, iso, dashed, static_cast<std::uint32_t>(day * 86400 + 43200 - zone.offsetSeconds)};
}

}  // namespace kav::testing
