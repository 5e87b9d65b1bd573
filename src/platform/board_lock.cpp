#include "platform/board_lock.h"

#include <map>
#include <optional>
#include <thread>

#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace kav::platform {
namespace {

constexpr std::chrono::milliseconds kDefaultWait{30000};
constexpr std::chrono::milliseconds kLookEvery{20};

BoardLocking locking = BoardLocking::none;
std::chrono::milliseconds waitLimit = kDefaultWait;

LockWaitWatch& watch() {
  static LockWaitWatch installed;
  return installed;
}

// The locks this process holds, by the file they are on.
struct Held {
  std::unique_ptr<HeldLock> lock;
  int holds = 0;
};
std::map<std::string, Held>& heldLocks() {
  static std::map<std::string, Held> held;
  return held;
}

std::string keyOf(const FileInfo& file) { return std::to_string(file.device) + ":" + std::to_string(file.inode); }

// Starts the watch of a wait and ends it however the wait ends.
class WatchedWait {
 public:
  explicit WatchedWait(const Text& dosPath) : start_(std::chrono::steady_clock::now()) {
    if (watch().begins) watch().begins(dosPath);
  }
  ~WatchedWait() {
    if (watch().ends) watch().ends();
  }
  WatchedWait(const WatchedWait&) = delete;
  WatchedWait& operator=(const WatchedWait&) = delete;

  bool goOn() const {
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    return watch().goOn ? watch().goOn(waited) : waited < waitLimit;
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace

void setBoardLocking(BoardLocking chosen) { locking = chosen; }
BoardLocking boardLocking() { return locking; }

void setLockWaitWatch(LockWaitWatch installed) { watch() = std::move(installed); }

void setBoardLockWait(std::chrono::milliseconds wait) { waitLimit = wait; }
std::chrono::milliseconds boardLockWait() { return waitLimit; }

BoardFileHold::~BoardFileHold() { release(); }

IoStatus BoardFileHold::take(const Text& dosPath) {
  release();
  if (locking == BoardLocking::none) return {};  // no path to resolve for a lock not taken
  const HostPath host = resolveDosPath(dosPath);
  if (host.error != dos::ok) return IoFailure{host.error, "lock", dosPath, host.detail};
  return take(host.path, dosPath);
}

IoStatus BoardFileHold::take(const std::string& hostPath, const Text& dosPath) {
  release();
  if (locking == BoardLocking::none) return {};
  FileSystem& fs = fileSystem();
  std::optional<WatchedWait> waiting;
  for (;;) {
    FileInfo file;
    if (DosError code = fs.info(hostPath, file); code != dos::ok) return IoFailure{code, "lock", dosPath, ""};
    if (file.kind == FileKind::missing) return {};  // nobody holds what is not there
    const std::string key = keyOf(file);
    if (auto held = heldLocks().find(key); held != heldLocks().end()) {
      ++held->second.holds;
      key_ = key;
      return {};
    }
    std::unique_ptr<HeldLock> lock;
    FileInfo locked;
    DosError code = fs.lockFile(hostPath, lock, locked);
    if (code == dos::fileNotFound) return {};  // gone since: nothing to hold
    if (code == dos::ok && !lock) return {};   // a file system without locks
    if (code == dos::ok) {
      // The file locked is the one at the path, unless a new one was renamed
      // over it in between: that one is the file to hold.
      if (keyOf(locked) != key) continue;
      heldLocks()[key] = Held{std::move(lock), 1};
      key_ = key;
      return {};
    }
    if (code != dos::lockViolation) return IoFailure{code, "lock", dosPath, ""};
    if (!waiting) waiting.emplace(dosPath);
    if (!waiting->goOn())
      return IoFailure{dos::lockViolation, "lock", dosPath, "the board's software holds it; try again"};
    std::this_thread::sleep_for(kLookEvery);
  }
}

void BoardFileHold::release() {
  if (key_.empty()) return;
  if (auto held = heldLocks().find(key_); held != heldLocks().end() && --held->second.holds == 0)
    heldLocks().erase(held);
  key_.clear();
}

bool holdsBoardLock(const std::string& hostPath) {
  if (heldLocks().empty()) return false;
  FileInfo file;
  if (fileSystem().info(hostPath, file) != dos::ok || file.kind == FileKind::missing) return false;
  return heldLocks().count(keyOf(file)) > 0;
}

}  // namespace kav::platform
