// The narrow file interface: the only road from the program to the host's
// files, in the manner of SQLite's VFS.
//
// Paths here are host paths (UTF-8, '/' separated), already resolved from the
// board's DOS paths by dos_path.h.  Every call returns a DosError (0 = done).
// The POSIX implementation is the only code in kav that calls the OS for
// files; tests install a fault-injecting implementation in its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_error.h"

namespace kav::platform {

class File {
 public:
  virtual ~File() = default;
  // Reads up to `count` bytes at the current position; `got` < count only at
  // the end of the file.
  virtual DosError read(void* buffer, std::size_t count, std::size_t& got) = 0;
  // Writes `count` bytes at the current position; `written` < count means the
  // disk is full (the error is then dos::diskWriteError).
  virtual DosError write(const void* data, std::size_t count, std::size_t& written) = 0;
  virtual DosError seek(std::uint64_t offset) = 0;
  virtual DosError size(std::uint64_t& bytes) = 0;
  // Cuts the file at the current position (DOS: a write of zero bytes).
  virtual DosError truncateHere() = 0;
  // Forces written data to the disk.
  virtual DosError flush() = 0;
  // Starts writing what was written so far to the disk and returns without
  // waiting, so that the flush() to come finds less left to do.  Only a
  // hint: nothing is durable before flush(), which also reports any error.
  virtual void startFlush() {}
  virtual DosError close() = 0;
};

// An advisory lock, held until the object is destroyed.
class HeldLock {
 public:
  virtual ~HeldLock() = default;
};

enum class OpenMode { readOnly, readWrite };
enum class FileKind { missing, regular, directory, other };

struct FileInfo {
  FileKind kind = FileKind::missing;
  std::uint64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;  // since the epoch
  // The inode's change time: moves with every write and every rename onto
  // the path, even one that keeps size and modification time.
  std::int64_t changedNanoseconds = 0;
  // Which file this is: two paths with the same nonzero identity name one
  // file (through a link, or a second drive mapping of one directory).
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual DosError open(const std::string& path, OpenMode mode, std::unique_ptr<File>& file) = 0;
  // Creates the file, or empties an existing one; opened read-write.
  virtual DosError create(const std::string& path, std::unique_ptr<File>& file) = 0;
  virtual DosError info(const std::string& path, FileInfo& info) = 0;
  virtual DosError remove(const std::string& path) = 0;
  // Replaces `to` atomically when it exists.  Across file systems the
  // result is an error (the caller decides how to fall back).
  virtual DosError rename(const std::string& from, const std::string& to) = 0;
  // Gives the file `from` the name `to` only when nothing has that name:
  // dos::accessDenied (as DOS answers), with nothing done, when something
  // does.  The test and the rename are one step: no other program's file
  // of that name can appear between them and be replaced.
  virtual DosError renameNoReplace(const std::string& from, const std::string& to) = 0;
  virtual DosError makeDirectory(const std::string& path) = 0;
  virtual DosError removeDirectory(const std::string& path) = 0;
  // Names of the entries of a directory, without "." and "..".
  virtual DosError list(const std::string& directory, std::vector<std::string>& names) = 0;
  virtual DosError freeSpace(const std::string& path, std::uint64_t& bytes) = 0;
  // Makes a rename or creation in the directory durable.
  virtual DosError syncDirectory(const std::string& directory) = 0;
  // Like info(), but of the entry itself: a symbolic link is never followed
  // and reads as FileKind::other, whatever it names.
  virtual DosError linkInfo(const std::string& path, FileInfo& info) = 0;
  // Gives `path` the permission bits of `model` and, as far as the host
  // lets this user, its owner and group: a file written anew to replace
  // `model` stays open to the same users (the board software among them).
  virtual DosError copyAccess(const std::string& model, const std::string& path) = 0;
  // Takes the exclusive advisory lock of a directory without waiting: kav
  // holds it while it rewrites a file in that directory, so that two kavs
  // on one board never rewrite its files at once.  dos::lockViolation when
  // another holder has it (another process, or another lock of this one).
  // On a file system that has no locks it succeeds holding nothing.
  virtual DosError lockDirectory(const std::string& directory, std::unique_ptr<HeldLock>& held) = 0;
  // Takes the exclusive advisory lock of the file itself (flock), without
  // waiting: the lock the board's current software takes on every file it
  // opens, so that its open waits while kav holds it.  `identity` is the
  // file locked (device and inode; a path renamed over afterwards names
  // another file).  dos::lockViolation when another holder has it (another
  // process, or another lock of this one); dos::fileNotFound when there is
  // no such file.  On a file system that has no locks it succeeds holding
  // nothing.
  virtual DosError lockFile(const std::string& path, std::unique_ptr<HeldLock>& held, FileInfo& identity) = 0;
  // The text of the symbolic link `path` (what it names, as written in it);
  // an error when `path` is no symbolic link.
  virtual DosError readLink(const std::string& path, std::string& target) = 0;
};

// The file system the program uses.  The POSIX one unless a test installed
// another; installFileSystem(nullptr) goes back to the POSIX one.
FileSystem& fileSystem();
void installFileSystem(FileSystem* fs);
FileSystem& posixFileSystem();

// rename() error meaning "not on the same file system" (EXDEV).
inline constexpr DosError kCrossDevice = 17;  // DOS 17: not same device

}  // namespace kav::platform
