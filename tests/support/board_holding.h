// The board's software with one of its files open under its lock, as its
// current releases hold a list while they read or save it: a descriptor of
// the test's own with flock(LOCK_EX) on the file.  kav's lock on the file
// waits while this holds it, in this process too (each open is its own
// lock holder).
//
//   BoardHolding board(hostPath("DATA/SYSOP.dir"));
//   ...kav waits...
//   board.letGo();
#pragma once

#include <string>

namespace kav::testing {

class BoardHolding {
 public:
  explicit BoardHolding(const std::string& hostPath);
  ~BoardHolding();
  BoardHolding(const BoardHolding&) = delete;
  BoardHolding& operator=(const BoardHolding&) = delete;

  void letGo();

 private:
  int fd_;
};

// Whether the board could take its lock on the file now, without waiting.
bool boardCouldLock(const std::string& hostPath);

}  // namespace kav::testing
