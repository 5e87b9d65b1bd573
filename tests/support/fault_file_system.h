// A file system that fails on purpose, for tests.
//
// It wraps the real (POSIX) file system and numbers every call made through
// it, on the file system and on the files it opened, from 1.  Faults:
//  - failOperation(k): the k-th call fails once, doing nothing;
//  - failWrite(k) / shortWrite(k): the k-th write fails with nothing
//    written, or writes half of its bytes and fails;
//  - diskFullAfter(n): the disk takes n more bytes, then refuses (bytes
//    written over ones a file holds take no room);
//  - failRenames(code): every rename fails; crossDevice(true): every rename
//    between two different directories fails as across file systems;
//  - failOpens(ending, code): opening or creating a file whose host path
//    ends with `ending` fails;
//  - crashAfter(k): every call after the k-th is refused, so what is on the
//    disk afterwards is what a process killed at that moment leaves;
//  - beforeCall(k, action): runs `action` once, right before call k -- what
//    another program does to the files at that moment.
// A test can run an operation once to count its calls (operations()), then
// run it again for k = 1..count with a fault at k; log() tells what each
// call was and on which path.  Files opened through it keep working,
// without faults, after it is gone.
//
//   FaultFileSystem faults;           // installed while it lives
//   faults.crashAfter(3);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kav::testing {

class FaultFileSystem final : public platform::FileSystem {
 public:
  explicit FaultFileSystem(platform::FileSystem& inner = platform::posixFileSystem());
  ~FaultFileSystem() override;  // installs the file system it replaced again
  FaultFileSystem(const FaultFileSystem&) = delete;
  FaultFileSystem& operator=(const FaultFileSystem&) = delete;

  // Forgets every fault and starts counting again from 0.
  void reset();

  std::uint64_t operations() const { return operations_; }
  // Every call, in order: log()[k - 1] is call k.
  struct Call {
    std::string kind;          // "open", "create", "info", "read", "write", "rename" ...
    std::string path;          // host path (of the file, for calls on an open file)
    bool changesDisk = false;  // a write, create, remove, rename ... ; not a read
  };
  const std::vector<Call>& log() const { return log_; }
  std::uint64_t writes() const { return writes_; }
  bool crashed() const { return crashAfter_ && operations_ > *crashAfter_; }
  // The number of the n-th call (from 1) of `kind` on a path that ends with
  // `pathEnding` in `calls` (a log()), 0 when there is none: where to arm a
  // fault in the next run of the same work.
  static std::uint64_t nthCall(const std::vector<Call>& calls, int n, const std::string& kind,
                               const std::string& pathEnding);
  // Host paths that were renamed onto, in order (for checking the steps).
  const std::vector<std::string>& renameTargets() const { return renameTargets_; }

  void failOperation(std::uint64_t k, DosError code = dos::diskWriteError);
  void failWrite(std::uint64_t k);
  void shortWrite(std::uint64_t k);
  void diskFullAfter(std::uint64_t bytes);
  void failRenames(DosError code = dos::accessDenied);
  void crossDevice(bool on);
  void crashAfter(std::uint64_t k);
  void failOpens(const std::string& pathEnding, DosError code = dos::accessDenied);
  void beforeCall(std::uint64_t k, std::function<void()> action);

  // platform::FileSystem
  DosError open(const std::string& path, platform::OpenMode mode, std::unique_ptr<platform::File>& file) override;
  DosError create(const std::string& path, std::unique_ptr<platform::File>& file) override;
  DosError info(const std::string& path, platform::FileInfo& info) override;
  DosError remove(const std::string& path) override;
  DosError rename(const std::string& from, const std::string& to) override;
  DosError renameNoReplace(const std::string& from, const std::string& to) override;
  DosError makeDirectory(const std::string& path) override;
  DosError removeDirectory(const std::string& path) override;
  DosError list(const std::string& directory, std::vector<std::string>& names) override;
  DosError freeSpace(const std::string& path, std::uint64_t& bytes) override;
  DosError syncDirectory(const std::string& directory) override;
  DosError linkInfo(const std::string& path, platform::FileInfo& info) override;
  DosError copyAccess(const std::string& model, const std::string& path) override;
  DosError lockDirectory(const std::string& directory, std::unique_ptr<platform::HeldLock>& held) override;
  DosError lockFile(const std::string& path, std::unique_ptr<platform::HeldLock>& held,
                    platform::FileInfo& identity) override;
  DosError readLink(const std::string& path, std::string& target) override;

  // Used by the files it opened: counts a call and tells whether it is to
  // fail (nonzero: the error to return, with nothing done).  `refusal` is
  // what a refused call returns: dos::diskWriteError for a call that
  // changes the disk, dos::diskReadError for the others.
  DosError enter(DosError refusal, const char* kind, const std::string& path);
  // For a write of `count` bytes: how many the disk takes (count when all).
  std::size_t writeAllowance(std::size_t count);

 private:
  DosError renamed(const std::string& from, const std::string& to, bool replacing);

  platform::FileSystem& inner_;
  platform::FileSystem* replaced_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::uint64_t operations_ = 0;
  std::uint64_t writes_ = 0;
  std::optional<std::uint64_t> crashAfter_;
  std::uint64_t actionAt_ = 0;
  std::function<void()> action_;
  std::uint64_t failOperation_ = 0;
  DosError failOperationCode_ = dos::ok;
  std::uint64_t failWrite_ = 0;
  std::uint64_t shortWrite_ = 0;
  std::optional<std::uint64_t> diskBudget_;
  DosError renameFailure_ = dos::ok;
  bool crossDevice_ = false;
  std::vector<std::string> renameTargets_;
  std::vector<Call> log_;
  std::string failOpenEnding_;
  DosError failOpenCode_ = dos::ok;

  DosError openRefusal(const std::string& path) const;
};

}  // namespace kav::testing
