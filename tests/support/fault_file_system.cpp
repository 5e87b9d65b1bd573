/*
 * Numbers and logs each call on the file system and on the files opened through it, and refuses
 * the chosen ones before they reach the real file system. Methods call enter() first and, close()
 * apart, go on to the wrapped object only when it returns dos::ok; opens, renames and writes then
 * have fault checks of their own. open() and create() wrap the real file in a FaultFile, whose
 * calls come back to the owner's enter(), so both share one numbering.
 */
#include "support/fault_file_system.h"

#include <algorithm>
#include <utility>

namespace kav::testing {
namespace {

using platform::File;
using platform::FileInfo;
using platform::OpenMode;

// The choice between these two also classifies a call: enter() sets changesDisk in the log when
// the refusal is kWriteRefused, so a new method that alters the disk must pass that one.
constexpr DosError kReadRefused = dos::diskReadError;
constexpr DosError kWriteRefused = dos::diskWriteError;

std::string parentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

class FaultFile final : public File {
 public:
  FaultFile(std::unique_ptr<File> inner, std::string path, FaultFileSystem& owner,
            std::shared_ptr<const bool> ownerAlive)
      : inner_(std::move(inner)), path_(std::move(path)), owner_(owner), ownerAlive_(std::move(ownerAlive)) {}

  DosError read(void* buffer, std::size_t count, std::size_t& got) override {
    got = 0;
    if (DosError e = enter(kReadRefused, "read")) return e;
    DosError code = inner_->read(buffer, count, got);
    position_ += got;
    return code;
  }

  DosError write(const void* data, std::size_t count, std::size_t& written) override {
    written = 0;
    if (DosError e = enter(kWriteRefused, "write")) return e;
    // Bytes written over ones the file holds take no room on a full disk.
    std::uint64_t end = 0;
    // Only the part past the end of the file counts against the disk. With 100 bytes in the file,
    // position_ 90 and count 30, over is 10 and 20 bytes go to writeAllowance(). The size is asked
    // of inner_ directly, so it takes no call number and cannot shift the call a fault is armed
    // for.
    const std::size_t over = inner_->size(end) == dos::ok && end > position_
                                 ? static_cast<std::size_t>(std::min<std::uint64_t>(count, end - position_))
                                 : 0;
    std::size_t allowed = *ownerAlive_ ? over + owner_.writeAllowance(count - over) : count;
    DosError code = inner_->write(data, allowed, written);
    position_ += written;
    if (code == dos::ok && written < count) code = dos::diskWriteError;
    return code;
  }

  DosError seek(std::uint64_t offset) override {
    if (DosError e = enter(kReadRefused, "seek")) return e;
    DosError code = inner_->seek(offset);
    if (code == dos::ok) position_ = offset;
    return code;
  }

  DosError size(std::uint64_t& bytes) override {
    if (DosError e = enter(kReadRefused, "size")) return e;
    return inner_->size(bytes);
  }

  DosError truncateHere() override {
    if (DosError e = enter(kWriteRefused, "truncate")) return e;
    return inner_->truncateHere();
  }

  DosError flush() override {
    if (DosError e = enter(kWriteRefused, "flush")) return e;
    return inner_->flush();
  }

  DosError close() override {
    DosError refused = enter(kWriteRefused, "close");
    DosError code = inner_->close();  // the handle goes either way, as on a kill
    return refused ? refused : code;
  }

 private:
  // A file may outlive the fault-injecting file system it came from; it
  // then works like any other file.
  DosError enter(DosError refusal, const char* kind) {
    return *ownerAlive_ ? owner_.enter(refusal, kind, path_) : dos::ok;
  }

  std::unique_ptr<File> inner_;
  std::string path_;
  std::uint64_t position_ = 0;  // where the next read or write goes
  // Valid only while *ownerAlive_ is true, so the flag is read before each use. The flag is shared
  // and outlives the owner.
  FaultFileSystem& owner_;
  std::shared_ptr<const bool> ownerAlive_;
};

}  // namespace

// inner_ carries the calls out, while replaced_ is kept only to be installed again. Instances that
// overlap must be destroyed in reverse order of their making, or the wrong one stays installed.
FaultFileSystem::FaultFileSystem(platform::FileSystem& inner) : inner_(inner), replaced_(&platform::fileSystem()) {
  platform::installFileSystem(this);
}

FaultFileSystem::~FaultFileSystem() {
  *alive_ = false;
  platform::installFileSystem(replaced_ == &platform::posixFileSystem() ? nullptr : replaced_);
}

// Files opened earlier stay usable, and their next calls join the new count. Zero disarms a
// numbered fault because the counters are raised before they are compared. The log is emptied too,
// so copy it first if nthCall() is to search it later.
void FaultFileSystem::reset() {
  operations_ = 0;
  writes_ = 0;
  crashAfter_.reset();
  failOperation_ = 0;
  failOperationCode_ = dos::ok;
  failOpenEnding_.clear();
  failOpenCode_ = dos::ok;
  failWrite_ = 0;
  shortWrite_ = 0;
  diskBudget_.reset();
  renameFailure_ = dos::ok;
  crossDevice_ = false;
  renameTargets_.clear();
  log_.clear();
  actionAt_ = 0;
  action_ = {};
}

std::uint64_t FaultFileSystem::nthCall(const std::vector<Call>& calls, int n, const std::string& kind,
                                       const std::string& pathEnding) {
  // n drops only on a call that matches both kind and ending. For the log open A, read A, read B,
  // read A, the second read on A is call 4. A rename is logged as "from -> to", so the ending is
  // matched against its target.
  for (std::uint64_t k = 1; k <= calls.size(); ++k)
    if (calls[k - 1].kind == kind && calls[k - 1].path.ends_with(pathEnding) && --n == 0) return k;
  return 0;
}

void FaultFileSystem::failOperation(std::uint64_t k, DosError code) {
  failOperation_ = k;
  failOperationCode_ = code;
}
void FaultFileSystem::failWrite(std::uint64_t k) { failWrite_ = k; }
void FaultFileSystem::shortWrite(std::uint64_t k) { shortWrite_ = k; }
void FaultFileSystem::diskFullAfter(std::uint64_t bytes) { diskBudget_ = bytes; }
void FaultFileSystem::failRenames(DosError code) { renameFailure_ = code; }
void FaultFileSystem::crossDevice(bool on) { crossDevice_ = on; }
void FaultFileSystem::crashAfter(std::uint64_t k) { crashAfter_ = k; }
void FaultFileSystem::beforeCall(std::uint64_t k, std::function<void()> action) {
  actionAt_ = k;
  action_ = std::move(action);
}

void FaultFileSystem::failOpens(const std::string& pathEnding, DosError code) {
  failOpenEnding_ = pathEnding;
  failOpenCode_ = code;
}

DosError FaultFileSystem::openRefusal(const std::string& path) const {
  const std::string& end = failOpenEnding_;
  // An empty ending means that no fault is armed; without that test it would match every path. The
  // length test keeps the subtraction from wrapping around.
  bool matches =
      !end.empty() && path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
  return matches ? failOpenCode_ : dos::ok;
}

DosError FaultFileSystem::enter(DosError refusal, const char* kind, const std::string& path) {
  ++operations_;
  log_.push_back({kind, path, refusal == kWriteRefused});
  // The action is taken out before it runs, so it cannot start itself again. It comes before the
  // crash check and so runs even when this call is then refused. It should work outside this file
  // system: a call made here would advance operations_, which the checks below read.
  if (operations_ == actionAt_ && action_) std::exchange(action_, {})();
  // crashAfter(3) lets calls 1 to 3 through and refuses from call 4 on, on files already open as
  // well.
  if (crashed()) return refusal;
  if (operations_ == failOperation_) return failOperationCode_;
  return dos::ok;
}

// write() comes here only after enter() let the call through, so a write refused there takes no
// number in writes_.
std::size_t FaultFileSystem::writeAllowance(std::size_t count) {
  ++writes_;
  std::size_t allowed = count;
  if (writes_ == failWrite_) allowed = 0;
  if (writes_ == shortWrite_) allowed = count / 2;
  if (diskBudget_) {
    // The budget is charged with what the two faults above left. With 10 bytes of room, a write of
    // 4 leaves 6, a following write of 8 gets 6, and later ones get 0.
    allowed = static_cast<std::size_t>(std::min<std::uint64_t>(allowed, *diskBudget_));
    *diskBudget_ -= allowed;
  }
  return allowed;
}

DosError FaultFileSystem::open(const std::string& path, OpenMode mode, std::unique_ptr<File>& file) {
  if (DosError e = enter(kReadRefused, "open", path)) return e;
  if (DosError e = openRefusal(path)) return e;
  std::unique_ptr<File> real;
  DosError code = inner_.open(path, mode, real);
  // file is set only on success, so on an error the caller's pointer stays as it was.
  if (code == dos::ok) file = std::make_unique<FaultFile>(std::move(real), path, *this, alive_);
  return code;
}

DosError FaultFileSystem::create(const std::string& path, std::unique_ptr<File>& file) {
  if (DosError e = enter(kWriteRefused, "create", path)) return e;
  if (DosError e = openRefusal(path)) return e;
  std::unique_ptr<File> real;
  DosError code = inner_.create(path, real);
  if (code == dos::ok) file = std::make_unique<FaultFile>(std::move(real), path, *this, alive_);
  return code;
}

DosError FaultFileSystem::info(const std::string& path, FileInfo& info) {
  if (DosError e = enter(kReadRefused, "info", path)) return e;
  return inner_.info(path, info);
}

DosError FaultFileSystem::linkInfo(const std::string& path, FileInfo& info) {
  if (DosError e = enter(kReadRefused, "link info", path)) return e;
  return inner_.linkInfo(path, info);
}

DosError FaultFileSystem::readLink(const std::string& path, std::string& target) {
  if (DosError e = enter(kReadRefused, "read link", path)) return e;
  return inner_.readLink(path, target);
}

DosError FaultFileSystem::copyAccess(const std::string& model, const std::string& path) {
  if (DosError e = enter(kWriteRefused, "copy access", model + " -> " + path)) return e;
  return inner_.copyAccess(model, path);
}

DosError FaultFileSystem::lockDirectory(const std::string& directory, std::unique_ptr<platform::HeldLock>& held) {
  if (DosError e = enter(kReadRefused, "lock", directory)) return e;
  return inner_.lockDirectory(directory, held);
}

DosError FaultFileSystem::lockFile(const std::string& path, std::unique_ptr<platform::HeldLock>& held,
                                   platform::FileInfo& identity) {
  if (DosError e = enter(kReadRefused, "lock", path)) return e;
  return inner_.lockFile(path, held, identity);
}

DosError FaultFileSystem::remove(const std::string& path) {
  if (DosError e = enter(kWriteRefused, "remove", path)) return e;
  return inner_.remove(path);
}

// Serves both kinds of rename, so they share one call kind and the same faults. The call is
// counted before the rename faults are looked at, and a target enters renameTargets_ only when the
// rename was really done.
DosError FaultFileSystem::renamed(const std::string& from, const std::string& to, bool replacing) {
  if (DosError e = enter(kWriteRefused, "rename", from + " -> " + to)) return e;
  if (renameFailure_ != dos::ok) return renameFailure_;
  if (crossDevice_ && parentOf(from) != parentOf(to)) return platform::kCrossDevice;
  DosError code = replacing ? inner_.rename(from, to) : inner_.renameNoReplace(from, to);
  if (code == dos::ok) renameTargets_.push_back(to);
  return code;
}

DosError FaultFileSystem::rename(const std::string& from, const std::string& to) { return renamed(from, to, true); }

DosError FaultFileSystem::renameNoReplace(const std::string& from, const std::string& to) {
  return renamed(from, to, false);
}

DosError FaultFileSystem::makeDirectory(const std::string& path) {
  if (DosError e = enter(kWriteRefused, "mkdir", path)) return e;
  return inner_.makeDirectory(path);
}

DosError FaultFileSystem::removeDirectory(const std::string& path) {
  if (DosError e = enter(kWriteRefused, "rmdir", path)) return e;
  return inner_.removeDirectory(path);
}

DosError FaultFileSystem::list(const std::string& directory, std::vector<std::string>& names) {
  if (DosError e = enter(kReadRefused, "list", directory)) return e;
  return inner_.list(directory, names);
}

DosError FaultFileSystem::freeSpace(const std::string& path, std::uint64_t& bytes) {
  if (DosError e = enter(kReadRefused, "free space", path)) return e;
  return inner_.freeSpace(path, bytes);
}

DosError FaultFileSystem::syncDirectory(const std::string& directory) {
  // Classed as a call that changes the disk, as flush() is, so a refusal reports a write error.
  if (DosError e = enter(kWriteRefused, "sync directory", directory)) return e;
  return inner_.syncDirectory(directory);
}

}  // namespace kav::testing
