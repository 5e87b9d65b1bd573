#include "board/tag_table.h"

#include <algorithm>

namespace kav::board {

bool TagTable::set(std::uint32_t entry, bool on) {
  if (!hasFlag(entry)) return false;
  flags_[entry] = on ? 1 : 0;
  return true;
}

std::uint32_t TagTable::setRange(std::uint32_t count, bool on) {
  const std::uint32_t reached = std::min(count, kLastTaggable);
  std::fill(flags_.begin() + 1, flags_.begin() + 1 + reached, on ? 1 : 0);
  return count - reached;
}

std::uint32_t TagTable::taggedCount(std::uint32_t count) const {
  const std::uint32_t reached = std::min(count, kLastTaggable);
  return static_cast<std::uint32_t>(std::count(flags_.begin() + 1, flags_.begin() + 1 + reached, 1));
}

void TagTable::shiftForInsertAfter(std::uint32_t p) {
  if (p >= kLastTaggable) return;  // the new entry and all after it have no flag
  // Flags p+1 .. 9998 move to p+2 .. 9999; the flag of 9999 falls off.
  std::copy_backward(flags_.begin() + p + 1, flags_.end() - 1, flags_.end());
  flags_[p + 1] = 0;
}

std::uint32_t TagTable::follow(std::span<const std::uint32_t> newNumberOf, std::int64_t shiftBeyond) {
  std::array<std::uint8_t, kLastTaggable + 1> moved{};
  std::uint32_t lost = 0;
  const std::uint32_t last = std::min<std::uint32_t>(static_cast<std::uint32_t>(newNumberOf.size()), kLastTaggable);
  for (std::uint32_t old = 1; old <= last; ++old) {
    if (!flags_[old]) continue;
    const std::uint32_t now = newNumberOf[old - 1];
    if (hasFlag(now))
      moved[now] = 1;
    else
      ++lost;
  }
  for (std::uint32_t old = last + 1; old <= kLastTaggable; ++old) {
    if (!flags_[old]) continue;
    const std::int64_t now = static_cast<std::int64_t>(old) + shiftBeyond;
    if (now >= 1 && now <= kLastTaggable) moved[static_cast<std::size_t>(now)] = 1;
  }
  flags_ = moved;
  return lost;
}

void TagTable::shiftForDelete(std::uint32_t p) {
  if (!hasFlag(p)) return;  // entries above the table move no flag
  std::copy(flags_.begin() + p + 1, flags_.end(), flags_.begin() + p);
  flags_[kLastTaggable] = 0;
}

void TagTable::shiftForDeletes(std::span<const std::uint32_t> removed) {
  // One pass: every kept entry's flag moves down by the number of removed
  // entries below it.
  std::uint32_t to = 1;
  std::size_t next = 0;
  while (next < removed.size() && !hasFlag(removed[next])) ++next;  // entry 0
  for (std::uint32_t from = 1; from <= kLastTaggable; ++from) {
    if (next < removed.size() && removed[next] == from) {
      ++next;
      continue;
    }
    flags_[to++] = flags_[from];
  }
  std::fill(flags_.begin() + to, flags_.end(), 0);
}

}  // namespace kav::board
