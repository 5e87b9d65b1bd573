/*
 * Mounts a tmpfs of fixed size and inode count and brings it to the limit a test needs: full, out
 * of inodes or read-only. The fillers share one directory, so release can undo fill and
 * useAllInodes together. The read-only view is a second mount stacked on the same directory, and
 * has to come off before fillers can be added or removed.
 */
#include "small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace kav::reliability {
namespace fs = std::filesystem;

namespace {

std::string fillerDirectory(const std::string& root) { return root + "/" + SmallDisk::kFillerDirectory; }

[[noreturn]] void broken(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

}  // namespace

std::unique_ptr<SmallDisk> SmallDisk::mount(const std::string& directory, std::uint64_t bytes, std::uint64_t inodes,
                                            std::string& whyNot) {
  if (::geteuid() != 0) {
    whyNot = "mounting a small file system needs root; the disk-full and read-only runs are skipped";
    return nullptr;
  }
  const std::string options = "size=" + std::to_string(bytes) + ",nr_inodes=" + std::to_string(inodes) + ",mode=0755";
  if (::mount("kav-small-disk", directory.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    whyNot = std::string("cannot mount a tmpfs here (") + std::strerror(errno) +
             "); the disk-full and read-only runs are skipped";
    return nullptr;
  }
  return std::unique_ptr<SmallDisk>(new SmallDisk(directory));
}

// With the view on, two mounts are stacked on the directory and each needs its own unmount;
// MNT_DETACH lets them go even while files are open.
SmallDisk::~SmallDisk() {
  if (readOnly_) ::umount2(directory_.c_str(), MNT_DETACH);
  ::umount2(directory_.c_str(), MNT_DETACH);
}

void SmallDisk::fill(std::uint64_t leave) {
  fs::create_directories(fillerDirectory(directory_));
  const std::string path = fillerDirectory(directory_) + "/bytes";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) broken("filler " + path);
  const std::vector<char> chunk(64 * 1024, 'F');
  std::size_t piece = chunk.size();
  // Write until the disk refuses even a single byte.
  while (piece > 0) {
    ssize_t n = ::write(fd, chunk.data(), piece);
    if (n < 0 && errno != ENOSPC) broken("filling " + path);
    // A refusal halves the piece, from 65536 down to 1 and then 0, which ends the loop; a short
    // write keeps the size and tries again.
    if (n <= 0) piece /= 2;
  }
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size < 0 || ::ftruncate(fd, size > off_t(leave) ? size - off_t(leave) : 0) != 0) broken("filler size");
  ::close(fd);
  // tmpfs hands out whole pages, so a leave of 5000 would end with 4096 bytes free and throw here.
  if (freeBytes() != leave)
    throw std::runtime_error("the small disk has " + std::to_string(freeBytes()) + " bytes free, not " +
                             std::to_string(leave));
}

void SmallDisk::useAllInodes() {
  fs::create_directories(fillerDirectory(directory_));
  for (int i = 0;; ++i) {
    const std::string path = fillerDirectory(directory_) + "/inode" + std::to_string(i);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == ENOSPC) return;
      broken("taking inodes");
    }
    ::close(fd);
  }
}

void SmallDisk::release() {
  std::error_code ignored;
  fs::remove_all(fillerDirectory(directory_), ignored);
}

void SmallDisk::readOnlyView(bool on) {
  // Keeps at most one view stacked, as the destructor expects.
  if (on == readOnly_) return;
  if (on) {
    if (::mount(directory_.c_str(), directory_.c_str(), nullptr, MS_BIND, nullptr) != 0) broken("bind mount");
    // Linux ignores the read-only flag when a bind mount is made, so a remount has to set it; with
    // MS_BIND it applies to this mount alone, and descriptors opened before it stay writable.
    if (::mount(nullptr, directory_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      ::umount2(directory_.c_str(), MNT_DETACH);
      broken("read-only remount");
    }
  } else if (::umount2(directory_.c_str(), 0) != 0 && ::umount2(directory_.c_str(), MNT_DETACH) != 0) {
    broken("read-only view");
  }
  readOnly_ = on;
}

std::uint64_t SmallDisk::freeBytes() const {
  struct statvfs st {};
  if (::statvfs(directory_.c_str(), &st) != 0) broken("statvfs");
  // f_bavail counts blocks of f_frsize bytes, not of f_bsize.
  return std::uint64_t(st.f_bavail) * st.f_frsize;
}

}  // namespace kav::reliability
