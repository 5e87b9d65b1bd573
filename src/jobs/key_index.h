// A table from the name keys of one area (data/ext_entry.h, nameKey) to the
// position of the first thing of that key in a vector the caller keeps:
// its entries, its descriptions.  Open addressing in one flat array of
// small slots, so that an area of 10,000 entries is looked up without an
// allocation or a pointer chase per name: the check goes through the whole
// board's names several times.
//
//   KeyIndex index;
//   index.reset(entries.size());
//   auto keyAt = [&](std::uint32_t i) -> const Text& { return entries[i].key; };
//   const std::uint32_t first = index.insert(entries[i].key, i, keyAt);  // i, or the earlier one
//   if (index.find(name, keyAt) != KeyIndex::kNone) ...
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kav::jobs {

// FNV-1a of a name's key.
inline std::uint64_t keyHash(std::string_view key) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

class KeyIndex {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // Empty, with room for `expected` keys (it grows past them as needed).
  void reset(std::size_t expected) {
    std::size_t size = 16;
    while (size < expected * 2) size *= 2;
    slots_.assign(size, Slot{});
    used_ = 0;
  }

  // The position stored for `key`, or kNone.  `keyAt(position)` gives the
  // key stored at a position.
  template <class KeyAt>
  std::uint32_t find(std::string_view key, const KeyAt& keyAt) const {
    if (slots_.empty()) return kNone;
    const std::uint64_t hash = keyHash(key);
    for (std::size_t at = hash & mask();; at = (at + 1) & mask()) {
      const Slot& slot = slots_[at];
      if (slot.position == kNone) return kNone;
      if (slot.hash == static_cast<std::uint32_t>(hash) && std::string_view(keyAt(slot.position)) == key)
        return slot.position;
    }
  }

  // Stores `position` for `key` unless the key is there already; gives the
  // position the key has afterwards.
  template <class KeyAt>
  std::uint32_t insert(std::string_view key, std::uint32_t position, const KeyAt& keyAt) {
    if ((used_ + 1) * 2 > slots_.size()) grow(keyAt);
    const std::uint64_t hash = keyHash(key);
    for (std::size_t at = hash & mask();; at = (at + 1) & mask()) {
      Slot& slot = slots_[at];
      if (slot.position == kNone) {
        slot = Slot{static_cast<std::uint32_t>(hash), position};
        ++used_;
        return position;
      }
      if (slot.hash == static_cast<std::uint32_t>(hash) && std::string_view(keyAt(slot.position)) == key)
        return slot.position;
    }
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t position = kNone;
  };

  std::size_t mask() const { return slots_.size() - 1; }

  template <class KeyAt>
  void grow(const KeyAt& keyAt) {
    std::vector<Slot> old = std::move(slots_);
    reset(old.empty() ? 8 : old.size());
    for (const Slot& slot : old)
      if (slot.position != kNone) insert(keyAt(slot.position), slot.position, keyAt);
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace kav::jobs
