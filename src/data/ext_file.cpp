/*
 * Rebuilds a description file by streaming its old entries through a reader into a buffering
 * writer, while a plan of callbacks decides what is added, renamed or dropped. rewriteExtFile
 * hands the building step to platform::replaceFile, which works through the temporary file in the
 * data directory. The reader holds one position that next() advances, and the text calls refer to
 * the entry next() gave last. Read failures travel through the writer, so the caller learns
 * whether the source or the output broke.
 */
#include "data/ext_file.h"

#include <algorithm>
#include <array>

#include "data/bbs_config.h"
#include "platform/dos_path.h"
#include "platform/file_replace.h"
#include "platform/file_system.h"

namespace kav::data {
namespace {

// A read that brought fewer bytes than the file's size promised.
IoFailure shortRead(const platform::DosFile& file) { return IoFailure{dos::diskReadError, "read", file.path(), {}}; }

enum class Presence { there, missing, unknown };

// Whether the old file is there.  Unlike fileExists(), a failure to tell is
// not taken for a missing file: the rewrite would then lose every entry.
Presence presenceOf(const Text& dosPath, IoFailure& why) {
  switch (platform::filePresence(dosPath, &why)) {
    case platform::FilePresence::there:
      return Presence::there;
    case platform::FilePresence::missing:
      return Presence::missing;
    default:
      return Presence::unknown;
  }
}

}  // namespace

// Small pieces gather up to kExtWriteBlock bytes. Pending bytes go out before a piece that would
// overflow the block, which keeps the output in order; a piece of a whole block or more then skips
// the buffer.
bool ExtWriter::write(const char* data, std::size_t count) {
  if (gathered_.size() + count > kExtWriteBlock && !finish()) return false;
  if (count >= kExtWriteBlock) return handOver(data, count);
  if (gathered_.capacity() < kExtWriteBlock) gathered_.reserve(kExtWriteBlock);
  gathered_.insert(gathered_.end(), data, data + count);
  return true;
}

bool ExtWriter::finish() {
  if (gathered_.empty()) return !hasFailed();
  const bool ok = handOver(gathered_.data(), gathered_.size());
  gathered_.clear();
  return ok;
}

bool ExtWriter::handOver(const char* data, std::size_t count) {
  std::size_t written = 0;
  return !hasFailed() && file_.writeBlock(data, count, written);
}

// Keeps the first read failure, and none once writing has failed. Returning false lets callers
// stop and report in one statement.
bool ExtWriter::noteReadFailure(const IoFailure& failure) {
  if (!readFailure_ && !hasFailed()) readFailure_ = failure;
  return false;
}

ExtFileReader::ExtFileReader(platform::DosFile& file) : file_(file) {
  if (!file_.countRecords(size_)) fail(file_.lastFailure());
  if (file_.hasFailed() && !failed_) fail(file_.firstFailure());
}

bool ExtFileReader::fail(const IoFailure& failure) {
  if (!failed_) failure_ = failure;
  failed_ = true;
  return false;
}

// The size check comes first because the subtractions are unsigned. An entry cut short leaves
// position_ at its header: with 20 bytes left and a length of 10, only 5 text bytes remain, so all
// 20 become the tail for copyTail().
bool ExtFileReader::next(ExtEntry& entry) {
  if (failed_ || size_ - position_ < kExtHeaderSize) return false;
  std::array<char, kExtHeaderSize> bytes;
  if (!readAt(position_, bytes.data(), bytes.size())) return false;
  const ExtEntry header = decodeExtEntry(bytes);
  if (size_ - position_ - kExtHeaderSize < header.length) return false;  // ends inside the text
  entryOffset_ = position_;
  textLength_ = header.length;
  position_ += kExtHeaderSize + header.length;
  entry = header;
  return true;
}

bool ExtFileReader::readText(char* out, std::size_t capacity) {
  return readAt(entryOffset_ + kExtHeaderSize, out, std::min<std::size_t>(textLength_, capacity));
}

bool ExtFileReader::copyText(ExtWriter& out) { return copyRange(entryOffset_ + kExtHeaderSize, textLength_, out); }

bool ExtFileReader::copyTail(ExtWriter& out) { return copyRange(position_, size_ - position_, out); }

bool ExtFileReader::readAt(std::uint64_t offset, char* out, std::size_t count) {
  std::size_t got = 0;
  if (!file_.seek(offset) || !file_.readBlock(out, count, got)) return fail(file_.lastFailure());
  if (got < count) return fail(shortRead(file_));
  return true;
}

bool ExtFileReader::copyRange(std::uint64_t offset, std::uint64_t count, ExtWriter& out) {
  const bool ok = copyFileBytes(file_, offset, count, out);
  // Only a failed read marks the reader as failed; a failed write stays with the writer.
  if (!ok && out.readFailure()) fail(*out.readFailure());
  return ok;
}

bool copyFileBytes(platform::DosFile& in, std::uint64_t offset, std::uint64_t count, ExtWriter& out) {
  std::array<char, kExtCopyChunk> chunk;
  if (!in.seek(offset)) return out.noteReadFailure(in.lastFailure());
  while (count > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, chunk.size()));
    std::size_t got = 0;
    if (!in.readBlock(chunk.data(), want, got)) return out.noteReadFailure(in.lastFailure());
    if (got < want) return out.noteReadFailure(shortRead(in));
    if (!out.write(chunk.data(), got)) return false;
    count -= got;
  }
  return true;
}

bool writeExtHeader(ExtWriter& out, const ExtEntry& header) {
  std::array<char, kExtHeaderSize> bytes;
  encodeExtEntry(header, bytes);
  return out.write(bytes.data(), bytes.size());
}

bool writeExtEntry(ExtWriter& out, const ExtEntry& header, const char* text) {
  return writeExtHeader(out, header) && out.write(text, header.length);
}

platform::ReplaceResult rewriteExtFile(const Board& board, const Text& extPath, const ExtRewrite& plan) {
  IoFailure unseen;
  const Presence before = presenceOf(extPath, unseen);
  // Stops before anything is replaced, since the old entries might exist.
  if (before == Presence::unknown) return {false, unseen};
  const bool oldThere = before == Presence::there;
  auto buildNew = [&](ExtWriter& out) {
    if (plan.writeFirst && !plan.writeFirst(out)) return false;
    platform::DosFile in;
    std::optional<ExtFileReader> reader;
    if (oldThere) {
      if (!in.reset(extPath, 1, platform::OpenMode::readOnly)) return out.noteReadFailure(in.lastFailure());
      reader.emplace(in);
      ExtEntry old;
      std::vector<char> leftText;
      // `place` counts old entries from 0, dropped ones included, and writeBefore runs before keep
      // decides.
      for (std::size_t place = 0; reader->next(old); ++place) {
        if (plan.writeBefore && !plan.writeBefore(out, place)) return false;
        std::optional<ExtEntry> kept = plan.keep ? plan.keep(old) : old;
        if (!kept) {
          if (plan.leftOut) {
            leftText.resize(old.length);
            if (!reader->readText(leftText.data(), leftText.size())) return out.noteReadFailure(reader->failure());
            plan.leftOut(old, place, std::string_view(leftText.data(), leftText.size()));
          }
          continue;
        }
        // keep may change the name, but a length differing from the bytes copied would shift every
        // later header.
        kept->length = old.length;  // the text goes over unchanged
        if (!writeExtHeader(out, *kept) || !reader->copyText(out)) return false;
      }
      // next() also returns false on a failed read; going on would pass the remaining entries off
      // as the tail, without asking keep.
      if (reader->failed()) return out.noteReadFailure(reader->failure());
    }
    if (plan.writeLast && !plan.writeLast(out)) return false;
    // The incomplete entry must stay last: anything written after it would be read as the rest of
    // its text.
    if (reader && !reader->copyTail(out)) return false;
    return out.finish();
  };
  // Lives outside the build step because the writer is gone when replaceFile returns.
  std::optional<IoFailure> readFailure;
  auto build = [&](platform::DosFile& file) {
    ExtWriter out(file);
    const bool built = buildNew(out);
    readFailure = out.readFailure();
    return built;
  };
  platform::ReplaceResult result = platform::replaceFile(extPath, board.dataDir() + kExtTempName, 1, build);
  // A failed read of the old file is the real cause, so it takes the place of the failure
  // replaceFile gave.
  if (!result.replaced && readFailure) result.failure = *readFailure;
  return result;
}

}  // namespace kav::data
