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
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/dos_error.h"
#include "platform/text.h"

namespace kav::platform {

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

// The failure record and the status travel through every layer's file
// work: named in the whole program unqualified.
namespace kav {
using platform::IoFailure;
using platform::IoStatus;
}  // namespace kav
