/*
 * Keeps the digests of files between runs, so that a file whose size and modification time are
 * unchanged need not be read again. load() fills the table from the cache file, find() and note()
 * use and extend it, and save() writes it back. The `kept` mark ties them together: find() and
 * note() set it, and in directories given to lookedInto() the entries without it are dropped on
 * saving. A cache that cannot be read or does not check out is treated as empty.
 */
#include "jobs/digest_cache.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "jobs/key_index.h"
#include "platform/file_system.h"

namespace kav::jobs {
namespace {

// The file's layout, all numbers little-endian:
//   "KAVDIGST", u32 format, u32 length + the board's main directory,
//   u32 directories, each: u32 length + its host path, u32 files, each:
//     u8 length + the name, u64 size, i64 modification time (ns),
//     u32 CRC-32, 32 bytes SHA-256;
//   u32 CRC-32 of everything before it.
constexpr char kMagic[8] = {'K', 'A', 'V', 'D', 'I', 'G', 'S', 'T'};
// parse() refuses other numbers, so raise it when the layout changes: older caches are then
// ignored instead of misread.
constexpr std::uint32_t kFormat = 1;
// A cache larger than this is not one kav wrote for a board.
constexpr std::uint64_t kLargestCache = std::uint64_t{1} << 31;

void putU32(std::string& out, std::uint32_t value) {
  // Lowest byte first whatever the machine's own order: 513 is written as 01 02 00 00.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
void putU64(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads the layout above, refusing anything that runs past the end.
class Reader {
 public:
  // Holds a view, not a copy: the bytes must outlive the reader.
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool u8(std::uint8_t& value) {
    if (left() < 1) return false;
    value = static_cast<std::uint8_t>(bytes_[at_++]);
    return true;
  }
  bool u32(std::uint32_t& value) {
    std::uint64_t wide = 0;
    if (!number(4, wide)) return false;
    value = static_cast<std::uint32_t>(wide);
    return true;
  }
  bool u64(std::uint64_t& value) { return number(8, value); }
  bool text(std::size_t length, std::string& value) {
    if (left() < length) return false;
    value.assign(bytes_.substr(at_, length));
    at_ += length;
    return true;
  }
  bool bytes(void* into, std::size_t length) {
    if (left() < length) return false;
    std::memcpy(into, bytes_.data() + at_, length);
    at_ += length;
    return true;
  }
  // Cannot wrap below zero, because the reading methods compare with it before they move at_
  // forward.
  std::size_t left() const { return bytes_.size() - at_; }

 private:
  bool number(int width, std::uint64_t& value) {
    if (left() < static_cast<std::size_t>(width)) return false;
    value = 0;
    // The cast to an unsigned byte matters: a char of 0x80 or more could otherwise be negative and
    // fill the higher bits with ones. 01 02 00 00 gives 1 + 2 * 256 = 513.
    for (int i = 0; i < width; ++i) value |= std::uint64_t{static_cast<std::uint8_t>(bytes_[at_ + i])} << (8 * i);
    at_ += static_cast<std::size_t>(width);
    return true;
  }
  std::string_view bytes_;
  std::size_t at_ = 0;
};

std::uint32_t crcOf(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

DosError readWhole(const std::string& path, std::string& bytes) {
  platform::FileSystem& fs = platform::fileSystem();
  std::unique_ptr<platform::File> file;
  if (const DosError opened = fs.open(path, platform::OpenMode::readOnly, file); opened != dos::ok) return opened;
  std::uint64_t size = 0;
  DosError code = file->size(size);
  // Checked before the resize, so that a huge file does not make kav ask for as much memory.
  if (code == dos::ok && size > kLargestCache) code = dos::diskReadError;
  if (code == dos::ok) {
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    code = file->read(bytes.data(), bytes.size(), got);
    // A file that gave fewer bytes than its size is refused as a whole.
    if (code == dos::ok && got != bytes.size()) code = dos::diskReadError;
  }
  (void)file->close();  // read only: nothing to lose
  return code;
}

// Makes the directory `path` and those missing above it.
DosError makeDirectories(const std::string& path) {
  platform::FileSystem& fs = platform::fileSystem();
  platform::FileInfo info;
  // A directory that is already there ends the climb.
  if (fs.info(path, info) == dos::ok && info.kind == platform::FileKind::directory) return dos::ok;
  const std::size_t slash = path.find_last_of('/');
  // For '/home/op/.cache/kav' the parent '/home/op/.cache' is seen to first. A slash at position 0
  // is the root, which is not made.
  if (slash != std::string::npos && slash > 0)
    if (const DosError above = makeDirectories(path.substr(0, slash)); above != dos::ok) return above;
  return fs.makeDirectory(path);
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

// Gives each main directory a file name of its own, made from the directory's hash: with HOME as
// '/home/op' it is '/home/op/.cache/kav/digests-' and 16 hex digits. Two directories of equal hash
// would share the file; parse() tells them apart by the directory written inside.
std::string DigestCache::pathFor(const std::string& mainDirectory) {
  std::string root;
  // A relative XDG_CACHE_HOME is not to be used.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
    root = xdg;
  else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    root = std::string(home) + "/.cache";
  // Without a usable variable there is no cache: load() answers `none` for the empty path and
  // save() does nothing.
  if (root.empty()) return {};
  char name[40];
  std::snprintf(name, sizeof name, "/kav/digests-%016llx", static_cast<unsigned long long>(keyHash(mainDirectory)));
  return root + name;
}

DigestCache::DigestCache(std::string path, std::string mainDirectory)
    : path_(std::move(path)), mainDirectory_(std::move(mainDirectory)) {}

// `none` means there is no cache to read, `ignored` that something is there but cannot be used.
// The table is empty after both, and the run can go on with either.
DigestCache::Loaded DigestCache::load() {
  directories_.clear();
  if (path_.empty()) return Loaded::none;
  platform::FileInfo info;
  if (platform::fileSystem().info(path_, info) != dos::ok || info.kind == platform::FileKind::missing)
    return Loaded::none;
  std::string bytes;
  if (info.kind != platform::FileKind::regular || readWhole(path_, bytes) != dos::ok || !parse(bytes)) {
    // parse() fills the table as it goes, so a cache refused half way has left entries behind.
    directories_.clear();
    return Loaded::ignored;
  }
  changed_ = false;
  return Loaded::read;
}

bool DigestCache::parse(const std::string& bytes) {
  // Also makes sure that the trailer can be cut off below without running under zero.
  if (bytes.size() < sizeof kMagic + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
  const std::string_view body(bytes.data(), bytes.size() - 4);
  Reader trailer(std::string_view(bytes).substr(body.size()));
  std::uint32_t crc = 0;
  // The checksum is compared before the lengths and counts in the body are believed. Of a
  // 1000-byte file it covers the first 996, the magic included.
  if (!trailer.u32(crc) || crc != crcOf(body)) return false;
  Reader in(body.substr(sizeof kMagic));
  std::uint32_t format = 0, length = 0, directories = 0;
  std::string board;
  // The order of the tests is the order of the fields in the file, as each one moves the reader
  // on.
  if (!in.u32(format) || format != kFormat || !in.u32(length) || !in.text(length, board) || board != mainDirectory_ ||
      !in.u32(directories))
    return false;
  for (std::uint32_t d = 0; d < directories; ++d) {
    std::string directory;
    std::uint32_t files = 0;
    if (!in.u32(length) || !in.text(length, directory) || !in.u32(files)) return false;
    Directory& noted = directories_[directory];
    noted.reserve(files);
    for (std::uint32_t f = 0; f < files; ++f) {
      std::uint8_t nameLength = 0;
      std::string name;
      Noted one;
      std::uint64_t modified = 0;
      if (!in.u8(nameLength) || !in.text(nameLength, name) || !in.u64(one.size) || !in.u64(modified) ||
          !in.u32(one.digest.crc32) || !in.bytes(one.digest.sha256.data(), one.digest.sha256.size()))
        return false;
      one.modified = static_cast<std::int64_t>(modified);
      noted[name] = one;
    }
  }
  // Bytes left over mean that the counts do not fit the content, so the cache is refused.
  return in.left() == 0;
}

const ContentDigest* DigestCache::find(const std::string& directory, const std::string& name, std::uint64_t size,
                                       std::int64_t modified) {
  auto in = directories_.find(directory);
  if (in == directories_.end()) return nullptr;
  auto file = in->second.find(name);
  // Both must match exactly: a file noted with 5000 bytes that now has 5001 is not found, and its
  // digest has to be made again.
  if (file == in->second.end() || file->second.size != size || file->second.modified != modified) return nullptr;
  // Being asked for is what keeps an entry of a looked-into directory in the next cache. The
  // pointer returned leads into the table: load() ends its life, and note() for the same name
  // writes over what it shows.
  file->second.kept = true;
  return &file->second.digest;
}

void DigestCache::note(const std::string& directory, const std::string& name, std::uint64_t size, std::int64_t modified,
                       const ContentDigest& digest) {
  // A name longer than the cache's length byte holds is read again next time.
  if (name.size() > 255) return;
  // Replaces what was noted for the name; marked as kept at once, since encode() would otherwise
  // drop it.
  directories_[directory][name] = Noted{size, modified, digest, true};
  changed_ = true;
}

// Without this call a directory's entries are saved as they are, asked for or not, so a run over
// some of the areas does not lose the others' digests.
void DigestCache::lookedInto(const std::string& directory) { lookedInto_.insert(directory); }

// Uses the same test as encode() does for leaving an entry out; if the two differed, save() could
// skip a rewrite that is due.
bool DigestCache::dropsAny() const {
  for (const auto& [directory, files] : directories_) {
    if (!lookedInto_.count(directory)) continue;
    for (const auto& [name, noted] : files)
      if (!noted.kept) return true;
  }
  return false;
}

std::string DigestCache::encode() const {
  std::string out(kMagic, sizeof kMagic);
  putU32(out, kFormat);
  putU32(out, static_cast<std::uint32_t>(mainDirectory_.size()));
  out += mainDirectory_;
  const std::size_t directoryCountAt = out.size();
  // A placeholder: how many directories are written is known after the loop, as those left without
  // files are taken out again.
  putU32(out, 0);
  std::uint32_t directories = 0;
  for (const auto& [directory, files] : directories_) {
    const bool looked = lookedInto_.count(directory) != 0;
    // Where the file count will stand, after the length and the path. With 100 bytes written and
    // the path '/srv/up' (7) that is 111; if no file is kept, cutting back to 111 - 4 - 7 = 100
    // removes the directory.
    const std::size_t countAt = out.size() + 4 + directory.size();
    std::uint32_t written = 0;
    putU32(out, static_cast<std::uint32_t>(directory.size()));
    out += directory;
    putU32(out, 0);
    for (const auto& [name, noted] : files) {
      if (looked && !noted.kept) continue;  // no longer there, or no longer needed
      // Fits in one byte, as note() turns longer names away and parse() reads lengths of one byte.
      out += static_cast<char>(name.size());
      out += name;
      putU64(out, noted.size);
      putU64(out, static_cast<std::uint64_t>(noted.modified));
      putU32(out, noted.digest.crc32);
      out.append(reinterpret_cast<const char*>(noted.digest.sha256.data()), noted.digest.sha256.size());
      ++written;
    }
    if (written == 0) {
      out.resize(countAt - 4 - directory.size());
      continue;
    }
    std::string count;
    putU32(count, written);
    out.replace(countAt, 4, count);
    ++directories;
  }
  std::string count;
  putU32(count, directories);
  out.replace(directoryCountAt, 4, count);
  // The checksum is worked out before putU32 appends it, so it covers everything but itself, as
  // parse() expects.
  putU32(out, crcOf(out));
  return out;
}

DosError DigestCache::save() {
  // An unchanged table with nothing to drop leaves the file untouched.
  if (path_.empty() || (!changed_ && !dropsAny())) return dos::ok;
  platform::FileSystem& fs = platform::fileSystem();
  const std::string directory = directoryOf(path_);
  if (const DosError made = makeDirectories(directory); made != dos::ok) return made;
  const std::string bytes = encode();
  // Written beside the cache and renamed over it, so a failed write does not harm the old one. The
  // process number keeps two runs from writing to the same temporary file.
  const std::string temporary = path_ + ".new-" + std::to_string(::getpid());
  std::unique_ptr<platform::File> file;
  DosError code = fs.create(temporary, file);
  if (code != dos::ok) return code;
  std::size_t written = 0;
  code = file->write(bytes.data(), bytes.size(), written);
  if (code == dos::ok && written != bytes.size()) code = dos::diskWriteError;
  if (code == dos::ok) code = file->flush();
  // Closed after a failed write too; the first error is the one reported, and a failing close
  // prevents the rename.
  if (const DosError closed = file->close(); code == dos::ok) code = closed;
  if (code == dos::ok) code = fs.rename(temporary, path_);
  if (code != dos::ok) {
    (void)fs.remove(temporary);  // a cache half written is worth nothing
    return code;
  }
  (void)fs.syncDirectory(directory);  // the old cache or the new one: either will do
  return dos::ok;
}

}  // namespace kav::jobs
