/*
 * Sorts copies of elements by rearranging an index of references to them. sortRecords takes a
 * SortSession through building the index, feed, sort and fetch, and the session's status decides
 * whether the next step runs. putElement stores each element in an arena block or in the reference
 * itself, sort swaps references, and getElement copies the elements out in their new order. The
 * arena owns the pages, the copies and the pivot buffer, so the session's pointers are good only
 * until sortRecords returns.
 */
#include "files/sort_engine.h"

#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

namespace kav::files {
namespace {

constexpr std::uint32_t kRefsPerPage = 4096;
constexpr std::size_t kInlineLimit = sizeof(std::uint32_t);  // held in the reference
// The longest string element has a length byte of 255 and so takes 256 bytes, which this buffer
// just holds.
constexpr std::size_t kStringPivotSize = 256;

class MallocAllocator final : public SortAllocator {
 public:
  void* allocate(std::size_t bytes) override { return std::malloc(bytes); }
  void release(void* block) override { std::free(block); }
};

}  // namespace

SortAllocator& defaultSortAllocator() {
  static MallocAllocator allocator;
  return allocator;
}

// Every block of one sort, given back together ("release to the mark").
class SortSession::Arena {
 public:
  explicit Arena(SortAllocator& allocator) : allocator_(allocator) {}
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() {
    for (void* block : blocks_) allocator_.release(block);
  }
  void* allocate(std::size_t bytes, bool zeroed) {
    void* block = allocator_.allocate(bytes);
    if (block == nullptr) return nullptr;
    try {
      // Recording the block may itself run out of memory. The block is then given back at once,
      // since the destructor would not know of it.
      blocks_.push_back(block);
    } catch (...) {
      allocator_.release(block);
      return nullptr;
    }
    if (zeroed) std::memset(block, 0, bytes);
    return block;
  }

 private:
  SortAllocator& allocator_;
  std::vector<void*> blocks_;
};

SortSession::SortSession(std::uint32_t maxElements, std::size_t elementSize, Arena& arena)
    : maxElements_(maxElements), elementSize_(elementSize), arena_(arena) {}

bool SortSession::allocateIndex() {
  // Rounds up to whole pages: 5000 elements need (5000 + 4095) / 4096 = 2 pages, and 65535 need
  // 16.
  std::uint32_t pages = (maxElements_ + kRefsPerPage - 1) / kRefsPerPage;
  pages_.reserve(pages);
  for (std::uint32_t p = 0; p < pages; ++p) {
    auto* page = static_cast<std::uintptr_t*>(
        arena_.allocate(kRefsPerPage * sizeof(std::uintptr_t), true));
    if (page == nullptr) return false;
    pages_.push_back(page);
  }
  return true;
}

bool SortSession::putElement(const void* element) {
  if (count_ >= maxElements_) {
    status_ = SortStatus::tooManyElements;
    return false;
  }
  // The division picks the page and the remainder the slot: element 5000 lies in page 1, slot 904.
  std::uintptr_t& ref = pages_[count_ / kRefsPerPage][count_ % kRefsPerPage];
  if (elementSize_ != 0 && elementSize_ <= kInlineLimit) {
    ref = 0;
    std::memcpy(&ref, element, elementSize_);
  } else {
    std::size_t bytes = sizeOf(element);
    void* copy = arena_.allocate(bytes, false);
    if (copy == nullptr) {
      status_ = SortStatus::outOfMemory;
      return false;
    }
    std::memcpy(copy, element, bytes);
    ref = reinterpret_cast<std::uintptr_t>(copy);
  }
  ++count_;
  return true;
}

std::size_t SortSession::sizeOf(const void* element) const {
  if (elementSize_ != 0) return elementSize_;
  return static_cast<std::size_t>(*static_cast<const std::uint8_t*>(element)) + 1;
}

// For an element held inline the result points at the slot itself, so what it points to changes
// when sort swaps that slot.
const void* SortSession::elementAt(std::uint32_t i) const {
  const std::uintptr_t& ref = pages_[i / kRefsPerPage][i % kRefsPerPage];
  if (elementSize_ != 0 && elementSize_ <= kInlineLimit) return &ref;
  return reinterpret_cast<const void*>(ref);
}

bool SortSession::getElement(void* element) {
  if (next_ >= count_) return false;
  const void* source = elementAt(next_++);
  std::memcpy(element, source, sizeOf(source));
  return true;
}

// Quicksort over the references: random pivot, an explicit stack of pending
// parts, always going on with the smaller part first (so the stack stays
// logarithmic).  The pivot is copied into its own buffer because the
// references move around it.
void SortSession::sort(const std::function<bool(const void*, const void*)>& less) {
  if (count_ < 2) return;
  std::size_t pivotSize = elementSize_ == 0 ? kStringPivotSize : elementSize_;
  void* pivot = arena_.allocate(pivotSize, true);
  if (pivot == nullptr) {
    status_ = SortStatus::outOfMemory;
    return;
  }
  auto refAt = [this](std::uint32_t i) -> std::uintptr_t& {
    return pages_[i / kRefsPerPage][i % kRefsPerPage];
  };
  std::minstd_rand random(0x4B4156u);  // fixed seed: runs are repeatable
  std::vector<std::pair<std::int64_t, std::int64_t>> pending;
  pending.emplace_back(0, static_cast<std::int64_t>(count_) - 1);
  while (!pending.empty()) {
    auto [lo, hi] = pending.back();
    pending.pop_back();
    while (lo < hi) {
      auto pick = static_cast<std::uint32_t>(lo + static_cast<std::int64_t>(random() % (hi - lo + 1)));
      const void* chosen = elementAt(pick);
      std::memcpy(pivot, chosen, sizeOf(chosen));
      std::int64_t i = lo;
      std::int64_t j = hi;
      // Afterwards [lo, j] <= pivot <= [i, hi], and i > j.
      do {
        while (less(elementAt(static_cast<std::uint32_t>(i)), pivot)) ++i;
        while (less(pivot, elementAt(static_cast<std::uint32_t>(j)))) --j;
        // An element equal to the pivot stops both scans, so less must be false for equal
        // elements, or a scan could run past the ends. Meeting at i == j still moves both indexes,
        // which ends the loop.
        if (i <= j) {
          std::swap(refAt(static_cast<std::uint32_t>(i)), refAt(static_cast<std::uint32_t>(j)));
          ++i;
          --j;
        }
      } while (i <= j);
      // Go on with the smaller part, keep the larger one for later.
      if (j - lo < hi - i) {
        if (i < hi) pending.emplace_back(i, hi);
        hi = j;
      } else {
        if (lo < j) pending.emplace_back(lo, j);
        lo = i;
      }
    }
  }
}

SortStatus sortRecords(std::uint16_t maxElements, std::size_t elementSize,
                       const std::function<void(SortSession&)>& feed,
                       const std::function<bool(const void*, const void*)>& less,
                       const std::function<void(SortSession&)>& fetch,
                       SortAllocator& allocator) {
  // Declared before the session, the arena is destroyed after it, also when a callback's exception
  // passes through.
  SortSession::Arena arena(allocator);
  SortSession session(maxElements == 0 ? 65535u : maxElements, elementSize, arena);
  if (!session.allocateIndex()) return SortStatus::outOfMemory;
  feed(session);
  // A failed putElement leaves its status set, so a partial feed is neither sorted nor fetched,
  // even if feed ignored the false it got.
  if (session.status_ == SortStatus::sorted) session.sort(less);
  if (session.status_ == SortStatus::sorted) fetch(session);
  return session.status_;
}

}  // namespace kav::files
