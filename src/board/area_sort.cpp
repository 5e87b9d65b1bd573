#include "board/area_sort.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "board/list_append.h"
#include "board/upload_date.h"
#include "data/area_list.h"
#include "data/area_number.h"
#include "data/list_blocks.h"
#include "data/open_list.h"
#include "platform/file_watch.h"

namespace kav::board {
namespace {

using platform::DosFile;

// Sorted entries are gathered into blocks of this many (about 1 MB) before
// they are written: large writes are what the disk takes fastest.
constexpr std::uint32_t kWriteBlockRecords = 7168;

const std::array<std::uint8_t, 256>& upperTable() {
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = platform::upCase(static_cast<std::uint8_t>(c));
    return t;
  }();
  return table;
}

// Where a record stands among upload dates: its date text up to the NUL
// (the whole field when it has none) and its dateSeconds.
UploadMoment uploadMomentOfRecord(const void* record) {
  const char* bytes = static_cast<const char*>(record);
  const char* text = bytes + data::file_layout::dateOffset;
  const std::size_t length = std::find(text, text + data::file_layout::dateSize, '\0') - text;
  return uploadMomentOf(std::string_view(text, length), data::getU32(bytes + data::file_layout::dateSecondsOffset));
}

// What the engine sorts for each entry: its sort key, worked out once from
// the record, and its place in the list as read (0 for entry 1).  Keys
// compare as two unsigned numbers, `major` first.
//   by name: the 13 bytes of the name field, upper-cased up to the NUL and
//            0 from there on, most significant first: 8 in `major`, 5 at
//            the top of `minor`.  A NUL sorts before every character, so
//            this is lessByName's order.
//   by date: the upload moment's sort key (board/upload_date.h) in `major`.
// The place fills the low 16 bits of `minor`, so equal names or dates keep
// the order they had.
struct EntryKey {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
};
static_assert(sizeof(EntryKey) == 16, "an entry key fits the engine's slot");
static_assert(data::file_layout::fileNameSize == 13, "the name key holds 13 bytes");

EntryKey entryKey(const char* record, std::uint16_t place, SortMode mode, const std::array<std::uint8_t, 256>& upper) {
  EntryKey key;
  if (mode == SortMode::byDate) {
    key.major = uploadMomentOfRecord(record).sortKey();
  } else {
    // Every byte from the first NUL on counts as 0: `live` turns to 0 at
    // the NUL and stays so (a mask, not a loop that stops: quicker).
    const auto* name = reinterpret_cast<const std::uint8_t*>(record + data::file_layout::fileNameOffset);
    std::uint64_t live = ~std::uint64_t{0};
    auto next = [&](std::size_t i) {
      const std::uint64_t c = upper[name[i]];
      if (c == 0) live = 0;
      return c & live;
    };
    for (std::size_t i = 0; i < 8; ++i) key.major = key.major << 8 | next(i);
    for (std::size_t i = 8; i < 13; ++i) key.minor = key.minor << 8 | next(i);
    key.minor <<= 24;
  }
  key.minor |= place;
  return key;
}

std::uint16_t placeOf(const EntryKey& key) { return static_cast<std::uint16_t>(key.minor); }

struct KeyOrder {
  bool operator()(const void* a, const void* b) const {
    const auto* x = static_cast<const EntryKey*>(a);
    const auto* y = static_cast<const EntryKey*>(b);
    return x->major < y->major || (x->major == y->major && x->minor < y->minor);
  }
};

// The list as it lies in memory during a sort: the header and the entries
// in list order, and room to gather the sorted entries for writing.
struct ListInMemory {
  const char* records = nullptr;  // record 0 (the header) to record `entries`
  std::uint32_t entries = 0;
  char* writeBlock = nullptr;       // kWriteBlockRecords records, or `entries` when fewer
  std::uint16_t* places = nullptr;  // where each entry of the write block comes from
  std::uint32_t writeBlockRecords = 0;
  std::size_t recordSize = data::kFileRecordSize;  // the list's own

  const char* entry(std::uint16_t place) const { return records + (std::size_t{place} + 1) * recordSize; }
};

// Fills the write block with the next entries in sorted order; how many.
// The entries lie all over the list, so each is fetched from memory a few
// entries ahead of its copy instead of stalling the copy.
std::uint32_t gatherSorted(SortSession& session, const ListInMemory& memory) {
  std::uint32_t count = 0;
  EntryKey key;
  while (count < memory.writeBlockRecords && session.getElement(&key)) memory.places[count++] = placeOf(key);
  constexpr std::uint32_t kAhead = 16;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (i + kAhead < count) {
      const char* coming = memory.entry(memory.places[i + kAhead]);
      __builtin_prefetch(coming);
      __builtin_prefetch(coming + 64);
      __builtin_prefetch(coming + memory.recordSize - 1);
    }
    std::memcpy(memory.writeBlock + std::size_t{i} * memory.recordSize, memory.entry(memory.places[i]),
                memory.recordSize);
  }
  return count;
}

// Reads the header and `entries` entries of `list` in one piece and offers
// the engine a key for each.  When memory runs out nothing more is offered
// and `putFailed` is set.  When the list cannot be read nothing is offered
// either, and `list` holds the failure.
void feedRecords(SortSession& session, data::ListBlocks& list, std::uint32_t entries, SortMode mode,
                 ListInMemory& memory, bool& putFailed) {
  const std::uint32_t writeBlockRecords = std::min(entries, kWriteBlockRecords);
  const std::size_t recordSize = list.recordSize();
  const std::size_t listBytes = (std::size_t{entries} + 1) * recordSize;
  const std::size_t writeBytes = std::size_t{writeBlockRecords} * recordSize;
  auto* block = static_cast<char*>(
      session.allocate(listBytes + writeBytes + std::size_t{writeBlockRecords} * sizeof(std::uint16_t)));
  if (block == nullptr) {
    putFailed = true;
    return;
  }
  std::size_t got = 0;
  if (!list.read(0, block, std::size_t{entries} + 1, got) || got == 0) return;
  memory.records = block;
  memory.entries = static_cast<std::uint32_t>(got - 1);  // fewer only when the file shrank meanwhile
  memory.writeBlock = block + listBytes;
  memory.places = reinterpret_cast<std::uint16_t*>(block + listBytes + writeBytes);
  memory.writeBlockRecords = writeBlockRecords;
  memory.recordSize = recordSize;
  const auto& upper = upperTable();
  for (std::uint32_t i = 0; i < memory.entries; ++i) {
    const auto place = static_cast<std::uint16_t>(i);
    const EntryKey key = entryKey(memory.entry(place), place, mode, upper);
    if (!session.putElement(&key)) {
      putFailed = true;
      return;
    }
  }
}

// What became of the sorted list.
enum class Replacement {
  replaced,          // it is the list now (or there was nothing to write)
  changedMeanwhile,  // another program changed the list since it was read: kept as it wrote it
  failed,            // it could not be written or put in place (`failure`): the list is as it was
};

// Writes the new list: the header as read, the entries in the engine's
// order, then whatever the old file holds beyond them.
Replacement fetchRecords(data::Board& board, SortSession& session, const ListInMemory& memory, const Text& listPath,
                         IoFailure& failure) {
  if (memory.records == nullptr) return Replacement::replaced;  // nothing was read: nothing to write
  bool otherRecordSize = false;
  const bool replaced = rewriteList(
      board, listPath,
      [&](DosFile& oldList, DosFile& newList) {
        // Another program wrote the list in the other record size meanwhile.
        if (newList.recordSize() != memory.recordSize) {
          otherRecordSize = true;
          return false;
        }
        std::size_t written = 0;
        if (!newList.writeBlock(memory.records, 1, written)) return false;
        // The disk starts on each block while the next one is gathered.
        while (const std::uint32_t count = gatherSorted(session, memory)) {
          if (!newList.writeBlock(memory.writeBlock, count, written)) return false;
          newList.startFlush();
        }
        // A list that cannot be measured fails the rewrite (rewriteList
        // tells the old list's failure).
        const std::uint64_t records = oldList.recordCount();
        const std::uint64_t rest = std::uint64_t{memory.entries} + 1;
        return rest >= records || copyListRecords(oldList, rest, records - rest, newList);
      },
      failure);
  if (replaced) return Replacement::replaced;
  if (otherRecordSize || failure.code == dos::sharingViolation) return Replacement::changedMeanwhile;
  return Replacement::failed;
}

// The list is noted as each reading of it for the sort starts, so that a
// change another program makes before the sorted list is in place stops the
// replacement.  A note kav held before the sort (the open list's) stays;
// one the sort took is forgotten afterwards.
class NotedWhileSorted {
 public:
  explicit NotedWhileSorted(const Text& listPath) : path_(listPath), own_(!platform::isFileStateNoted(listPath)) {}
  ~NotedWhileSorted() {
    if (own_) platform::forgetFileState(path_);
  }
  NotedWhileSorted(const NotedWhileSorted&) = delete;
  NotedWhileSorted& operator=(const NotedWhileSorted&) = delete;

  // The list's state now: what a change from here on is told by.
  void noteNow() const { platform::noteFileState(path_); }

 private:
  Text path_;
  bool own_;
};

// The operator's words for a list the sort could not read or rewrite:
// which list, and why.
Text notSortedWords(const Text& listPath, const char* what, const IoFailure& failure) {
  return listPath + " " + what + ": " + failureWords(failure) + "; it was not sorted.";
}

}  // namespace

std::vector<Text> AreaSortResult::messages() const {
  std::vector<Text> out;
  if (putFailed) out.emplace_back("Couldn't put an element!");
  if (status == SortStatus::outOfMemory) out.emplace_back("Out of memory!");
  if (status == SortStatus::tooManyElements) out.emplace_back("Too Many Elements!");
  if (listChanged) out.emplace_back("The list kept changing on disk while it was sorted; it was kept unsorted.");
  if (!readOnlyWords.empty()) out.push_back(readOnlyWords);
  if (!ioProblem.empty()) out.push_back(ioProblem);
  return out;
}

bool lessByName(const void* a, const void* b) {
  const auto* x = static_cast<const std::uint8_t*>(a);
  const auto* y = static_cast<const std::uint8_t*>(b);
  const auto& upper = upperTable();
  for (std::size_t i = 0; i < data::file_layout::fileNameSize; ++i) {
    // The NUL that ends a name upper-cases to itself and sorts before every
    // character, so the shorter of two names that agree up to it comes first.
    const std::uint8_t cx = upper[x[i]], cy = upper[y[i]];
    if (cx != cy) return cx < cy;
    if (cx == 0) return false;
  }
  return false;
}

bool lessByDate(const void* a, const void* b) { return uploadMomentOfRecord(a) < uploadMomentOfRecord(b); }

namespace {

// Readings of the list that a write by the board's software may make the
// sort start again.
constexpr int kAttempts = 4;

// How one reading and sorting of the list ended.
enum class Pass { over, startAgain };

// Reads the list as it is now, sorts it and puts the sorted list in its
// place; startAgain when another program changed the list meanwhile.
Pass sortOnce(data::Board& board, const Text& listPath, SortMode mode, SortAllocator& allocator,
              const NotedWhileSorted& noted, AreaSortResult& result) {
  result = AreaSortResult{};
  noted.noteNow();
  if (!platform::fileExists(listPath)) return Pass::over;
  data::ListBlocks list;
  auto unreadable = [&] {
    result.listFound = true;
    result.ioProblem = notSortedWords(listPath, "cannot be read", list.failure());
    return Pass::over;
  };
  if (!list.open(listPath)) return unreadable();
  const data::ListLayout layout = list.layout();
  std::uint64_t records = 0;
  std::vector<char> header(layout.recordSize);
  std::size_t got = 0;
  if (!list.countRecords(records) || (records > 0 && !list.read(0, header.data(), 1, got))) return unreadable();
  if (!layout.hasHeader || records == 0 || got == 0) return Pass::over;
  result.listFound = true;
  if (!layout.writable) {
    result.readOnlyWords = data::readOnlyWords(listPath, layout.why);
    return Pass::over;
  }
  // The entries the header counts, as far as the file holds them.
  result.entries = static_cast<std::uint16_t>(std::min<std::uint64_t>(
      data::headerEntryCount(data::decodeFileRecord(data::ConstFileBytes(header.data(), header.size()))), records - 1));
  if (result.entries < 2) return Pass::over;  // nothing can change

  ListInMemory memory;
  Replacement replacement = Replacement::replaced;
  IoFailure unwritten;
  result.status = sortRecordsWith(
      static_cast<std::uint16_t>(result.entries + 1), sizeof(EntryKey),
      [&](SortSession& session) { feedRecords(session, list, result.entries, mode, memory, result.putFailed); },
      KeyOrder{},
      [&](SortSession& session) {
        list.close();
        replacement = fetchRecords(board, session, memory, listPath, unwritten);
      },
      allocator);
  list.close();
  if (list.hasFailed()) return unreadable();
  // Emptied as it was read: the board's software is writing it anew.
  const bool foundEmpty = result.status == SortStatus::sorted && memory.records == nullptr;
  if (replacement == Replacement::changedMeanwhile || foundEmpty) return Pass::startAgain;
  if (replacement == Replacement::failed) {
    result.ioProblem = notSortedWords(listPath, "could not be rewritten", unwritten);
    return Pass::over;
  }
  if (result.sorted()) result.entries = memory.entries;
  return Pass::over;
}

// Sorts the list as it is on disk; when the board's software writes it
// meanwhile, the sort starts again from what it wrote (a few times, then
// the list is left as the board wrote it, unsorted).  Whatever fails is
// told in the result.
AreaSortResult sortList(data::Board& board, const Text& listPath, SortMode mode, SortAllocator& allocator) {
  const NotedWhileSorted noted(listPath);
  AreaSortResult result;
  for (int attempt = 1;; ++attempt) {
    if (sortOnce(board, listPath, mode, allocator, noted, result) == Pass::over) break;
    if (attempt == kAttempts) {
      result.listChanged = true;
      break;
    }
  }
  return result;
}

}  // namespace

AreaSortResult sortArea(data::Board& board, data::AreaNumber area, SortMode mode, SortAllocator& allocator) {
  return sortList(board, board.fileListPath(area), mode, allocator);
}

AreaSortResult sortOpenList(data::Board& board, data::OpenList& list, SortMode mode, SortAllocator& allocator) {
  // The list is open again afterwards: its file may have been replaced
  // under the open handle.  One that cannot be opened again is the
  // result's `reopened` (the command ends the run on it, as when the list
  // was first opened).
  const bool reopen = list.file().isOpen();
  if (reopen) list.closeHandle();
  AreaSortResult result = sortList(board, list.path(), mode, allocator);
  if (reopen && !list.reopenIfThere()) result.reopened = list.openStatus();
  return result;
}

SortAllResult sortAllAreas(data::Board& board, SortMode mode, const std::function<bool(const SortAllStep&)>& progress,
                           SortAllocator& allocator) {
  SortAllResult all;
  const std::vector<data::AreaNumber> areas = board.allAreas();
  const auto count = static_cast<std::uint16_t>(areas.size());
  for (const data::AreaNumber area : areas) {
    if (progress && !progress(SortAllStep{area, count, board.areaTitle(area)})) {
      all.interrupted = true;
      break;
    }
    all.areas.push_back(sortArea(board, area, mode, allocator));
  }
  return all;
}

}  // namespace kav::board
