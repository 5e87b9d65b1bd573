// A time zone for the length of a test, so that what depends on local
// time does not depend on the machine's zone.  Programs the test starts
// inherit it.
//
//   ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");  // POSIX rules: no zone files needed
#pragma once

#include <time.h>

#include <cstdlib>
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

}  // namespace kav::testing
