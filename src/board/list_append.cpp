#include "board/list_append.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/board_kind.h"
#include "data/list_layout.h"
#include "platform/board_lock.h"
#include "platform/file_replace.h"
#include "platform/file_watch.h"

namespace kav::board {
namespace {

using data::FileRecord;
using platform::DosFile;

// Records moved per block: more than the file layer's read-ahead holds, so
// each block comes straight from the disk.
constexpr std::size_t kBlockRecords = 512;

// A record goes into a list in that list's record size.
bool writeRecord(DosFile& to, const FileRecord& record) { return data::putListRecord(to, record); }

FileRecord withCount(FileRecord header, std::uint32_t count) {
  header.size = static_cast<std::int32_t>(count);
  return header;
}

// The shape of a list opened for reading (no header when it is not open);
// a failure to read it is the handle's (and the shape's `read`).
ListShape shapeOf(DosFile& list) {
  ListShape shape;
  if (!list.isOpen()) return shape;
  if (!list.countRecords(shape.records)) {
    shape.read = list.lastFailure();
    return shape;
  }
  if (shape.records == 0) return shape;
  if (!data::readListRecord(list, 0, shape.header)) {
    shape.read = list.lastFailure();
    return shape;
  }
  shape.hasHeader = true;
  shape.entries =
      static_cast<std::uint16_t>(std::min<std::uint64_t>(data::headerEntryCount(shape.header), shape.records - 1));
  return shape;
}

}  // namespace

ListShape inspectList(const Text& listPath) {
  DosFile list;
  data::ListLayout layout;
  if (platform::fileExists(listPath) && !data::openListFile(list, listPath, platform::OpenMode::readOnly, layout)) {
    ListShape unread;
    unread.read = list.firstFailure();
    return unread;
  }
  ListShape shape = shapeOf(list);
  shape.layout = layout;
  return shape;
}

bool copyListRecords(DosFile& from, std::uint64_t first, std::uint64_t count, DosFile& to, IoFailure* failure) {
  // Records are copied as bytes only between lists of one record size.
  if (from.recordSize() != to.recordSize()) {
    if (failure) *failure = IoFailure{dos::badFormat, "copy", to.path(), "record sizes differ"};
    return false;
  }
  std::vector<char> block(kBlockRecords * from.recordSize());
  if (!from.seek(first)) return false;
  while (count > 0) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, kBlockRecords));
    std::size_t got = 0, written = 0;
    if (!from.readBlock(block.data(), want, got)) return false;
    if (got == 0) break;
    if (!to.writeBlock(block.data(), got, written)) return false;
    count -= got;
  }
  return true;
}

bool rewriteList(data::Board& board, const Text& listPath, const ListWriter& write, IoFailure& failure) {
  bool replaced = false;
  // The new list is made from the old one as it is read here (or as the
  // caller read it): a change by the board's software before that reading is
  // part of it, one after it stops the replacement (nothing is asked).
  // A caller that read the list before (the sort) noted it then.
  const bool notedBefore = platform::isFileStateNoted(listPath);
  // The board's lock from the reading until the new list is in place.
  platform::BoardFileHold boardsLock;
  if (const IoStatus held = boardsLock.take(listPath); !held) {
    failure = held.failure();
    return false;
  }
  if (!notedBefore) platform::noteFileState(listPath);
  // Whether the list exists is decided by opening it, not by a directory
  // search: a list that only looked missing must never be written over by
  // a new one.
  DosFile oldList;
  data::ListLayout layout;
  const bool opened = data::openListFile(oldList, listPath, platform::OpenMode::readOnly, layout);
  const IoFailure openFailure = oldList.hasFailed() ? oldList.firstFailure() : IoFailure{};
  if (!opened && openFailure.code != dos::fileNotFound) {
    failure = openFailure;
  } else if (opened && !layout.writable) {
    failure = data::unknownLayoutFailure(listPath, layout);
  } else {
    // The new list keeps the old one's record size; a list without a header
    // gets the size of a new list.
    const std::size_t recordSize =
        opened && layout.hasHeader ? layout.recordSize : data::newListLayout(board).recordSize;
    platform::ReplaceResult result = platform::replaceFile(
        listPath, kListScratchFile, recordSize,
        [&](DosFile& newList) { return write(oldList, newList) && !(opened && oldList.hasFailed()); },
        platform::ChangedTarget::refuse);
    // The old list was only read: a failing close loses nothing.
    if (oldList.isOpen()) oldList.close();
    replaced = result.replaced;
    if (replaced)
      failure = {};
    else if (opened && oldList.hasFailed())
      failure = oldList.firstFailure();
    else if (result.failure.code != dos::ok)
      failure = result.failure;
    else
      failure = {dos::diskWriteError, "rewrite", listPath, ""};
  }
  if (!notedBefore) platform::forgetFileState(listPath);
  return replaced;
}

bool addListEntries(data::Board& board, const Text& listPath, const std::vector<FileRecord>& entries,
                    std::size_t entriesRecordSize, IoFailure& failure) {
  const auto added = static_cast<std::uint32_t>(entries.size());
  const bool first = data::addsNewestFirst(board.release());
  return rewriteList(
      board, listPath,
      [&](DosFile& oldList, DosFile& newList) {
        const ListShape shape = shapeOf(oldList);
        if (oldList.isOpen() && oldList.hasFailed()) return false;
        if (shape.room() < added) return false;
        FileRecord header = withCount(data::movedEntryListHeader(), added);
        if (shape.hasHeader) {
          // A header that promises more entries than the file holds is set
          // right; otherwise the count grows as the board software expects.
          const bool countTrue = data::headerEntryCount(shape.header) == shape.entries;
          header = withCount(shape.header,
                             countTrue ? static_cast<std::uint32_t>(shape.header.size) + added : shape.entries + added);
        }
        if (first)
          for (const FileRecord& entry : entries) data::dateHeaderBy(header, entry);
        auto putNew = [&] {
          for (const FileRecord& entry : entries)
            if (!writeRecord(newList, data::recordForListSize(entry, entriesRecordSize, newList.recordSize())))
              return false;
          return true;
        };
        if (!writeRecord(newList, header)) return false;
        if (first && !putNew()) return false;
        if (shape.hasHeader && !copyListRecords(oldList, 1, shape.entries, newList)) return false;
        if (!first && !putNew()) return false;
        if (!shape.hasHeader) return true;
        // What lay beyond the count stays, less the records the new entries
        // were written over.
        const std::uint64_t rest = std::uint64_t{1} + shape.entries + added;
        return rest >= shape.records || copyListRecords(oldList, rest, shape.records - rest, newList);
      },
      failure);
}

}  // namespace kav::board
