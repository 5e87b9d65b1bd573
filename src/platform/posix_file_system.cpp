// The POSIX file system: the only code in kav that calls the OS for files.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"

namespace kav::platform {
namespace {

DosError lastError() { return dosErrorFromErrno(errno); }

// A failed write: the disk did not take the bytes.
DosError lastWriteError() {
  DosError code = lastError();
  return code == dos::diskReadError ? dos::diskWriteError : code;
}

class PosixFile final : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  DosError read(void* buffer, std::size_t count, std::size_t& got) override {
    got = 0;
    if (fd_ < 0) return dos::invalidHandle;
    auto* out = static_cast<char*>(buffer);
    while (got < count) {
      ssize_t n = ::read(fd_, out + got, count - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        return lastError();
      }
      if (n == 0) break;  // end of file
      got += static_cast<std::size_t>(n);
    }
    return dos::ok;
  }

  DosError write(const void* data, std::size_t count, std::size_t& written) override {
    written = 0;
    if (fd_ < 0) return dos::invalidHandle;
    const auto* in = static_cast<const char*>(data);
    while (written < count) {
      ssize_t n = ::write(fd_, in + written, count - written);
      if (n < 0) {
        if (errno == EINTR) continue;
        return lastWriteError();
      }
      if (n == 0) return dos::diskWriteError;
      written += static_cast<std::size_t>(n);
    }
    return dos::ok;
  }

  DosError seek(std::uint64_t offset) override {
    if (fd_ < 0) return dos::invalidHandle;
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return lastError();
    return dos::ok;
  }

  DosError size(std::uint64_t& bytes) override {
    if (fd_ < 0) return dos::invalidHandle;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return lastError();
    bytes = static_cast<std::uint64_t>(st.st_size);
    return dos::ok;
  }

  DosError truncateHere() override {
    if (fd_ < 0) return dos::invalidHandle;
    off_t here = ::lseek(fd_, 0, SEEK_CUR);
    if (here < 0 || ::ftruncate(fd_, here) != 0) return lastWriteError();
    return dos::ok;
  }

  DosError flush() override {
    if (fd_ < 0) return dos::invalidHandle;
    if (::fsync(fd_) != 0) return lastWriteError();
    return dos::ok;
  }

  void startFlush() override {
#if defined(__linux__)
    if (fd_ >= 0) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  }

  DosError close() override {
    if (fd_ < 0) return dos::invalidHandle;
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return lastWriteError();
    return dos::ok;
  }

 private:
  int fd_;
};

// Opens with `flags`; refuses anything but a regular file, as DOS would.
DosError openRegular(const std::string& path, int flags, std::unique_ptr<File>& file) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return lastError();
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return dos::accessDenied;
  }
  file = std::make_unique<PosixFile>(fd);
  return dos::ok;
}

// What `statFunction` (stat, or lstat for the entry itself) tells of a path;
// a path that does not exist is no error, its kind is missing.
DosError describe(int (*statFunction)(const char*, struct stat*), const std::string& path, FileInfo& info) {
  info = FileInfo{};
  struct stat st {};
  if (statFunction(path.c_str(), &st) != 0) {
    DosError code = lastError();
    return code == dos::fileNotFound || code == dos::pathNotFound ? dos::ok : code;
  }
  info.kind = S_ISREG(st.st_mode) ? FileKind::regular : S_ISDIR(st.st_mode) ? FileKind::directory : FileKind::other;
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.device = static_cast<std::uint64_t>(st.st_dev);
  info.inode = static_cast<std::uint64_t>(st.st_ino);
#if defined(__APPLE__)
  info.modifiedNanoseconds = std::int64_t(st.st_mtimespec.tv_sec) * 1000000000 + st.st_mtimespec.tv_nsec;
  info.changedNanoseconds = std::int64_t(st.st_ctimespec.tv_sec) * 1000000000 + st.st_ctimespec.tv_nsec;
#else
  info.modifiedNanoseconds = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  info.changedNanoseconds = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
#endif
  return dos::ok;
}

// flock() on an open descriptor of a directory or a file: nothing is
// created for it, and it is released when the holder closes it or its
// process ends, however it ends.  On a directory the lock goes with the
// directory whatever is renamed inside; on a file with that file (inode).
class HeldFlock final : public HeldLock {
 public:
  explicit HeldFlock(int fd) : fd_(fd) {}
  ~HeldFlock() override { ::close(fd_); }

 private:
  int fd_;
};

// The exclusive flock of `fd` without waiting; closes `fd` unless it is
// held.  A file system that has no locks (some network and FUSE mounts)
// must not stop every write of the board: it goes on unlocked, guarded by
// the check of the file's state as before.
DosError takeFlock(int fd, std::unique_ptr<HeldLock>& held) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) {
      ::close(fd);
      return dos::ok;
    }
    DosError code = errno == EWOULDBLOCK ? dos::lockViolation : lastError();
    ::close(fd);
    return code;
  }
  held = std::make_unique<HeldFlock>(fd);
  return dos::ok;
}

class PosixFileSystem final : public FileSystem {
 public:
  DosError open(const std::string& path, OpenMode mode, std::unique_ptr<File>& file) override {
    return openRegular(path, mode == OpenMode::readOnly ? O_RDONLY : O_RDWR, file);
  }

  DosError create(const std::string& path, std::unique_ptr<File>& file) override {
    return openRegular(path, O_RDWR | O_CREAT | O_TRUNC, file);
  }

  DosError info(const std::string& path, FileInfo& info) override { return describe(::stat, path, info); }

  DosError remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) return lastError();
    return dos::ok;
  }

  DosError rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return lastError();
    return dos::ok;
  }

  DosError renameNoReplace(const std::string& from, const std::string& to) override {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return dos::ok;
    if (errno != EINVAL && errno != ENOSYS) return lastError();
    // A file system without the no-replace rename: a second link, which is
    // refused when the name is there, then the old name taken away.
    if (::link(from.c_str(), to.c_str()) != 0) return lastError();
    if (::unlink(from.c_str()) != 0) {
      const DosError code = lastError();
      (void)::unlink(to.c_str());
      return code;
    }
    return dos::ok;
  }

  DosError makeDirectory(const std::string& path) override {
    if (::mkdir(path.c_str(), 0777) != 0) return lastError();
    return dos::ok;
  }

  DosError removeDirectory(const std::string& path) override {
    if (::rmdir(path.c_str()) != 0) return lastError();
    return dos::ok;
  }

  DosError list(const std::string& directory, std::vector<std::string>& names) override {
    names.clear();
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return lastError();
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    return dos::ok;
  }

  DosError freeSpace(const std::string& path, std::uint64_t& bytes) override {
    struct statvfs st {};
    if (::statvfs(path.c_str(), &st) != 0) return lastError();
    bytes = std::uint64_t(st.f_bavail) * std::uint64_t(st.f_frsize);
    return dos::ok;
  }

  DosError syncDirectory(const std::string& directory) override {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lastError();
    int rc = ::fsync(fd);
    DosError code = rc == 0 ? dos::ok : lastWriteError();
    ::close(fd);
    // Some file systems cannot sync a directory; that is no failure of ours.
    return code == dos::accessDenied ? dos::ok : code;
  }

  DosError linkInfo(const std::string& path, FileInfo& info) override { return describe(::lstat, path, info); }

  DosError readLink(const std::string& path, std::string& target) override {
    std::vector<char> buffer(256);
    for (;;) {
      const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
      if (n < 0) return lastError();
      if (static_cast<std::size_t>(n) < buffer.size()) {
        target.assign(buffer.data(), static_cast<std::size_t>(n));
        return dos::ok;
      }
      buffer.resize(buffer.size() * 2);  // the text may have been cut
    }
  }

  DosError copyAccess(const std::string& model, const std::string& path) override {
    struct stat st {};
    if (::stat(model.c_str(), &st) != 0) return lastError();
    // Only root may give a file away, and only a member its group; what the
    // host refuses here stays as the new file has it.
    if (::chown(path.c_str(), st.st_uid, st.st_gid) != 0 &&
        ::chown(path.c_str(), static_cast<uid_t>(-1), st.st_gid) != 0) {
    }
    // After chown, which may clear the set-id bits.
    if (::chmod(path.c_str(), st.st_mode & 07777) != 0) return lastError();
    return dos::ok;
  }

  DosError lockDirectory(const std::string& directory, std::unique_ptr<HeldLock>& held) override {
    held.reset();
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lastError();
    return takeFlock(fd, held);
  }

  DosError lockFile(const std::string& path, std::unique_ptr<HeldLock>& held, FileInfo& identity) override {
    held.reset();
    identity = FileInfo{};
    // Opened for reading only: the lock needs no more, and a list this user
    // may only read is still read under it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return lastError();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return dos::accessDenied;
    }
    identity.kind = FileKind::regular;
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.inode = static_cast<std::uint64_t>(st.st_ino);
    return takeFlock(fd, held);
  }
};

FileSystem* installed = nullptr;

}  // namespace

FileSystem& posixFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

FileSystem& fileSystem() { return installed ? *installed : posixFileSystem(); }

void installFileSystem(FileSystem* fs) { installed = fs; }

}  // namespace kav::platform
