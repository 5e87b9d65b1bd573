#include "files/area_sort.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "data/area_list.h"
#include "data/file_list.h"
#include "files/list_append.h"
#include "platform/file_watch.h"

namespace kav::files {
namespace {

using data::kFileRecordSize;
using platform::DosFile;

// Entries taken from or written to the disk per block.
constexpr std::size_t kBlockRecords = 448;

const std::array<std::uint8_t, 256>& upperTable() {
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = upCase(static_cast<std::uint8_t>(c));
    return t;
  }();
  return table;
}

std::uint32_t dateSecondsOf(const void* record) {
  return data::getU32(static_cast<const char*>(record) + data::file_layout::dateSecondsOffset);
}

// The engine's memory for one sort, taken from the caller's allocator in
// chunks and handed out piece by piece: the records lie next to one
// another in the order they were read, and one allocation serves hundreds
// or thousands of them (each chunk twice the one before, up to 4 MB), which
// makes taking in a large list and comparing its records much faster than
// a heap block each.  Everything goes back when the sort is over.  A chunk
// that cannot be had is an allocation that fails, as the engine expects.
class ChunkedMemory final : public SortAllocator {
 public:
  static constexpr std::size_t kFirstChunk = 64 * 1024;
  static constexpr std::size_t kLargestChunk = 4 * 1024 * 1024;

  explicit ChunkedMemory(SortAllocator& upstream) : upstream_(upstream) {}
  ChunkedMemory(const ChunkedMemory&) = delete;
  ChunkedMemory& operator=(const ChunkedMemory&) = delete;
  ~ChunkedMemory() override {
    for (void* chunk : chunks_) upstream_.release(chunk);
  }

  void* allocate(std::size_t bytes) override {
    bytes = (bytes + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
    if (bytes > left_) {
      const std::size_t size = std::max(bytes, nextChunk_);
      next_ = static_cast<char*>(upstream_.allocate(size));
      if (!next_) {
        left_ = 0;
        return nullptr;
      }
      try {
        chunks_.push_back(next_);
      } catch (...) {
        upstream_.release(next_);
        next_ = nullptr;
        left_ = 0;
        return nullptr;
      }
      left_ = size;
      nextChunk_ = std::min(nextChunk_ * 2, kLargestChunk);
    }
    void* piece = next_;
    next_ += bytes;
    left_ -= bytes;
    return piece;
  }
  void release(void*) override {}  // all at once, at the end

 private:
  SortAllocator& upstream_;
  std::vector<void*> chunks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t nextChunk_ = kFirstChunk;
};

// The list is noted as the sort reads it, so that a change another program
// makes before the sorted list is in place is not written over unasked; a
// list kav noted already (the current one) keeps its note.
class NotedWhileSorted {
 public:
  explicit NotedWhileSorted(const Text& listPath) : path_(listPath), own_(!platform::isFileStateNoted(listPath)) {
    if (own_) platform::noteFileState(path_);
  }
  ~NotedWhileSorted() {
    if (own_) platform::forgetFileState(path_);
  }
  NotedWhileSorted(const NotedWhileSorted&) = delete;
  NotedWhileSorted& operator=(const NotedWhileSorted&) = delete;

 private:
  Text path_;
  bool own_;
};

}  // namespace

std::vector<Text> AreaSortResult::messages() const {
  std::vector<Text> out;
  if (putFailed) out.emplace_back("Couldn't put an element!");
  if (status == SortStatus::outOfMemory) out.emplace_back("Out of memory!");
  if (status == SortStatus::tooManyElements) out.emplace_back("Too Many Elements!");
  if (listChanged) out.emplace_back("The list changed on disk meanwhile; it was kept unsorted.");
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

bool lessByDate(const void* a, const void* b) { return dateSecondsOf(a) < dateSecondsOf(b); }

void feedRecords(SortSession& session, DosFile& list, std::uint32_t count, bool& putFailed) {
  std::vector<char> block(kBlockRecords * kFileRecordSize);
  list.seek(1, OnError::strict);
  while (count > 0) {
    const std::size_t want = std::min<std::size_t>(count, kBlockRecords);
    std::size_t got = 0;
    list.readBlock(block.data(), want, got, OnError::strict);
    if (got == 0) return;
    for (std::size_t i = 0; i < got; ++i) {
      if (!session.putElement(block.data() + i * kFileRecordSize)) {
        putFailed = true;
        return;
      }
    }
    count -= static_cast<std::uint32_t>(got);
  }
}

bool fetchRecords(SortSession& session, const Text& listPath, std::uint32_t count) {
  IoFailure failure;
  const bool replaced = rewriteList(
      listPath,
      [&](DosFile& oldList, DosFile& newList) {
        if (!copyListRecords(oldList, 0, 1, newList)) return false;  // the header as it is
        std::vector<char> block(kBlockRecords * kFileRecordSize);
        for (;;) {
          std::size_t filled = 0;
          while (filled < kBlockRecords && session.getElement(block.data() + filled * kFileRecordSize)) ++filled;
          if (filled == 0) break;
          std::size_t written = 0;
          if (!newList.writeBlock(block.data(), filled, written, OnError::lenient)) return false;
        }
        // The records beyond the count, as they were.
        const std::uint64_t records = oldList.recordCount(OnError::lenient);
        const std::uint64_t rest = std::uint64_t{count} + 1;
        return rest >= records || copyListRecords(oldList, rest, records - rest, newList);
      },
      failure);
  if (!replaced && failure.code != dos::sharingViolation) ioFailed(OnError::strict, failure);
  return replaced;
}

namespace {

AreaSortResult sortList(const Text& listPath, SortMode mode, SortAllocator& allocator) {
  AreaSortResult result;
  const NotedWhileSorted noted(listPath);
  const ListShape shape = inspectList(listPath);
  if (!shape.hasHeader) return result;
  result.listFound = true;
  // The entries the header counts, as far as the file holds them.
  result.entries = shape.entries;
  if (result.entries < 2) return result;  // nothing can change

  DosFile list;
  list.reset(listPath, kFileRecordSize, OnError::strict, platform::OpenMode::readOnly);
  ChunkedMemory memory(allocator);
  result.status = sortRecords(
      static_cast<std::uint16_t>(result.entries + 1),
      kFileRecordSize,
      [&](SortSession& session) { feedRecords(session, list, result.entries, result.putFailed); },
      mode == SortMode::byName ? lessByName : lessByDate,
      [&](SortSession& session) {
        list.close(OnError::lenient);
        result.listChanged = !fetchRecords(session, listPath, result.entries);
      },
      memory);
  if (list.isOpen()) list.close(OnError::lenient);
  return result;
}

}  // namespace

AreaSortResult sortArea(std::uint16_t areaNumber, SortMode mode, SortAllocator& allocator) {
  // The current list is open again afterwards (strictly, as when it was
  // first opened): its file may have been replaced under the open handle.
  const bool reopen = data::currentListFile.isOpen();
  if (reopen) data::currentListFile.close(OnError::lenient);
  const AreaSortResult result = sortList(data::fileListPath(areaNumber - 1u), mode, allocator);
  if (reopen) data::listOpen = platform::fileExists(data::currentListPath) && data::reopenFileList(OnError::strict);
  return result;
}

SortAllResult sortAllAreas(SortMode mode, const std::function<bool(const SortAllStep&)>& progress,
                           SortAllocator& allocator) {
  SortAllResult all;
  const std::uint16_t areas = data::areaCount();
  for (std::uint16_t area = 1; area <= areas; ++area) {
    if (progress && !progress(SortAllStep{area, areas, data::areaTitle(area - 1u)})) {
      all.interrupted = true;
      break;
    }
    all.areas.push_back(sortArea(area, mode, allocator));
  }
  return all;
}

}  // namespace kav::files
