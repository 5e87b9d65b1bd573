/*
 * Feeds libarchive from a file opened through the platform layer and keeps a failing disk apart
 * from a damaged archive. The constructor opens the file, enables the formats for the extension
 * and registers three callbacks; after that libarchive pulls the data itself, and Source tracks
 * the position and remembers an I/O error. The callbacks can only tell libarchive that something
 * failed, so a caller asks readFailure() when it is done, before it believes any verdict.
 */
#include "launch/archive_reading.h"

#include <archive.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace kav::launch {
namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

// Extensions of the archive kinds libarchive reads.
const std::set<Text> kLibarchiveKinds = {"ZIP", "LZH", "LHA", "RAR", "7Z",  "CAB",  "TAR", "TGZ", "TBZ",
                                         "TXZ", "GZ",  "BZ2", "XZ",  "ISO", "CPIO", "XAR", "JAR"};

void supportFormatsFor(struct archive* a, const Text& extension) {
  if (extension == "ZIP" || extension == "JAR") {
    archive_read_support_format_zip(a);
  } else if (extension == "LZH" || extension == "LHA") {
    archive_read_support_format_lha(a);
  } else if (extension == "RAR") {
    // libarchive has separate readers for the older RAR layout and for RAR 5, and the extension
    // does not tell which one the file uses.
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
  } else if (extension == "7Z") {
    archive_read_support_format_7zip(a);
  } else if (extension == "CAB") {
    archive_read_support_format_cab(a);
  } else {
    // A TGZ or TBZ needs a decompression filter beneath its tar reader, so filters are enabled
    // here as well as formats.
    archive_read_support_filter_all(a);
    archive_read_support_format_all(a);
    // A file compressed alone (README.GZ) is its one member.
    if (extension == "GZ" || extension == "BZ2" || extension == "XZ") archive_read_support_format_raw(a);
  }
}

}  // namespace

// libarchive reads the archive through these callbacks.
struct ArchiveReading::Source {
  explicit Source(std::vector<char>& readBlock) : block(readBlock) {}

  std::unique_ptr<platform::File> file;
  Text dosPath;
  std::uint64_t size = 0;
  std::uint64_t position = 0;
  DosError failure = dos::ok;
  // Points at a string literal ("open", "read", "seek"), so nothing has to own it.
  const char* failedAt = "";
  std::vector<char>& block;  // the caller's, kReadBlock bytes

  void failed(DosError error, const char* what) {
    // The first failure is kept, since later ones may only be its consequences.
    if (failure != dos::ok) return;
    failure = error;
    failedAt = what;
  }

  static la_ssize_t read(struct archive*, void* data, const void** buffer) {
    auto* source = static_cast<Source*>(data);
    // No more than the file holds: a read that meets the end costs a call.
    const auto want = static_cast<std::size_t>(
        std::min<std::uint64_t>(source->block.size(), source->size - std::min(source->size, source->position)));
    std::size_t got = 0;
    // Returning 0 tells libarchive the file has ended. With 100000 bytes and a 65536-byte block,
    // the reads ask for 65536, then 34464, and the third stops here without touching the disk.
    if (want == 0) return 0;
    if (const DosError error = source->file->read(source->block.data(), want, got); error != dos::ok) {
      source->failed(error, "read");
      return -1;
    }
    source->position += got;
    *buffer = source->block.data();
    return static_cast<la_ssize_t>(got);
  }

  static la_int64_t seek(struct archive*, void* data, la_int64_t offset, int whence) {
    auto* source = static_cast<Source*>(data);
    std::int64_t target = offset;
    if (whence == SEEK_CUR)
      target += static_cast<std::int64_t>(source->position);
    else if (whence == SEEK_END)
      target += static_cast<std::int64_t>(source->size);
    // A damaged archive can ask for a place before the start. That is no fault of the disk, so no
    // failure is recorded.
    if (target < 0) return ARCHIVE_FATAL;
    // A target past the end stops at the end, and libarchive is told the place really reached.
    const auto to = std::min<std::uint64_t>(static_cast<std::uint64_t>(target), source->size);
    if (const DosError error = source->file->seek(to); error != dos::ok) {
      source->failed(error, "seek");
      return ARCHIVE_FATAL;
    }
    source->position = to;
    return static_cast<la_int64_t>(to);
  }

  static la_int64_t skip(struct archive* a, void* data, la_int64_t request) {
    auto* source = static_cast<Source*>(data);
    const auto from = static_cast<la_int64_t>(source->position);
    // The distance moved can be shorter than asked: at 90 of 100 bytes, a request for 50 gives 10.
    // After a failed seek the answer is 0, but seek() has already recorded the error for
    // readFailure().
    const la_int64_t to = seek(a, data, request, SEEK_CUR);
    return to < 0 ? 0 : to - from;
  }
};

Text archiveExtension(const Text& plainName) {
  const std::size_t dot = plainName.rfind('.');
  return dot == Text::npos ? Text() : platform::upCase(plainName.substr(dot + 1));
}

bool isLibarchiveKind(const Text& extension) { return kLibarchiveKinds.count(extension) != 0; }

bool namesOneFormat(const Text& extension) {
  return extension == "ZIP" || extension == "JAR" || extension == "LZH" || extension == "LHA" || extension == "RAR" ||
         extension == "7Z" || extension == "CAB";
}

ArchiveReading::ArchiveReading(const ArchiveFile& file, const Text& extension, std::vector<char>& block)
    : source_(std::make_unique<Source>(block)) {
  // Source holds a reference to the vector, not to its bytes, so sizing it after Source was made
  // is fine. A block already sized by an earlier archive is reused as it is.
  if (block.size() != kReadBlock) block.assign(kReadBlock, 0);
  source_->dosPath = file.fullPath;
  source_->size = file.size;
  if (const DosError error = platform::fileSystem().open(file.hostPath, platform::OpenMode::readOnly, source_->file);
      error != dos::ok) {
    source_->failed(error, "open");
    // archive_ stays null and opened_ false here, which is why errorWords() and the destructor
    // check for null.
    return;
  }
  archive_ = archive_read_new();
  supportFormatsFor(archive_, extension);
  archive_read_set_read_callback(archive_, Source::read);
  archive_read_set_seek_callback(archive_, Source::seek);
  archive_read_set_skip_callback(archive_, Source::skip);
  archive_read_set_callback_data(archive_, source_.get());
  // Opening already reads through the callbacks to recognise the format, so they must be set
  // before. On failure the handle is kept, so that errorWords() can still tell why.
  opened_ = archive_read_open1(archive_) == ARCHIVE_OK;
}

ArchiveReading::~ArchiveReading() {
  // Freed before the file is closed, because the handle still points at source_ and its callbacks.
  if (archive_ != nullptr) archive_read_free(archive_);
  // Read only: a close that fails loses nothing.
  if (source_->file) (void)source_->file->close();
}

std::optional<IoFailure> ArchiveReading::readFailure() const {
  if (source_->failure == dos::ok) return std::nullopt;
  return IoFailure{source_->failure, source_->failedAt, source_->dosPath, ""};
}

Text ArchiveReading::errorWords() const {
  const char* words = archive_ == nullptr ? nullptr : archive_error_string(archive_);
  return words == nullptr ? Text() : Text(words);
}

}  // namespace kav::launch
