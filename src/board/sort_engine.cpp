#include "board/sort_engine.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kav::board {
namespace {

// The longest string: a length byte of 255 plus the 255 bytes it announces.
constexpr std::size_t kStringPivotSize = 256;
// Copies of large elements are taken in blocks of this many elements (or of
// as many as the declared maximum still allows, when fewer).
constexpr std::size_t kCopiesPerBlock = 4096;
// Length-prefixed strings are packed into blocks of this size.
constexpr std::size_t kStringBlock = 64 * 1024;
// Copies of fixed-size elements start at this alignment, so that the
// caller's comparison can read them as its own record type.
constexpr std::size_t kCopyAlignment = alignof(std::max_align_t);

class MallocAllocator final : public SortAllocator {
 public:
  void* allocate(std::size_t bytes) override { return std::malloc(bytes); }
  void release(void* block) override { std::free(block); }
};

}  // namespace

SortAllocator& defaultSortAllocator() {
  // Holds nothing of its own: the process's one heap, behind the interface.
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
      // The vector may throw when it grows. The block is then in no list, so it is given back at
      // once and the caller sees an ordinary failed allocation.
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
  // At the full 65535 elements this is 1048560 bytes. A failure leaves status_ alone; runSort
  // turns it into outOfMemory.
  slots_ = static_cast<unsigned char*>(arena_.allocate(std::size_t{maxElements_} * kSlotSize, true));
  return slots_ != nullptr;
}

bool SortSession::allocatePivot() {
  pivot_ = static_cast<unsigned char*>(arena_.allocate(elementSize_ == 0 ? kStringPivotSize : elementSize_, true));
  if (pivot_ == nullptr) status_ = SortStatus::outOfMemory;
  return pivot_ != nullptr;
}

void* SortSession::allocate(std::size_t bytes) {
  void* block = arena_.allocate(bytes, false);
  if (block == nullptr) status_ = SortStatus::outOfMemory;
  return block;
}

// Room for the copy of one large element, next to the one before.
void* SortSession::copyOut(std::size_t bytes) {
  const std::size_t taken = elementSize_ == 0 ? bytes : (bytes + kCopyAlignment - 1) / kCopyAlignment * kCopyAlignment;
  if (taken > copiesLeft_) {
    const std::size_t block = elementSize_ == 0 ? std::max(bytes, kStringBlock)
                                                : taken * std::min<std::size_t>(kCopiesPerBlock, maxElements_ - count_);
    copies_ = static_cast<unsigned char*>(arena_.allocate(block, false));
    copiesLeft_ = copies_ == nullptr ? 0 : block;
    if (copies_ == nullptr) return nullptr;
  }
  void* copy = copies_;
  copies_ += taken;
  copiesLeft_ -= taken;
  return copy;
}

bool SortSession::putElement(const void* element) {
  if (count_ >= maxElements_) {
    status_ = SortStatus::tooManyElements;
    return false;
  }
  unsigned char* place = slot(count_);
  if (heldInSlot()) {
    std::memcpy(place, element, elementSize_);
  } else {
    const std::size_t bytes = sizeOf(element);
    void* copy = copyOut(bytes);
    if (copy == nullptr) {
      status_ = SortStatus::outOfMemory;
      return false;
    }
    std::memcpy(copy, element, bytes);
    // The slot's first bytes hold the pointer, copied as bytes just as elementOf reads it back.
    std::memcpy(place, &copy, sizeof copy);
  }
  ++count_;
  return true;
}

std::size_t SortSession::sizeOf(const void* element) const {
  if (elementSize_ != 0) return elementSize_;
  return static_cast<std::size_t>(*static_cast<const std::uint8_t*>(element)) + 1;
}

bool SortSession::getElement(void* element) {
  if (next_ >= count_) return false;
  const void* source = elementAt(next_++);
  // The caller's buffer must hold the whole element, for strings up to 256 bytes.
  std::memcpy(element, source, sizeOf(source));
  return true;
}

namespace sort_detail {

SortStatus runSort(std::uint16_t maxElements, std::size_t elementSize, const SortFeed& feed, SortStep sortStep,
                   const void* less, const SortFetch& fetch, SortAllocator& allocator) {
  // Declared before the session, which keeps a reference to it.
  SortSession::Arena arena(allocator);
  SortSession session(maxElements == 0 ? 65535u : maxElements, elementSize, arena);
  if (!session.allocateIndex()) return SortStatus::outOfMemory;
  feed(session);
  // Once set, a failure status is not reset, so a feed that ignores a false from putElement still
  // cannot get a partial set sorted or fetched.
  if (session.status_ == SortStatus::sorted) sortStep(session, less);
  if (session.status_ == SortStatus::sorted) fetch(session);
  return session.status_;
}

}  // namespace sort_detail

SortStatus sortRecords(std::uint16_t maxElements, std::size_t elementSize, const SortFeed& feed, const SortLess& less,
                       const SortFetch& fetch, SortAllocator& allocator) {
  return sortRecordsWith(maxElements, elementSize, feed, less, fetch, allocator);
}

}  // namespace kav::board
