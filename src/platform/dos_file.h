// Files as the DOS program sees them: opened by DOS path, read and written
// in records of a fixed size.  Built on the file interface (file_system.h)
// and the path resolution (dos_path.h); the data files of the board are all
// reached here.
//
// A handle's operation that fails returns false (recordCount: 0) and keeps
// the failure on the handle: lastFailure() is why the last failing call
// failed, firstFailure() the first failure since the handle was opened
// (hasFailed), so a caller that wrote a whole file can tell whether every
// step went through.  The whole-file operations return an IoStatus.
// The caller decides what a failure means (io_errors.h).
//
// Reads come through a read-ahead buffer, so walking a list record by record
// costs about what reading the file end to end does.  The buffer follows the
// handle's own writes; a file changed through another handle meanwhile is
// seen again after reset().
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::platform {

class DosFile {
 public:
  DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile(DosFile&&) noexcept;
  DosFile& operator=(DosFile&&) noexcept;
  ~DosFile();  // closes silently

  // Opens an existing file (Pascal Reset).  recordSize 1 = byte-wise.
  bool reset(const Text& dosPath, std::size_t recordSize, OpenMode access = OpenMode::readWrite);
  // Creates the file or empties an existing one (Pascal Rewrite).
  bool rewrite(const Text& dosPath, std::size_t recordSize);

  bool isOpen() const;
  const Text& path() const;
  std::size_t recordSize() const;
  // Reads and writes records of another size from now on, from record 0
  // (for a file whose record size is told by its first bytes).
  void setRecordSize(std::size_t recordSize);

  // Positions at a record number.
  bool seek(std::uint64_t record);
  // The position, in records.
  std::uint64_t position() const;
  // Whole records in the file (a partial tail does not count); 0 when the
  // size cannot be taken.
  std::uint64_t recordCount();
  // The same, false when the size cannot be taken.
  bool countRecords(std::uint64_t& records);
  bool atEnd();

  // One record; reading past the end or a short read fails with
  // dos::diskReadError.
  bool read(void* record);
  // Up to `count` records; `got` tells how many came (BlockRead).
  bool readBlock(void* records, std::size_t count, std::size_t& got);
  // One record; a short write fails with dos::diskWriteError.
  bool write(const void* record);
  bool writeBlock(const void* records, std::size_t count, std::size_t& written);

  // Forces the data to the disk.
  bool flush();
  // Starts writing the data to the disk without waiting for it (a hint that
  // makes the flush to come quicker; flush() is still what makes it safe).
  void startFlush();
  bool close();
  // From now on a write into the file fails, writing nothing, when the file
  // is no longer as noted (platform/file_watch.h): dos::sharingViolation.
  void writeOnlyAsNoted();
  // Forgets the bytes read ahead: another handle wrote the file, and the
  // next read is to see what it wrote.
  void dropReadAhead();

  // The first failure met by this handle since it was opened.
  bool hasFailed() const;
  const IoFailure& firstFailure() const;
  // Why the last call that failed failed (none: no DOS number).
  const IoFailure& lastFailure() const;

 private:
  bool openWith(const Text& dosPath, std::size_t recordSize, const char* what,
                const std::function<DosError(const std::string&, std::unique_ptr<File>&)>& opener);
  bool failNotOpen(const char* what);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// File-existence test: true for a regular file only.  Discards a pending
// lenient failure, like the DOS directory search it stands for.
bool fileExists(const Text& dosPath);
bool directoryExists(const Text& dosPath);
// Whether a regular file is there, for a step that must not take "cannot
// tell" for "not there" (a file left behind, or one written over, would
// follow).  `other`: something else of that name, such as a directory.
// For `other` and `unknown`, `why` (when given) says what is in the way.
// A path on a drive with no mapping is `unknown` with why.driveUnmapped:
// out of reach, never taken for a missing file.
enum class FilePresence { there, missing, other, unknown };
FilePresence filePresence(const Text& dosPath, IoFailure* why = nullptr);

// True when both paths name one existing file, however they are spelled
// (letter case, separators, a link, two drives mapped onto one directory).
bool sameExistingFile(const Text& dosPathA, const Text& dosPathB);

// Whole-file operations.
IoStatus eraseFile(const Text& dosPath);
IoStatus renameFile(const Text& fromDosPath, const Text& toDosPath);
// Renames the file `fromName` of host directory `hostDirectory` to
// `toName` (both names as the disk spells them), never over anything of
// that name (dos::accessDenied then, nothing done).  A name that is empty,
// ".", "..", or holds a '/' or a NUL would lead out of the directory and is
// refused (dos::accessDenied).
IoStatus renameInDirectory(const std::string& hostDirectory, const std::string& fromName, const std::string& toName);
// Makes the renames in host directory `hostDirectory` durable.
IoStatus syncHostDirectory(const std::string& hostDirectory);
IoStatus makeDirectory(const Text& dosPath);
IoStatus removeDirectory(const Text& dosPath);
// Size in bytes of a file opened read-only (so read-only files can be
// measured); a failure when it cannot be taken.
IoStatus measureFile(const Text& dosPath, std::uint64_t& bytes);
// Every byte of a file opened read-only, for the board's text files
// (config.json, dirs.json); a failure when it cannot be read to its end.
IoStatus readWholeFile(const Text& dosPath, std::string& bytes);
// Free bytes on the disk that holds `dosPath`.
IoStatus freeDiskSpace(const Text& dosPath, std::uint64_t& bytes);
// Names (CP437) of the entries of a directory, without "." and "..";
// names that have no CP437 spelling are left out (`unspelled`, when
// given, gets them as CP437 with '?' for what has none).
IoStatus listDirectory(const Text& dosDirectory, std::vector<Text>& names, std::vector<Text>* unspelled = nullptr);

}  // namespace kav::platform
