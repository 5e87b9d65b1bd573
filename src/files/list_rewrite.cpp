#include "files/list_rewrite.h"

#include <algorithm>

#include "data/file_list.h"
#include "platform/dos_file.h"
#include "platform/file_replace.h"

namespace kav::files {
namespace {

// Records read and written per block: the copy costs about what a plain
// copy of the file does, not one system call per record.
constexpr std::size_t kBlockRecords = 512;

// Collects records and writes them to the scratch file a block at a time,
// in the scratch file's record size.
class BlockWriter {
 public:
  explicit BlockWriter(platform::DosFile& file) : file_(file), recordSize_(file.recordSize()) {
    buffer_.reserve(kBlockRecords * recordSize_);
  }

  bool put(const char* record) {
    buffer_.insert(buffer_.end(), record, record + recordSize_);
    return buffer_.size() < kBlockRecords * recordSize_ || flush();
  }

  bool put(const data::FileRecord& record) {
    char bytes[data::kFileRecordSize];
    data::encodeFileRecord(record, data::FileBytes(bytes, recordSize_));
    return put(bytes);
  }

  bool flush() {
    std::size_t written = 0;
    const std::size_t count = buffer_.size() / recordSize_;
    bool ok = count == 0 || file_.writeBlock(buffer_.data(), count, written, OnError::lenient);
    buffer_.clear();
    return ok;
  }

 private:
  platform::DosFile& file_;
  std::size_t recordSize_;
  std::vector<char> buffer_;
};

// The edit names only entries the file holds.
bool editFits(const ListEdit& edit, std::uint64_t entries) {
  if (edit.insertAfter && *edit.insertAfter > entries) return false;
  return std::all_of(edit.removals.begin(), edit.removals.end(),
                     [&](std::uint32_t e) { return e >= 1 && e <= entries; });
}

// Copies the list from `source` into `scratch` with the edit applied.
// False when the list cannot be read to its end or the scratch file cannot
// be written; the replacement is then abandoned.
bool copyEdited(platform::DosFile& source, std::uint64_t records, const ListEdit& edit, std::int64_t countChange,
                platform::DosFile& scratch, RewriteResult& result) {
  BlockWriter out(scratch);
  const std::size_t recordSize = source.recordSize();
  std::vector<char> block(kBlockRecords * recordSize);
  std::size_t nextRemoval = 0;
  bool inserted = !edit.insertAfter.has_value();
  std::uint64_t record = 0;
  if (!source.seek(0, OnError::lenient)) return false;
  for (;;) {
    std::size_t got = 0;
    if (!source.readBlock(block.data(), kBlockRecords, got, OnError::lenient)) return false;
    for (std::size_t i = 0; i < got; ++i, ++record) {
      const char* bytes = block.data() + i * recordSize;
      if (record == 0) {
        data::FileRecord header = data::decodeFileRecord(data::ConstFileBytes(bytes, recordSize));
        result.newCount = static_cast<std::uint32_t>(static_cast<std::uint32_t>(header.size) + countChange);
        header.size = static_cast<std::int32_t>(result.newCount);
        if (!out.put(header)) return false;
      } else if (nextRemoval < edit.removals.size() && edit.removals[nextRemoval] == record) {
        result.removed.push_back(data::decodeFileRecord(data::ConstFileBytes(bytes, recordSize)));
        ++nextRemoval;
      } else if (!out.put(bytes)) {
        return false;
      }
      if (!inserted && *edit.insertAfter == record) {
        if (!out.put(edit.inserted)) return false;
        inserted = true;
      }
    }
    if (got < kBlockRecords) break;  // the end of the file
  }
  // A file that shrank while it was copied would give a header that does
  // not match the records.
  if (record != records || nextRemoval != edit.removals.size() || !inserted) return false;
  return out.flush();
}

}  // namespace

std::uint32_t entriesInFile() {
  if (!data::currentListFile.isOpen()) return 0;
  std::uint64_t records = data::currentListFile.recordCount(OnError::lenient);
  if (data::currentListFile.hasFailed()) clearPendingIo();
  return records == 0 ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(records - 1, UINT32_MAX));
}

std::uint32_t reachableEntries() { return std::min<std::uint32_t>(data::entryCount(), entriesInFile()); }

RewriteResult rewriteCurrentList(const ListEdit& edit) {
  RewriteResult result;
  auto finish = [&](RewriteStatus status, IoFailure failure = {}) {
    result.status = status;
    result.failure = std::move(failure);
    // The caller reports the failure in words; left pending it would end
    // the program at the next strict file operation.
    if (status != RewriteStatus::rewritten) clearPendingIo();
    return result;
  };

  const Text path = data::currentListPath;
  // The list is written in the record size its file shows now.
  platform::DosFile source;
  data::ListLayout layout;
  if (!data::openListFile(source, path, OnError::lenient, platform::OpenMode::readOnly, layout))
    return finish(RewriteStatus::unreadable, source.hasFailed() ? source.firstFailure() : pendingIoFailure());
  if (!layout.writable) return finish(RewriteStatus::unknownLayout, data::unknownLayoutFailure(path, layout));
  const std::uint64_t records = source.recordCount(OnError::lenient);
  if (source.hasFailed()) return finish(RewriteStatus::unreadable, source.firstFailure());
  if (records == 0) return finish(RewriteStatus::noHeader);
  if (!editFits(edit, records - 1)) return finish(RewriteStatus::notInFile);

  const std::int64_t countChange =
      (edit.insertAfter ? 1 : 0) - static_cast<std::int64_t>(edit.removals.size());
  platform::ReplaceResult replaced =
      platform::replaceFile(path, kListScratchFile, layout.recordSize, [&](platform::DosFile& scratch) {
        result.removed.clear();
        result.removed.reserve(edit.removals.size());
        return copyEdited(source, records, edit, countChange, scratch, result);
      });
  source.close(OnError::lenient);
  if (!replaced.replaced) {
    result.removed.clear();
    if (source.hasFailed()) return finish(RewriteStatus::unreadable, source.firstFailure());
    // Another program's version of the list was kept: from now on the list
    // shows that one.
    if (replaced.failure.code == dos::sharingViolation) data::reopenFileList(OnError::lenient);
    return finish(RewriteStatus::notReplaced, replaced.failure);
  }

  // The list is the new file now: read it through a fresh handle.
  if (!data::reopenFileList(OnError::lenient))
    return finish(RewriteStatus::notReopened, data::currentListFile.firstFailure());
  return finish(RewriteStatus::rewritten);
}

Text failureWords(const IoFailure& failure) {
  if (failure.code == dos::ok) return {};
  // The caller names the file, and what was kept goes without saying.
  if (failure.code == dos::sharingViolation) return Text(dosErrorWords(failure.code));
  if (failure.driveUnmapped) return utf8ToCp437(failureReason(failure));
  Text path;
  for (char c : failure.path) {
    if (c != '\0') path += c;  // a refused name carries a NUL marker
  }
  Text where = failure.what;
  if (!path.empty()) where += (where.empty() ? "" : " ") + path;
  if (!failure.detail.empty()) where += (where.empty() ? "" : "; ") + utf8ToCp437(failure.detail);
  Text words(failureReason(failure.code));
  if (!where.empty()) words += " (" + where + ")";
  return words;
}

Text describe(const RewriteResult& result) {
  Text words = failureWords(result.failure);
  auto because = [&](const char* lead) { return Text(lead) + (words.empty() ? "." : ": " + words + "."); };
  switch (result.status) {
    case RewriteStatus::rewritten: return {};
    case RewriteStatus::notReopened: return because("The list was changed, but it cannot be opened again");
    case RewriteStatus::notInFile: return "The entry is not in the list file; the list was not changed.";
    case RewriteStatus::noHeader: return "The list file holds no header; it was not changed.";
    case RewriteStatus::unknownLayout:
      return "The list was not changed: " + data::readOnlyWords(result.failure.path, result.failure.detail);
    case RewriteStatus::unreadable: return because("The list cannot be read to its end; it was not changed");
    case RewriteStatus::notReplaced: return because("The list was not changed");
  }
  return {};
}

}  // namespace kav::files
