// A general in-memory record sort driven by three callbacks.
//
//   SortStatus s = sortRecords(maxElements, elementSize, feed, less, fetch);
//
// `feed` offers the elements one at a time with SortSession::putElement;
// the engine sorts what it received with `less` (true when the first element
// sorts strictly before the second) and then `fetch` takes them back in
// ascending order with SortSession::getElement.  The order of equal elements
// is not kept (a quicksort over element references with a random pivot).
//
// sortRecords takes `less` as a std::function; sortRecordsWith takes any
// callable of the same shape and builds the quicksort around it, so that a
// small comparison is inlined instead of called through a pointer for each
// of the million comparisons a large list needs.  Both behave alike.
//
// Memory: an index with one 16-byte slot per element the declared maximum
// allows (zero-filled); an element of at most 16 bytes lives in its slot
// itself, a larger one is copied into blocks that hold thousands of
// elements side by side and its slot refers to the copy (element size 0
// means length-prefixed strings of length + 1 bytes); one pivot buffer.
// Everything comes from an arena that is released as a whole when the sort
// returns, on success and on failure alike.  An allocation that fails is
// reported as a status, never as a crash: the caller's file is still
// untouched at that point, because fetch runs only after a complete feed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <utility>

namespace kav::board {

enum class SortStatus : std::uint8_t {
  sorted = 0,
  outOfMemory = 1,
  tooManyElements = 2,
};

// Where the engine takes its memory from.  Tests install one that fails.
class SortAllocator {
 public:
  virtual ~SortAllocator() = default;
  // nullptr when the memory cannot be had.
  virtual void* allocate(std::size_t bytes) = 0;
  virtual void release(void* block) = 0;
};
SortAllocator& defaultSortAllocator();

class SortSession;
using SortFeed = std::function<void(SortSession&)>;
using SortFetch = std::function<void(SortSession&)>;
using SortLess = std::function<bool(const void*, const void*)>;

namespace sort_detail {
// Runs one sort: the index, the feed, `sortStep` (which sorts the session
// with the caller's comparison, held in `less`), the fetch.
using SortStep = void (*)(SortSession& session, const void* less);
SortStatus runSort(std::uint16_t maxElements, std::size_t elementSize, const SortFeed& feed, SortStep sortStep,
                   const void* less, const SortFetch& fetch, SortAllocator& allocator);
}  // namespace sort_detail

class SortSession {
 public:
  SortSession(const SortSession&) = delete;
  SortSession& operator=(const SortSession&) = delete;

  // Copies one element into the engine.  False (and the status set) when the
  // declared maximum is reached or the copy cannot be allocated.
  bool putElement(const void* element);
  // The next element in ascending order; false once all were taken.
  bool getElement(void* element);
  // Memory for the caller's own use during the sort (what the elements
  // stand for, say), from the sort's arena and released with the rest when
  // the sort returns.  nullptr, and the status out of memory, when it
  // cannot be had.
  void* allocate(std::size_t bytes);

  SortStatus status() const { return status_; }

 private:
  friend SortStatus sort_detail::runSort(std::uint16_t, std::size_t, const SortFeed&, sort_detail::SortStep,
                                         const void*, const SortFetch&, SortAllocator&);
  template <class Less>
  friend void sortSessionWith(SortSession& session, const void* less);
  class Arena;

  static constexpr std::size_t kSlotSize = 16;

  SortSession(std::uint32_t maxElements, std::size_t elementSize, Arena& arena);
  bool allocateIndex();
  void* copyOut(std::size_t bytes);
  bool allocatePivot();
  std::size_t sizeOf(const void* element) const;

  bool heldInSlot() const { return elementSize_ != 0 && elementSize_ <= kSlotSize; }
  unsigned char* slot(std::uint32_t i) const { return slots_ + std::size_t{i} * kSlotSize; }
  // The element a slot holds or refers to.
  template <bool kHeldInSlot>
  static const void* elementOf(const unsigned char* slot) {
    if constexpr (kHeldInSlot) {
      return slot;
    } else {
      const void* copy;
      std::memcpy(&copy, slot, sizeof copy);
      return copy;
    }
  }
  const void* elementAt(std::uint32_t i) const {
    return heldInSlot() ? elementOf<true>(slot(i)) : elementOf<false>(slot(i));
  }
  template <class Less>
  void sort(const Less& less);
  template <bool kHeldInSlot, class Less>
  void quicksort(const Less& less);

  std::uint32_t maxElements_;
  std::size_t elementSize_;
  Arena& arena_;
  unsigned char* slots_ = nullptr;
  unsigned char* pivot_ = nullptr;
  // The block the copies of large elements go into, and what is left of it.
  unsigned char* copies_ = nullptr;
  std::size_t copiesLeft_ = 0;
  std::uint32_t count_ = 0;
  std::uint32_t next_ = 0;
  SortStatus status_ = SortStatus::sorted;
};

// maxElements 0 means 65535.
SortStatus sortRecords(std::uint16_t maxElements, std::size_t elementSize, const SortFeed& feed, const SortLess& less,
                       const SortFetch& fetch, SortAllocator& allocator = defaultSortAllocator());

template <class Less>
void sortSessionWith(SortSession& session, const void* less) {
  session.sort(*static_cast<const Less*>(less));
}

// The same, `less` being any callable taking two const void*.
template <class Less>
SortStatus sortRecordsWith(std::uint16_t maxElements, std::size_t elementSize, const SortFeed& feed, const Less& less,
                           const SortFetch& fetch, SortAllocator& allocator = defaultSortAllocator()) {
  return sort_detail::runSort(maxElements, elementSize, feed, &sortSessionWith<Less>, &less, fetch, allocator);
}

// Quicksort over the slots: random pivot, an explicit stack of pending
// parts, always going on with the smaller part first (so at most one part
// per halving is pending: the stack never holds more than 32).  Parts of a
// few elements are finished by insertion, which is quicker there than
// partitioning them further.  The pivot is copied into its own buffer
// because the slots move around it.
template <class Less>
void SortSession::sort(const Less& less) {
  if (count_ < 2) return;
  if (!allocatePivot()) return;
  if (heldInSlot())
    quicksort<true>(less);
  else
    quicksort<false>(less);
}

template <bool kHeldInSlot, class Less>
void SortSession::quicksort(const Less& less) {
  // Locals, not members: the compiler then knows that moving slots changes
  // neither where the slots are nor the pivot.
  unsigned char* const slots = slots_;
  const void* const pivot = pivot_;
  auto place = [slots](std::int64_t i) { return slots + static_cast<std::size_t>(i) * kSlotSize; };
  auto at = [&place](std::int64_t i) { return elementOf<kHeldInSlot>(place(i)); };
  auto swapSlots = [&place](std::int64_t i, std::int64_t j) {
    unsigned char held[kSlotSize];
    std::memcpy(held, place(i), kSlotSize);
    std::memcpy(place(i), place(j), kSlotSize);
    std::memcpy(place(j), held, kSlotSize);
  };
  constexpr std::int64_t kInsertionLimit = 24;
  std::minstd_rand random(0x4B4156u);  // fixed seed: runs are repeatable
  std::array<std::pair<std::int64_t, std::int64_t>, 32> pending;
  std::size_t pendingCount = 0;
  pending[pendingCount++] = {0, std::int64_t{count_} - 1};
  while (pendingCount > 0) {
    --pendingCount;
    std::int64_t lo = pending[pendingCount].first;
    std::int64_t hi = pending[pendingCount].second;
    while (hi - lo >= kInsertionLimit) {
      const void* chosen = at(lo + static_cast<std::int64_t>(random() % (hi - lo + 1)));
      std::memcpy(pivot_, chosen, sizeOf(chosen));
      std::int64_t i = lo;
      std::int64_t j = hi;
      // Afterwards [lo, j] <= pivot <= [i, hi], and i > j.
      do {
        while (less(at(i), pivot)) ++i;
        while (less(pivot, at(j))) --j;
        if (i <= j) swapSlots(i++, j--);
      } while (i <= j);
      // Go on with the smaller part, keep the larger one for later.
      if (j - lo < hi - i) {
        if (i < hi) pending[pendingCount++] = {i, hi};
        hi = j;
      } else {
        if (lo < j) pending[pendingCount++] = {lo, j};
        lo = i;
      }
    }
    // What is left of the part: each slot in turn is taken out, the slots
    // of greater elements before it move up one, and it goes into the gap.
    for (std::int64_t k = lo + 1; k <= hi; ++k) {
      unsigned char held[kSlotSize];
      std::memcpy(held, place(k), kSlotSize);
      const void* element = elementOf<kHeldInSlot>(held);
      std::int64_t m = k;
      for (; m > lo && less(element, at(m - 1)); --m) std::memcpy(place(m), place(m - 1), kSlotSize);
      std::memcpy(place(m), held, kSlotSize);
    }
  }
}

}  // namespace kav::board
