#include "board/list_rewrite.h"

#include <algorithm>
#include <span>

#include "data/entry_identity.h"
#include "data/ext_entry.h"
#include "data/list_image.h"
#include "platform/board_lock.h"
#include "platform/dos_file.h"
#include "platform/file_replace.h"
#include "platform/io_errors.h"

namespace kav::board {
namespace {

// Records written per block: the copy costs about what a plain copy of the
// file does, not one system call per record.
constexpr std::size_t kBlockRecords = 512;

// Readings of the list that a write by the board may make kav start again.
constexpr int kAttempts = 4;

// The edit, in the numbers of the list as it is now.
struct PlacedEdit {
  std::vector<std::uint32_t> removals;  // ascending
  std::optional<std::uint32_t> insertAfter;
  bool insertedDatesHeader = false;
};

// Finds the entries of `edit` (numbered as in `before`) in `now`.  False,
// with the status set, when the edit cannot go on.
bool placeEdit(const ListEdit& edit, std::span<const data::FileRecord> before, std::span<const data::FileRecord> now,
               PlacedEdit& placed, RewriteResult& result) {
  placed.insertedDatesHeader = edit.insertedDatesHeader;
  auto lose = [&](const data::EntryRef& ref, data::Found found) {
    result.lostName = data::nameKey(ref.asRead.fileName);
    result.status = found == data::Found::gone ? RewriteStatus::entryGone : RewriteStatus::entryAmbiguous;
    return false;
  };
  std::vector<std::uint32_t> named = edit.removals;
  if (edit.insertAfter && *edit.insertAfter > 0) named.push_back(*edit.insertAfter);
  for (std::uint32_t n : named) {
    if (n < 1 || n > before.size()) {
      result.status = RewriteStatus::notInFile;
      return false;
    }
  }
  // The list as kav read it (the usual case): every entry where it was.
  if (before.data() == now.data() || std::equal(before.begin(), before.end(), now.begin(), now.end())) {
    placed.removals = edit.removals;
    std::sort(placed.removals.begin(), placed.removals.end());
    placed.removals.erase(std::unique(placed.removals.begin(), placed.removals.end()), placed.removals.end());
    placed.insertAfter = edit.insertAfter;
    return true;
  }
  const std::vector<data::EntryRef> refs = data::refsTo(before, named);
  for (std::size_t i = 0; i < edit.removals.size(); ++i) {
    const data::Location at = data::locateEntry(now, refs[i]);
    if (at.found == data::Found::here)
      placed.removals.push_back(at.number);
    else if (edit.skipLost)
      ++result.lost;
    else
      return lose(refs[i], at.found);
  }
  std::sort(placed.removals.begin(), placed.removals.end());
  placed.removals.erase(std::unique(placed.removals.begin(), placed.removals.end()), placed.removals.end());
  if (edit.insertAfter) {
    placed.insertAfter = 0;
    if (*edit.insertAfter > 0) {
      const data::Location at = data::locateEntry(now, refs.back());
      if (at.found != data::Found::here) return lose(refs.back(), at.found);
      placed.insertAfter = at.number;
    }
  }
  if (!edit.removals.empty() && placed.removals.empty() && !edit.insertAfter) {
    result.status = RewriteStatus::allLost;
    return false;
  }
  return true;
}

// The new list's bytes: `now` with the placed edit.  `entries` are the
// entries `now` holds, decoded.
std::vector<char> editedBytes(const data::ListImage& now, std::span<const data::FileRecord> entries,
                              const PlacedEdit& edit, const data::FileRecord& inserted, RewriteResult& result) {
  // In the record size the list has now.
  const std::size_t size = now.recordSize();
  std::vector<char> out;
  result.removed.reserve(edit.removals.size());
  out.reserve(now.bytes.size() + size);
  auto put = [&](const data::FileRecord& record) {
    const std::size_t at = out.size();
    out.resize(at + size);
    data::encodeFileRecord(record, data::FileBytes(out.data() + at, size));
  };
  const std::int64_t countChange = (edit.insertAfter ? 1 : 0) - static_cast<std::int64_t>(edit.removals.size());
  data::FileRecord header = now.record(0);
  result.newCount = static_cast<std::uint32_t>(static_cast<std::uint32_t>(header.size) + countChange);
  header.size = static_cast<std::int32_t>(result.newCount);
  if (edit.insertAfter && edit.insertedDatesHeader) data::dateHeaderBy(header, inserted);
  put(header);
  if (edit.insertAfter && *edit.insertAfter == 0) put(inserted);
  std::size_t nextRemoval = 0;
  for (std::uint64_t record = 1; record < now.records(); ++record) {
    const char* bytes = now.bytes.data() + record * size;
    if (nextRemoval < edit.removals.size() && edit.removals[nextRemoval] == record) {
      result.removed.push_back(record <= entries.size() ? entries[record - 1] : now.record(record));
      ++nextRemoval;
    } else {
      out.insert(out.end(), bytes, bytes + size);
    }
    if (edit.insertAfter && *edit.insertAfter == record) put(inserted);
  }
  return out;
}

// The new numbers of the entries of `now` once `edit` is made.
std::vector<std::uint32_t> numbersAfter(std::size_t entries, const PlacedEdit& edit) {
  std::vector<std::uint32_t> to(entries, 0);
  std::size_t nextRemoval = 0;
  std::uint32_t removedSoFar = 0;
  for (std::uint32_t e = 1; e <= entries; ++e) {
    if (nextRemoval < edit.removals.size() && edit.removals[nextRemoval] == e) {
      ++nextRemoval;
      ++removedSoFar;
      continue;
    }
    to[e - 1] = e - removedSoFar + (edit.insertAfter && *edit.insertAfter < e ? 1 : 0);
  }
  return to;
}

// The entries of `now` once `edit` is made, `inserted` in its place.
std::vector<data::FileRecord> entriesAfter(std::vector<data::FileRecord> now, const PlacedEdit& edit,
                                           const data::FileRecord& inserted) {
  std::vector<data::FileRecord> out;
  out.reserve(now.size() + 1);
  if (edit.insertAfter && *edit.insertAfter == 0) out.push_back(inserted);
  std::size_t nextRemoval = 0;
  for (std::uint32_t e = 1; e <= now.size(); ++e) {
    if (nextRemoval < edit.removals.size() && edit.removals[nextRemoval] == e) {
      ++nextRemoval;
    } else {
      out.push_back(now[e - 1]);
    }
    if (edit.insertAfter && *edit.insertAfter == e) out.push_back(inserted);
  }
  return out;
}

bool writeAll(platform::DosFile& scratch, const std::vector<char>& bytes) {
  const std::size_t size = scratch.recordSize();
  const std::size_t records = bytes.size() / size;
  for (std::size_t at = 0; at < records; at += kBlockRecords) {
    std::size_t written = 0;
    const std::size_t count = std::min(kBlockRecords, records - at);
    if (!scratch.writeBlock(bytes.data() + at * size, count, written)) return false;
  }
  return true;
}

}  // namespace

std::uint32_t entriesInFile(data::OpenList& list) {
  platform::DosFile& file = list.file();
  if (!file.isOpen()) return 0;
  // A list that cannot be measured holds no entry; the handle keeps why,
  // and the next read of an entry meets it again.
  std::uint64_t records = 0;
  if (!file.countRecords(records)) return 0;
  return records == 0 ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(records - 1, UINT32_MAX));
}

std::uint32_t reachableEntries(data::OpenList& list) {
  return std::min<std::uint32_t>(list.entryCount(), entriesInFile(list));
}

RewriteResult rewriteOpenList(data::OpenList& list, const ListEdit& edit) {
  RewriteResult result;
  // The caller reports the failure in words.
  auto finish = [&](RewriteStatus status, IoFailure failure = {}) {
    result.status = status;
    result.failure = std::move(failure);
    return std::move(result);  // the last use
  };

  const Text path = list.path();
  // The entries as kav showed them; the list is opened again (and they are
  // read anew) only once they are no longer needed.
  const std::vector<data::FileRecord>& before = list.entriesAsRead();
  data::ListImage now;
  bool asShown = false;
  std::vector<char> bytes;
  PlacedEdit placed;
  platform::ReplaceResult replaced;
  for (int attempt = 1;; ++attempt) {
    result = RewriteResult{};
    placed = PlacedEdit{};
    // The board's lock from this reading until the new list is in place:
    // the board reads the list kav wrote, never the one it replaced.
    platform::BoardFileHold boardsLock;
    if (const IoStatus held = boardsLock.take(path); !held) {
      (void)list.reopen();  // what kav shows is the list as it is; why it cannot be read is the next reading's
      return finish(RewriteStatus::notReplaced, held.failure());
    }
    IoFailure unread;
    if (!data::readListBytes(path, now, unread)) return finish(RewriteStatus::unreadable, unread);
    if (!now.layout.writable) return finish(RewriteStatus::unknownLayout, data::unknownLayoutFailure(path, now.layout));
    if (now.records() == 0) return finish(RewriteStatus::noHeader);
    // The file as kav read it holds the entries kav shows, where it showed
    // them: they need not be decoded again.
    asShown = now.bytes == list.bytesAsRead();
    if (!asShown) data::decodeEntries(now);
    const std::vector<data::FileRecord>& entriesNow = asShown ? before : now.entries;
    if (!placeEdit(edit, before, entriesNow, placed, result)) {
      // What kav shows from now on is the list as it is (one that cannot
      // be opened again shows as empty; the result tells the edit's fate).
      list.reopen();
      return finish(result.status);
    }
    bytes = editedBytes(now, entriesNow, placed, edit.inserted, result);
    replaced = platform::replaceFile(
        path, kListScratchFile, now.recordSize(), [&](platform::DosFile& scratch) { return writeAll(scratch, bytes); },
        platform::ChangedTarget::refuse);
    if (replaced.replaced) break;
    result.removed.clear();
    // The board wrote the list meanwhile: start again from what it holds.
    if (replaced.failure.code == dos::sharingViolation && attempt < kAttempts) continue;
    list.reopen();
    return finish(RewriteStatus::notReplaced, replaced.failure);
  }

  // Where each entry kav had read is now: through the list as it was on
  // disk, then through the edit.
  const std::vector<data::FileRecord>& entriesNow = asShown ? before : now.entries;
  const std::vector<std::uint32_t> inNow = data::followEntries(before, entriesNow);
  const std::vector<std::uint32_t> afterEdit = numbersAfter(entriesNow.size(), placed);
  result.entryMap.assign(before.size(), 0);
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (inNow[i] != 0) result.entryMap[i] = afterEdit[inNow[i] - 1];
  }
  if (placed.insertAfter) {
    const std::uint32_t anchor = *placed.insertAfter;
    const auto removedBelow = static_cast<std::uint32_t>(
        std::upper_bound(placed.removals.begin(), placed.removals.end(), anchor) - placed.removals.begin());
    result.insertedAt = anchor - removedBelow + 1;
  }

  // The list is the new file now: opened through a fresh handle, what kav
  // shows taken from the edit while the file is the one it put in place.
  std::vector<data::FileRecord> written =
      entriesAfter(asShown ? std::vector<data::FileRecord>(before) : std::move(now.entries), placed, edit.inserted);
  if (!list.reopenWritten(std::move(written), std::move(bytes)))
    return finish(RewriteStatus::notReopened, list.file().firstFailure());
  // A replaced list whose rename only could not be made durable is the new
  // list all the same: the result carries that failure for a caller that
  // tells it.
  return finish(RewriteStatus::rewritten, replaced.failure);
}

Text describe(const RewriteResult& result) {
  Text words = failureWords(result.failure);
  auto because = [&](const char* lead) { return Text(lead) + (words.empty() ? "." : ": " + words + "."); };
  switch (result.status) {
    case RewriteStatus::rewritten:
      return {};
    case RewriteStatus::notReopened:
      return because("The list was changed, but it cannot be opened again");
    case RewriteStatus::notInFile:
      return "The entry is not in the list file; the list was not changed.";
    case RewriteStatus::noHeader:
      return "The list file holds no header; it was not changed.";
    case RewriteStatus::unknownLayout:
      return "The list was not changed: " + data::readOnlyWords(result.failure.path, result.failure.detail);
    case RewriteStatus::unreadable:
      return because("The list cannot be read to its end; it was not changed");
    case RewriteStatus::notReplaced:
      return because("The list was not changed");
    case RewriteStatus::entryGone:
      return result.lostName + " is no longer in the list; nothing was changed.";
    case RewriteStatus::entryAmbiguous:
      return result.lostName + " is listed twice and changed on disk; nothing was changed.";
    case RewriteStatus::allLost:
      return "The tagged entries are no longer in the list; nothing was changed.";
  }
  return {};
}

}  // namespace kav::board
