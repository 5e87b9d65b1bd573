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
// Memory: an index of element references in pages of 4096 references
// (zero-filled, as many as the declared maximum needs), one block per
// element (elements of at most 4 bytes live in the reference itself; element
// size 0 means length-prefixed strings of length + 1 bytes) and one pivot
// buffer.  Everything comes from an arena that is released as a whole when
// sortRecords returns, on success and on failure alike.  An allocation that
// fails is reported as a status, never as a crash: the caller's file is still
// untouched at that point, because fetch runs only after a complete feed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kav::files {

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

class SortSession {
 public:
  // Copies one element into the engine.  False (and the status set) when the
  // declared maximum is reached or the copy cannot be allocated.
  bool putElement(const void* element);
  // The next element in ascending order; false once all were taken.
  bool getElement(void* element);

  SortStatus status() const { return status_; }

 private:
  friend SortStatus sortRecords(std::uint16_t, std::size_t,
                                const std::function<void(SortSession&)>&,
                                const std::function<bool(const void*, const void*)>&,
                                const std::function<void(SortSession&)>&, SortAllocator&);
  class Arena;
  SortSession(std::uint32_t maxElements, std::size_t elementSize, Arena& arena);
  bool allocateIndex();
  const void* elementAt(std::uint32_t i) const;
  std::size_t sizeOf(const void* element) const;
  void sort(const std::function<bool(const void*, const void*)>& less);

  std::uint32_t maxElements_;
  std::size_t elementSize_;
  Arena& arena_;
  std::vector<std::uintptr_t*> pages_;
  std::uint32_t count_ = 0;
  std::uint32_t next_ = 0;
  SortStatus status_ = SortStatus::sorted;
};

// maxElements 0 means 65535.
SortStatus sortRecords(std::uint16_t maxElements, std::size_t elementSize,
                       const std::function<void(SortSession&)>& feed,
                       const std::function<bool(const void*, const void*)>& less,
                       const std::function<void(SortSession&)>& fetch,
                       SortAllocator& allocator = defaultSortAllocator());

}  // namespace kav::files
