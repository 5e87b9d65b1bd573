/*
 * Plays a second lock holder on a board file, so that tests can make kav wait or ask whether the
 * lock is free.
 */
#include "support/board_holding.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kav::testing {

BoardHolding::BoardHolding(const std::string& hostPath) : fd_(::open(hostPath.c_str(), O_RDWR | O_CLOEXEC)) {
  EXPECT_GE(fd_, 0) << hostPath;
  if (fd_ >= 0) {
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0) << hostPath;
  }
}

BoardHolding::~BoardHolding() { letGo(); }

void BoardHolding::letGo() {
  if (fd_ >= 0) ::close(fd_);
  // The -1 lets the destructor run after an explicit letGo without closing a descriptor twice.
  fd_ = -1;
}

bool boardCouldLock(const std::string& hostPath) {
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  const bool took = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (fd >= 0) ::close(fd);
  return took;
}

}  // namespace kav::testing
