// Failures of file operations, and the ending of a run on one.
//
// A file operation hands its failure back as a value: a whole-file
// operation returns an IoStatus (success, or the IoFailure), a handle
// (platform::DosFile) returns false and keeps the failure on itself.  The
// caller tells it, hands it up, or -- at the top of a command, where that is
// the behaviour wanted -- ends the run on it with runtimeError(): the exit
// hooks run (they restore the terminal), then "Runtime error N: <what>
// <path>" goes to standard error and the process exits with status N.
//
//   if (const IoStatus erased = eraseFile(path); !erased) tell(failureWords(erased.failure()));
//   if (!list.reset(path, 146)) runtimeError(list.lastFailure());
//
// Older code still speaks the strict and lenient model, which is going: a
// strict operation that fails ends the program as runtimeError() does; a
// lenient one records its failure as pending instead, and the next strict
// operation reports a pending failure the same way, unless a file-existence
// test came first, which discards it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/dos_error.h"
#include "platform/text.h"

namespace kav::platform {

enum class OnError { strict, lenient };

struct IoFailure {
  DosError code = dos::ok;
  std::string what;    // the operation, e.g. "open", "write", "rename"
  Text path;           // the DOS path as the program spelled it
  std::string detail;  // what the operator can do about it, may be empty
                       // (e.g. "set KAV_DRIVE_D" for an unmapped drive)
  // The path lies on a drive with no mapping (detail names the variable):
  // the file is out of reach, which is not the same as missing.
  bool driveUnmapped = false;
};

// The outcome of a file operation: success, or why it failed.
class IoStatus {
 public:
  IoStatus() = default;                                          // success
  IoStatus(IoFailure failure) : failure_(std::move(failure)) {}  // NOLINT: a failure is a status

  bool ok() const { return !failure_; }
  explicit operator bool() const { return ok(); }
  // What failed (none: one with no DOS number).
  const IoFailure& failure() const;

 private:
  std::optional<IoFailure> failure_;
};

// Why it failed, in a few words: for an unmapped drive the detail
// ("Drive D: is not mapped: set KAV_DRIVE_D"), else the DOS words.  A
// failure that carries no DOS number (nothing was reported, or what was
// reported is gone) reads "reason unknown", never "no error".
std::string failureReason(const IoFailure& failure);
std::string failureReason(DosError code);

// An I/O failure in the words of a message: the reason, then where it
// happened.  The caller names the file the work was on and says what was
// kept; these words say only what went wrong.  Empty when nothing failed.
//
//   failureWords(failure) == "disk write error (write $0$0$0$0.$0$)"
Text failureWords(const IoFailure& failure);

// Records a failure: strict ends the program, lenient keeps it pending (the
// first pending failure is kept until it is reported or discarded).
void ioFailed(OnError mode, const IoFailure& failure);

bool ioPending();
const IoFailure& pendingIoFailure();
void clearPendingIo();  // what a file-existence test does
// The pending failure (none: one with no DOS number), no longer pending:
// for a caller that tells it instead.
IoFailure takePendingFailure();
// Lenient file work whose failure comes back to the work as a value;
// take() hands it over (and so it is no longer pending).  Within the catch
// the pending model holds as anywhere (a strict call reports what the work
// left pending; a file-existence test discards it).  A failure pending from
// before the catch is either
//   setAside: kept out of the work's way and pending again when the catch
//             ends (before anything the work left untaken), or
//   takenToo: treated as the work's own, the first one take() hands over
//             (for work that discards whatever is pending when it is done).
//
//   platform::FailureCatch caught(platform::OlderFailure::setAside);
//   if (!platform::eraseFile(path, OnError::lenient)) tell(failureWords(caught.take()));
enum class OlderFailure { setAside, takenToo };

class FailureCatch {
 public:
  explicit FailureCatch(OlderFailure older);
  ~FailureCatch();
  FailureCatch(const FailureCatch&) = delete;
  FailureCatch& operator=(const FailureCatch&) = delete;

  // Whether the work left a failure pending, and which (none: no DOS number).
  bool caught() const;
  IoFailure failure() const;
  IoFailure take();

 private:
  bool olderPending_;
  IoFailure older_;
};

// Called at the start of every strict operation: a pending failure is
// reported now and ends the program.
void reportPendingIo();

// "Runtime error N: what path (words; detail)" to standard error after the
// exit hooks, then exit status N; never returns.
[[noreturn]] void runtimeError(const IoFailure& failure);

// The text runtimeError prints (without the line break).
std::string runtimeErrorLine(const IoFailure& failure);

// Exit hooks run once, most recently added first, before the process ends by
// any road (normal end, runtime error, fatal signal).
void addExitHook(std::function<void()> hook);
void runExitHooks();

// Ends the process with `code` after the exit hooks.  Tests replace the final
// step (std::exit) with one that throws, to observe the exit code.
[[noreturn]] void exitProgram(int code);
using ExitFunction = std::function<void(int code)>;
void setExitFunction(ExitFunction fn);  // empty function restores std::exit

}  // namespace kav::platform

// The failure record and the strict/lenient choice travel through every
// layer's file work: named in the whole program unqualified.
namespace kav {
using platform::IoFailure;
using platform::IoStatus;
using platform::OnError;
}  // namespace kav
