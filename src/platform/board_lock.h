// The locks the board's software takes on its own files, taken by kav too.
//
// The board's current releases take flock(LOCK_EX) on every list,
// description file and area list they open, for a read as for a write, and
// write a list in place under it.  Where the board locks so
// (BoardLocking::perFile, chosen per board when it is opened), kav holds the
// same lock on the same file from before it reads the file for a change
// until the change is on the disk: a board that opens the file meanwhile
// waits for kav, and kav waits for a board that has it open.  The DOS-era
// board takes no such lock (BoardLocking::none, the default): kav then
// takes none either.
//
//   BoardFileHold hold;
//   if (IoStatus held = hold.take(listPath); !held) ...tell held.failure()...
//   ...read the list, make the change, replaceFile() or write in place...
//   // the lock goes with the hold
//
// A hold is reentrant within the process: a second hold of a file this
// process holds already (through another path to it too) shares the lock,
// which goes with the last of them -- flock() would otherwise make the
// process wait for itself.  A file that does not exist is held by nobody:
// taking it succeeds at once, holding nothing.
//
// What the board keeps in memory between its read and its save is out of
// reach of any lock: the board does not hold the lock in between, so a
// change kav writes there is lost when the board saves.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::platform {

enum class BoardLocking {
  none,     // the DOS-era board: no lock on its files
  perFile,  // the board's current releases: flock on each file
};

void setBoardLocking(BoardLocking locking);
BoardLocking boardLocking();

// What a wait for the board's lock does while the board holds the file: the
// screens show it and let Esc stop it, a job shows it on its progress line.
// `begins` is called once when the wait starts, `goOn` at every look (false
// stops the wait: the file is not written), `ends` once when the wait is
// over, whatever its end.  Without one installed, a wait is silent and lasts
// up to boardLockWait().
struct LockWaitWatch {
  std::function<void(const Text& dosPath)> begins;
  std::function<bool(std::chrono::milliseconds waited)> goOn;
  std::function<void()> ends;
};
void setLockWaitWatch(LockWaitWatch watch);

// How long a wait without a watch lasts (30 seconds unless set): the board
// holds its lock for the moment of one read or write.
void setBoardLockWait(std::chrono::milliseconds wait);
std::chrono::milliseconds boardLockWait();

class BoardFileHold {
 public:
  BoardFileHold() = default;
  ~BoardFileHold();
  BoardFileHold(const BoardFileHold&) = delete;
  BoardFileHold& operator=(const BoardFileHold&) = delete;

  // Takes the board's lock on the file at `dosPath`, waiting while the
  // board has it as the watch says.  Success at once where the board takes
  // no locks, for a file that does not exist, and on a file system without
  // locks.  dos::lockViolation when the wait ended without the lock.
  IoStatus take(const Text& dosPath);
  // The same for a host path, named `dosPath` in a failure.
  IoStatus take(const std::string& hostPath, const Text& dosPath);
  void release();

 private:
  std::string key_;  // the file held, empty: none
};

// True when this process holds the board's lock on the file at `hostPath`
// (when it is the file a hold took: a path renamed over since names another).
bool holdsBoardLock(const std::string& hostPath);

}  // namespace kav::platform
