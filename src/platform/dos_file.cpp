/*
 * Gives record-wise access to files named by DOS path, and single-call operations on whole files.
 * DOS paths go through resolveDosPath first, and the host path goes on to the file interface, or
 * to the listed calls where a file is created, erased or renamed. An open handle keeps a position
 * in records, a read-ahead buffer in bytes and the host file's own offset, which readAt and
 * writeAt keep in step. Failures stay on the handle after close(), until the next open.
 */
#include "platform/dos_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/directory_listings.h"
#include "platform/dos_path.h"
#include "platform/file_watch.h"

namespace kav::platform {
namespace {

constexpr std::size_t kReadAhead = 64 * 1024;
// The largest 64-bit value, which no real offset reaches, so seekHost finds it unequal and seeks.
constexpr std::uint64_t kUnknownOffset = ~std::uint64_t{0};

const Text& noPath() {
  static const Text empty;
  return empty;
}

// A whole-file operation: resolves `dosPath`, runs `operation` on the host
// path and gives back its failure.
IoStatus onHostPath(const Text& dosPath, const char* what,
                    const std::function<DosError(const std::string& host)>& operation) {
  HostPath host = resolveDosPath(dosPath);
  if (host.error != dos::ok) return IoFailure{host.error, what, dosPath, host.detail, host.driveUnmapped};
  DosError code = operation(host.path);
  if (code != dos::ok) return IoFailure{code, what, dosPath, {}};
  return {};
}

}  // namespace

// One life of a handle, from one open to the next. close() drops the file but keeps this object,
// so path and failures can still be read; openWith makes a new one, which clears failures, buffer
// and the writeOnlyAsNoted() mark together.
struct DosFile::Impl {
  std::unique_ptr<File> file;
  Text path;
  std::string hostPath;
  std::size_t recordSize = 1;
  std::uint64_t position = 0;  // in records
  // Read-ahead: bytes [bufferStart, bufferStart + buffer.size()) of the file.
  std::vector<char> buffer;
  std::uint64_t bufferStart = 0;
  // Where the host file's own offset stands, to spare needless seeks.
  std::uint64_t hostOffset = kUnknownOffset;
  bool hasFailed = false;
  IoFailure failure;
  IoFailure lastFailure;
  bool onlyAsNoted = false;  // writeOnlyAsNoted()

  // Returns false so that a caller can record and report in one statement. The first failure since
  // opening is kept as it was, while lastFailure is overwritten by each new one.
  bool fail(DosError code, const char* what, std::string detail = {}, bool driveUnmapped = false) {
    IoFailure f{code, what, path, std::move(detail), driveUnmapped};
    if (!hasFailed) {
      hasFailed = true;
      failure = f;
    }
    lastFailure = std::move(f);
    return false;
  }

  // Seeks only when the host offset differs from the one wanted, so accesses that follow one
  // another cost no seek. The offset is set to unknown before the call, so a failed seek makes the
  // next access seek again.
  DosError seekHost(std::uint64_t offset) {
    if (hostOffset == offset) return dos::ok;
    hostOffset = kUnknownOffset;
    DosError code = file->seek(offset);
    if (code == dos::ok) hostOffset = offset;
    return code;
  }

  // Reads up to `count` bytes at `offset`; `got` short only at the end.
  DosError readAt(std::uint64_t offset, char* out, std::size_t count, std::size_t& got) {
    // Each pass serves what it can and the loop goes on for the rest. With the buffer holding
    // bytes 0 to 65535, a 100-byte read at 65500 copies 36 bytes from it, then refills at 65536
    // and copies the other 64. A count of 0 returns at once with success.
    got = 0;
    while (got < count) {
      std::uint64_t want = offset + got;
      // A read as large as the buffer gains nothing from it: straight into
      // the caller's memory, one copy less.  The file is what the buffer
      // mirrors (writes go to both), so the bytes are the same.
      if (count - got >= kReadAhead) {
        std::size_t n = 0;
        DosError code = seekHost(want);
        if (code == dos::ok) code = file->read(out + got, count - got, n);
        hostOffset = code == dos::ok ? want + n : kUnknownOffset;
        if (code != dos::ok) return code;
        got += n;
        break;  // short only at the end of the file
      }
      std::uint64_t bufferEnd = bufferStart + buffer.size();
      if (want >= bufferStart && want < bufferEnd) {
        std::size_t from = static_cast<std::size_t>(want - bufferStart);
        std::size_t n = std::min(count - got, buffer.size() - from);
        std::memcpy(out + got, buffer.data() + from, n);
        got += n;
        continue;
      }
      // Refill the buffer at `want`.
      buffer.resize(kReadAhead);
      bufferStart = want;
      std::size_t filled = 0;
      DosError code = seekHost(want);
      if (code == dos::ok) code = file->read(buffer.data(), buffer.size(), filled);
      // The buffer shrinks to what really came, and to nothing after a failure, so its size covers
      // valid bytes only and leftovers are never served as file content.
      buffer.resize(code == dos::ok ? filled : 0);
      hostOffset = code == dos::ok ? want + filled : kUnknownOffset;
      if (code != dos::ok) return code;
      if (filled == 0) break;  // end of file
    }
    return dos::ok;
  }

  // Writes go straight to the host file; only the part that overlaps the buffer is copied there
  // too. With the buffer at bytes 1000 to 1999, 200 bytes written at 900 change it from 1000 to
  // 1099, taken from the data at index 100. A write beyond the buffer leaves it alone. The bytes
  // counted in `written` are copied even when the host reports a failure.
  DosError writeAt(std::uint64_t offset, const char* data, std::size_t count, std::size_t& written) {
    written = 0;
    DosError code = seekHost(offset);
    if (code == dos::ok) code = file->write(data, count, written);
    hostOffset = code == dos::ok ? offset + written : kUnknownOffset;
    // Keep the read-ahead true to what is now in the file.
    std::uint64_t bufferEnd = bufferStart + buffer.size();
    std::uint64_t from = std::max(offset, bufferStart);
    std::uint64_t to = std::min<std::uint64_t>(offset + written, bufferEnd);
    if (from < to) {
      std::memcpy(buffer.data() + (from - bufferStart), data + (from - offset), static_cast<std::size_t>(to - from));
    }
    return code;
  }
};

DosFile::DosFile() = default;
DosFile::DosFile(DosFile&&) noexcept = default;
DosFile& DosFile::operator=(DosFile&&) noexcept = default;

DosFile::~DosFile() {
  if (impl_ && impl_->file) impl_->file->close();
}

bool DosFile::reset(const Text& dosPath, std::size_t recordSize, OpenMode access) {
  return openWith(dosPath, recordSize, "open", [access](const std::string& host, std::unique_ptr<File>& file) {
    return fileSystem().open(host, access, file);
  });
}

bool DosFile::rewrite(const Text& dosPath, std::size_t recordSize) {
  return openWith(dosPath, recordSize, "create",
                  [](const std::string& host, std::unique_ptr<File>& file) { return createListed(host, file); });
}

// The shared path of reset and rewrite. A file still open on this handle is closed first and the
// result of that is dropped, so a caller that needs it calls close() beforehand. Settings made
// earlier, such as writeOnlyAsNoted(), do not carry over to the new file.
bool DosFile::openWith(const Text& dosPath, std::size_t recordSize, const char* what,
                       const std::function<DosError(const std::string&, std::unique_ptr<File>&)>& opener) {
  assert(recordSize > 0);
  if (impl_ && impl_->file) impl_->file->close();
  impl_ = std::make_unique<Impl>();
  impl_->path = dosPath;
  impl_->recordSize = recordSize;
  HostPath host = resolveDosPath(dosPath);
  if (host.error != dos::ok) return impl_->fail(host.error, what, host.detail, host.driveUnmapped);
  DosError code = opener(host.path, impl_->file);
  if (code != dos::ok) {
    impl_->file.reset();
    return impl_->fail(code, what);
  }
  impl_->hostOffset = 0;
  impl_->hostPath = host.path;
  return true;
}

bool DosFile::isOpen() const { return impl_ && impl_->file; }

const Text& DosFile::path() const { return impl_ ? impl_->path : noPath(); }

std::size_t DosFile::recordSize() const { return impl_ ? impl_->recordSize : 1; }

void DosFile::setRecordSize(std::size_t recordSize) {
  assert(recordSize > 0);
  if (!impl_) return;
  impl_->recordSize = recordSize;
  impl_->position = 0;  // the read-ahead holds bytes, whatever their records
}

// Only stores the number: the host file is not touched and the end is not checked. A position past
// the end shows up in the next read, which gets nothing.
bool DosFile::seek(std::uint64_t record) {
  if (!isOpen()) return failNotOpen("seek");
  impl_->position = record;
  return true;
}

std::uint64_t DosFile::position() const { return impl_ ? impl_->position : 0; }

std::uint64_t DosFile::recordCount() {
  std::uint64_t records = 0;
  countRecords(records);
  return records;
}

bool DosFile::countRecords(std::uint64_t& records) {
  records = 0;
  if (!isOpen()) return failNotOpen("size");
  std::uint64_t bytes = 0;
  DosError code = impl_->file->size(bytes);
  if (code != dos::ok) return impl_->fail(code, "size");
  // Integer division drops a partial tail: 1050 bytes in records of 100 count as 10.
  records = bytes / impl_->recordSize;
  return true;
}

// Asks for the file size at each call, so growth is noticed. When the handle is closed or the size
// fails, the count is 0 and the answer true, so a loop until atEnd() stops; the failure stays on
// the handle.
bool DosFile::atEnd() {
  std::uint64_t count = recordCount();
  return !isOpen() || impl_->position >= count;
}

bool DosFile::read(void* record) {
  std::size_t got = 0;
  if (!isOpen()) return failNotOpen("read");
  const std::size_t size = impl_->recordSize;
  DosError code = impl_->readAt(impl_->position * size, static_cast<char*>(record), size, got);
  if (code != dos::ok) return impl_->fail(code, "read");
  // The position is rounded up past a partial record. With records of 100 in a 250-byte file,
  // reading record 2 gets 50 bytes and moves to (200 + 50 + 99) / 100 = 3; in a file of 200 bytes
  // nothing comes and (200 + 0 + 99) / 100 leaves it at 2.
  if (got < size) {
    // A partial record: what there is stays in the buffer, as DOS leaves it.
    impl_->position = (impl_->position * size + got + size - 1) / size;
    return impl_->fail(dos::diskReadError, "read");
  }
  ++impl_->position;
  return true;
}

// Coming up short is not a failure here, unlike in read(): the caller compares got with count.
// Three records of 100 asked from the start of a 250-byte file give got = 2 and position 2, though
// the 50 tail bytes are already in the caller's memory. After a failure, got still counts the
// whole records that came before it.
bool DosFile::readBlock(void* records, std::size_t count, std::size_t& got) {
  got = 0;
  if (!isOpen()) return failNotOpen("read");
  const std::size_t size = impl_->recordSize;
  std::size_t bytes = 0;
  DosError code = impl_->readAt(impl_->position * size, static_cast<char*>(records), count * size, bytes);
  got = bytes / size;
  impl_->position += got;
  if (code != dos::ok) return impl_->fail(code, "read");
  return true;
}

bool DosFile::write(const void* record) {
  std::size_t written = 0;
  return writeBlock(record, 1, written);
}

bool DosFile::writeBlock(const void* records, std::size_t count, std::size_t& written) {
  written = 0;
  if (!isOpen()) return failNotOpen("write");
  const std::size_t size = impl_->recordSize;
  std::size_t bytes = 0;
  // A file kav noted keeps a true note through kav's own writes, but never
  // takes in a change another program made before this write.
  const bool asNoted = file_watch::matchesNote(impl_->hostPath);
  // As late as a check can be: a write made from what kav read of the file
  // does not go into a file another program changed since.
  if (impl_->onlyAsNoted && !asNoted) {
    const IoFailure changed = file_watch::changedWhileRewriting(impl_->path);
    return impl_->fail(changed.code, "write", changed.detail);
  }
  DosError code = impl_->writeAt(impl_->position * size, static_cast<const char*>(records), count * size, bytes);
  // Taken in only when the file has the size kav's own write gives it: a
  // program that inserted or removed records meanwhile stays noticed.
  if (asNoted) file_watch::renoteOwnWrite(impl_->hostPath, impl_->position * size + bytes);
  written = bytes / size;
  // Moves only now, because the size given to renoteOwnWrite above is worked out from the position
  // where the write began.
  impl_->position += written;
  // A host write may succeed and still be short. Two records of 100 with 150 bytes stored give
  // written = 1, a position one further on and diskWriteError.
  if (code == dos::ok && bytes < count * size) code = dos::diskWriteError;
  if (code != dos::ok) return impl_->fail(code, "write");
  return true;
}

bool DosFile::flush() {
  if (!isOpen()) return failNotOpen("flush");
  DosError code = impl_->file->flush();
  if (code != dos::ok) return impl_->fail(code, "flush");
  return true;
}

void DosFile::startFlush() {
  if (isOpen()) impl_->file->startFlush();
}

void DosFile::writeOnlyAsNoted() {
  if (impl_) impl_->onlyAsNoted = true;
}

void DosFile::dropReadAhead() {
  if (impl_) impl_->buffer.clear();
}

bool DosFile::close() {
  if (!isOpen()) return failNotOpen("close");
  DosError code = impl_->file->close();
  // Let go even when closing failed, so the handle counts as closed and a second close() fails
  // with fileNotOpen.
  impl_->file.reset();
  impl_->buffer.clear();
  impl_->position = 0;
  if (code != dos::ok) return impl_->fail(code, "close");
  return true;
}

// A handle never opened gets an Impl here, so the failure has a place to be kept; its path is then
// empty.
bool DosFile::failNotOpen(const char* what) {
  if (!impl_) impl_ = std::make_unique<Impl>();
  return impl_->fail(dos::fileNotOpen, what);
}

bool DosFile::hasFailed() const { return impl_ && impl_->hasFailed; }

const IoFailure& DosFile::firstFailure() const {
  static const IoFailure none;
  return impl_ ? impl_->failure : none;
}

const IoFailure& DosFile::lastFailure() const {
  static const IoFailure none;
  return impl_ ? impl_->lastFailure : none;
}

namespace {

// Folds every failure into missing, so fileExists and directoryExists answer false when nothing
// can be told. filePresence keeps that difference.
FileKind kindOf(const Text& dosPath) {
  HostPath host = resolveDosPath(dosPath);
  if (host.error != dos::ok) return FileKind::missing;
  FileInfo info;
  if (fileSystem().info(host.path, info) != dos::ok) return FileKind::missing;
  return info.kind;
}

}  // namespace

FilePresence filePresence(const Text& dosPath, IoFailure* why) {
  auto answer = [&](FilePresence presence, DosError code, std::string detail = {}, bool unmapped = false) {
    if (why) *why = IoFailure{code, "open", dosPath, std::move(detail), unmapped};
    return presence;
  };
  HostPath host = resolveDosPath(dosPath);
  // Nothing can be told about a file on a drive with no mapping.
  if (host.driveUnmapped) return answer(FilePresence::unknown, host.error, host.detail, true);
  // An unmapped drive also carries pathNotFound, so the test above has to come before this one, or
  // a file out of reach would count as missing.
  if (host.error == dos::fileNotFound || host.error == dos::pathNotFound) return answer(FilePresence::missing, dos::ok);
  if (host.error != dos::ok) return answer(FilePresence::unknown, host.error, host.detail);
  FileInfo info;
  if (DosError code = fileSystem().info(host.path, info); code != dos::ok) return answer(FilePresence::unknown, code);
  switch (info.kind) {
    case FileKind::regular:
      return answer(FilePresence::there, dos::ok);
    case FileKind::missing:
      return answer(FilePresence::missing, dos::ok);
    default:
      return answer(FilePresence::other, dos::accessDenied, "not a file");
  }
}

bool fileExists(const Text& dosPath) { return kindOf(dosPath) == FileKind::regular; }

bool directoryExists(const Text& dosPath) { return kindOf(dosPath) == FileKind::directory; }

bool sameExistingFile(const Text& dosPathA, const Text& dosPathB) {
  HostPath a = resolveDosPath(dosPathA), b = resolveDosPath(dosPathB);
  if (a.error != dos::ok || b.error != dos::ok) return false;
  FileInfo infoA, infoB;
  if (fileSystem().info(a.path, infoA) != dos::ok || fileSystem().info(b.path, infoB) != dos::ok) return false;
  if (infoA.kind != FileKind::regular || infoB.kind != FileKind::regular) return false;
  if (a.path == b.path) return true;
  // An inode of 0 is taken as no identity, so two such files are not called the same. The device
  // is compared too because inode numbers are unique only within one file system.
  return infoA.inode != 0 && infoA.device == infoB.device && infoA.inode == infoB.inode;
}

IoStatus eraseFile(const Text& dosPath) {
  return onHostPath(dosPath, "erase", [](const std::string& host) {
    FileInfo info;
    DosError code = fileSystem().info(host, info);
    // The checks form a chain in which the first failure wins: a missing file becomes fileNotFound
    // and so skips the test that would call it accessDenied.
    if (code == dos::ok && info.kind == FileKind::missing) code = dos::fileNotFound;
    if (code == dos::ok && info.kind != FileKind::regular) code = dos::accessDenied;
    return code == dos::ok ? removeListed(host) : code;
  });
}

IoStatus renameFile(const Text& fromDosPath, const Text& toDosPath) {
  HostPath from = resolveDosPath(fromDosPath);
  if (from.error != dos::ok) return IoFailure{from.error, "rename", fromDosPath, from.detail, from.driveUnmapped};
  HostPath to = resolveDosPath(toDosPath);
  if (to.error != dos::ok) return IoFailure{to.error, "rename", toDosPath, to.detail, to.driveUnmapped};
  FileInfo source, target;
  DosError code = fileSystem().info(from.path, source);
  if (code == dos::ok && source.kind == FileKind::missing) code = dos::fileNotFound;
  // DOS never renames over an existing file, and neither do we.  (A new
  // spelling of the same name resolves to the same host path.)
  if (code == dos::ok && from.path != to.path) code = fileSystem().info(to.path, target);
  if (code == dos::ok && from.path != to.path && target.kind != FileKind::missing) code = dos::accessDenied;
  if (code == dos::ok) code = renameListed(from.path, to.path);
  if (code != dos::ok) return IoFailure{code, "rename", fromDosPath, "to " + cp437ToUtf8(toDosPath)};
  return {};
}

IoStatus renameInDirectory(const std::string& hostDirectory, const std::string& fromName, const std::string& toName) {
  auto staysInside = [](const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
  };
  const std::string words = "to " + toName;
  const Text from = utf8ToCp437(fromName);
  if (!staysInside(fromName) || !staysInside(toName)) return IoFailure{dos::accessDenied, "rename", from, words};
  const DosError code = renameListedNoReplace(hostDirectory + "/" + fromName, hostDirectory + "/" + toName);
  if (code != dos::ok) return IoFailure{code, "rename", from, words};
  return {};
}

IoStatus syncHostDirectory(const std::string& hostDirectory) {
  const DosError code = fileSystem().syncDirectory(hostDirectory);
  if (code != dos::ok) return IoFailure{code, "sync", utf8ToCp437(hostDirectory), ""};
  return {};
}

IoStatus makeDirectory(const Text& dosPath) {
  return onHostPath(dosPath, "mkdir", [](const std::string& host) { return fileSystem().makeDirectory(host); });
}

IoStatus removeDirectory(const Text& dosPath) {
  return onHostPath(dosPath, "rmdir", [](const std::string& host) { return fileSystem().removeDirectory(host); });
}

IoStatus measureFile(const Text& dosPath, std::uint64_t& bytes) {
  bytes = 0;
  DosFile file;
  if (!file.reset(dosPath, 1, OpenMode::readOnly)) return file.lastFailure();
  // With a record size of 1 the count is the size in bytes. recordCount() gives 0 on failure, so
  // the check after the close catches a failed size as well as a failed close.
  bytes = file.recordCount();
  file.close();
  if (file.hasFailed()) return file.firstFailure();
  return {};
}

IoStatus readWholeFile(const Text& dosPath, std::string& bytes) {
  bytes.clear();
  DosFile file;
  if (!file.reset(dosPath, 1, OpenMode::readOnly)) return file.lastFailure();
  std::uint64_t size = 0;
  std::size_t got = 0;
  bool read = file.countRecords(size);
  if (read) {
    // Takes the size measured just before. A file that grows meanwhile is read up to that size
    // only; an empty one asks for 0 records, which succeeds.
    bytes.resize(static_cast<std::size_t>(size));
    read = file.readBlock(bytes.data(), bytes.size(), got);
  }
  // Copied before the close, which would overwrite lastFailure() if it failed too.
  const IoFailure failure = read ? IoFailure{} : file.lastFailure();
  // Read only: a failing close loses nothing.
  (void)file.close();
  if (!read) {
    bytes.clear();
    return failure;
  }
  // A file cut short while it was read: what was read is not all of it.
  if (got != bytes.size()) {
    bytes.clear();
    return IoFailure{dos::diskReadError, "read", dosPath, {}};
  }
  return {};
}

IoStatus freeDiskSpace(const Text& dosPath, std::uint64_t& bytes) {
  bytes = 0;
  return onHostPath(dosPath, "free space",
                    [&](const std::string& host) { return fileSystem().freeSpace(host, bytes); });
}

IoStatus listDirectory(const Text& dosDirectory, std::vector<Text>& names, std::vector<Text>* unspelled) {
  names.clear();
  if (unspelled) unspelled->clear();
  std::vector<std::string> hostNames;
  if (IoStatus listed =
          onHostPath(dosDirectory, "list", [&](const std::string& host) { return fileSystem().list(host, hostNames); });
      !listed)
    return listed;
  // Sorted by the bytes of the host names, so the result does not depend on the order in which the
  // file system lists them.
  std::sort(hostNames.begin(), hostNames.end());
  for (const std::string& name : hostNames) {
    bool exact = false;
    Text dosName = utf8ToCp437(name, &exact);
    if (exact)
      names.push_back(std::move(dosName));
    else if (unspelled)
      unspelled->push_back(std::move(dosName));
  }
  return {};
}

}  // namespace kav::platform
