// Walking and rewriting an extended description (.EXT) file entry by entry.
//
// The building blocks of the description operations (ext_desc.h); callers
// outside the data layer use those.  Texts are streamed in pieces of at
// most kExtCopyChunk bytes, so memory stays bounded whatever the length an
// entry claims.
//
// A file that ends inside an entry (inside its header or its text) has a
// partial tail: the bytes from the start of that entry to the end.  The
// walk stops before it; a rewrite keeps it, byte for byte, as the last
// thing in the new file, so nothing another program left there is lost.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "data/board.h"
#include "data/ext_entry.h"
#include "platform/dos_file.h"
#include "platform/file_replace.h"

namespace kav::data {

inline constexpr std::size_t kExtCopyChunk = 10240;
// A rewrite hands its new file over in blocks of this size: one write
// (and one look at the file's state, platform/file_watch.h) per block
// rather than two per entry.
inline constexpr std::size_t kExtWriteBlock = std::size_t{1} << 20;

// The new file of a rewrite: bytes gathered and written in large blocks.
// A failure is the file's own (hasFailed()); a file read for the rewrite
// that fails notes its failure here (noteReadFailure), so that the rewrite
// tells the first thing that went wrong.
class ExtWriter {
 public:
  explicit ExtWriter(platform::DosFile& file) : file_(file) {}
  bool write(const char* data, std::size_t count);
  // Writes what is still gathered; true when every write went through.
  bool finish();
  bool hasFailed() const { return file_.hasFailed(); }
  // Returns false, for a caller that gives up on it.
  bool noteReadFailure(const IoFailure& failure);
  // The failure of a read noted before the new file itself failed.
  const std::optional<IoFailure>& readFailure() const { return readFailure_; }

 private:
  bool handOver(const char* data, std::size_t count);
  platform::DosFile& file_;
  std::vector<char> gathered_;
  std::optional<IoFailure> readFailure_;
};

// The complete entries of a .EXT file opened byte-wise, in file order.
class ExtFileReader {
 public:
  explicit ExtFileReader(platform::DosFile& file);

  // The header of the next complete entry; false at the end of the complete
  // entries or after a read failure (failed()).
  bool next(ExtEntry& entry);
  // Where the entry last returned by next() starts.
  std::uint64_t entryOffset() const { return entryOffset_; }

  // The first `capacity` bytes at most of that entry's text.
  bool readText(char* out, std::size_t capacity);
  // That entry's whole text, appended to `out`.
  bool copyText(ExtWriter& out);
  // The partial tail (nothing when the file ends after a complete entry),
  // appended to `out`; call once next() has returned false.
  bool copyTail(ExtWriter& out);

  // A read of the file failed, and why.
  bool failed() const { return failed_; }
  const IoFailure& failure() const { return failure_; }

 private:
  bool readAt(std::uint64_t offset, char* out, std::size_t count);
  bool copyRange(std::uint64_t offset, std::uint64_t count, ExtWriter& out);
  bool fail(const IoFailure& failure);

  platform::DosFile& file_;
  IoFailure failure_;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;     // start of the next entry
  std::uint64_t entryOffset_ = 0;  // start of the current entry
  std::uint16_t textLength_ = 0;   // of the current entry
  bool failed_ = false;
  std::vector<char> chunk_;
};

// Appends `count` bytes of `in` from byte `offset` to `out`; a read that
// comes short (the file changed meanwhile) is a failure too.  A read that
// fails is noted on `out` (ExtWriter::noteReadFailure).
bool copyFileBytes(platform::DosFile& in, std::uint64_t offset, std::uint64_t count, ExtWriter& out);

// Appends a header, or a header and its text, to `out` (false on failure).
bool writeExtHeader(ExtWriter& out, const ExtEntry& header);
bool writeExtEntry(ExtWriter& out, const ExtEntry& header, const char* text);

// How a rewrite builds the new file: `writeFirst`, then every complete old
// entry in order as `keep` decides (nullopt leaves it out; else its header,
// possibly renamed, and its unchanged text), then `writeLast`, then the old
// file's partial tail.  A missing old file counts as an empty one.
// `writeBefore` puts entries of its own in front of an old entry, given its
// place among the complete old entries (0 = the first); `leftOut` is handed
// each entry `keep` leaves out, with its place and its whole text, for a
// caller that may have to put it back.
struct ExtRewrite {
  std::function<bool(ExtWriter& out)> writeFirst = {};
  std::function<bool(ExtWriter& out, std::size_t place)> writeBefore = {};
  std::function<std::optional<ExtEntry>(const ExtEntry& old)> keep = {};
  std::function<void(const ExtEntry& old, std::size_t place, std::string_view text)> leftOut = {};
  std::function<bool(ExtWriter& out)> writeLast = {};
};

// Rewrites `extPath` through "LIAHDMFO.JKS" in the board's data directory, crash
// safe: the file is either completely old or completely new whatever fails.
// On failure the old file stays and the result says why (the first thing
// that failed: a read of the old file, or of a file a step of `plan` read,
// or the new file); a failure with no DOS number when a step of `plan`
// gave up without one.  A file replaced whose rename only could not be
// made durable is replaced, with that failure.
platform::ReplaceResult rewriteExtFile(const Board& board, const Text& extPath, const ExtRewrite& plan);

}  // namespace kav::data
