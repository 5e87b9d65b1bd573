// A small real file system for a test: a tmpfs of a few hundred KB mounted
// on a directory, to be filled up, run out of inodes or made read-only.
// Only root may mount (and even root only with the capability to); mount()
// says why not otherwise, so that the test can skip with that message.
//
//   std::string whyNot;
//   auto disk = SmallDisk::mount(dir, 256 * 1024, 64, whyNot);
//   if (!disk) GTEST_SKIP() << whyNot;
//   disk->fill(4096);            // one page left
//   disk->release();             // every byte back
//   disk->readOnlyView(true);    // new opens for writing fail with EROFS
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kav::reliability {

class SmallDisk {
 public:
  static constexpr std::uint64_t kPage = 4096;
  // Where the filler files live on the disk, relative to its root.
  static constexpr const char* kFillerDirectory = "FILLER";

  // Mounts a tmpfs of `bytes` with at most `inodes` inodes on `directory`,
  // which must exist and be empty.  Null, with `whyNot`, when it cannot.
  static std::unique_ptr<SmallDisk> mount(const std::string& directory, std::uint64_t bytes, std::uint64_t inodes,
                                          std::string& whyNot);
  ~SmallDisk();  // unmounts
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Takes every free byte but `leave` (a multiple of kPage) with a filler
  // file.
  void fill(std::uint64_t leave);
  // Takes every free inode with empty files.
  void useAllInodes();
  // Removes the fillers: every byte and inode back.
  void release();
  // A read-only view of the directory (a read-only bind mount over it):
  // files already open keep working, as with a directory whose write
  // permission was taken away; nothing new can be created, renamed or
  // removed there.  false puts the writable directory back.
  void readOnlyView(bool on);

  std::uint64_t freeBytes() const;

 private:
  explicit SmallDisk(std::string directory) : directory_(std::move(directory)) {}
  std::string directory_;
  bool readOnly_ = false;
};

}  // namespace kav::reliability
