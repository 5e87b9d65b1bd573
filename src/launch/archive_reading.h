// An archive read with libarchive, straight from the disk through kav's
// file layer (so that the file layer's faults reach it too), one block at a
// time: no archive is ever held whole in memory.
//
//   ArchiveReading reading(file, "ZIP", block);
//   if (reading.opened()) while (archive_read_next_header(reading.handle(), &entry) == ARCHIVE_OK) ...
//   if (reading.readFailure()) ...the file itself could not be read...
//
// Which formats are tried goes by the name's extension: the one format an
// extension names (bidding for every format costs about as much as reading
// a small archive), every format and filter for the others or for "".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/io_errors.h"
#include "platform/text.h"

struct archive;

namespace kav::launch {

// An archive on the disk, as its reader reaches it.
struct ArchiveFile {
  std::string hostPath;    // as the file interface reaches it
  Text fullPath;           // its DOS path: the area's directory and its name
  Text plainName;          // its name
  std::uint64_t size = 0;  // its length, as looked at just before
};

// The extension after the last dot, upper-cased ("ZIP"), "" without one.
Text archiveExtension(const Text& plainName);
// The extension is one of the archive kinds libarchive reads.
bool isLibarchiveKind(const Text& extension);
// The extension names one format (ZIP, LZH, RAR, 7Z, CAB): a file that
// format cannot read is tried again with every format, since a file named
// as one kind may be another (an LZH called .ZIP).
bool namesOneFormat(const Text& extension);

class ArchiveReading {
 public:
  // Opens `file` for the formats `extension` names; `block` is the caller's
  // read buffer, kept for every archive of its run (sized here).
  ArchiveReading(const ArchiveFile& file, const Text& extension, std::vector<char>& block);
  ~ArchiveReading();
  ArchiveReading(const ArchiveReading&) = delete;
  ArchiveReading& operator=(const ArchiveReading&) = delete;

  // libarchive recognised the file as an archive of a format tried.
  bool opened() const { return opened_; }
  struct archive* handle() const {
    return archive_;
  }
  // The file could not be opened or read (an I/O failure, not a damaged
  // archive): what libarchive said of it cannot be trusted.
  std::optional<IoFailure> readFailure() const;
  // libarchive's words for its last error, "" when it has none.
  Text errorWords() const;

  struct Source;

 private:
  std::unique_ptr<Source> source_;
  struct archive* archive_ = nullptr;
  bool opened_ = false;
};

}  // namespace kav::launch
