/*
 * Gathers one record per list entry in a flat table, then groups the records by name to find those
 * that stand in several areas. add only appends; inSeveralAreas does the work in one pass of
 * filtering by hash, sorting and walking runs of equal keys. It has to come after the last add,
 * since it moves the table out and leaves it empty.
 */
#include "jobs/name_duplicates.h"

#include <algorithm>

#include "jobs/key_index.h"

namespace kav::jobs {

bool Duplicate::sameSizes() const {
  return std::all_of(places.begin(), places.end(), [&](const DuplicatePlace& p) { return p.size == places[0].size; });
}

void NamesListed::add(const Text& key, const DuplicatePlace& place) {
  Listed one;
  one.hash = keyHash(key);
  // A shorter key leaves zeros behind it, which mark its end when the text is rebuilt below; a
  // longer one is cut to the array, though its hash covers the whole key.
  std::copy_n(key.begin(), std::min(key.size(), one.key.size()), one.key.begin());
  one.place = place;
  listed_.push_back(one);
}

// The hashes alone are sorted first to find those that come more than
// once, and only the entries of those are sorted and compared.
std::vector<Duplicate> NamesListed::inSeveralAreas() {
  std::vector<Listed> listed = std::move(listed_);
  listed_.clear();
  auto sameKey = [](const Listed& a, const Listed& b) { return a.hash == b.hash && a.key == b.key; };
  std::vector<std::uint64_t> hashes(listed.size());
  std::transform(listed.begin(), listed.end(), hashes.begin(), [](const Listed& l) { return l.hash; });
  std::sort(hashes.begin(), hashes.end());
  std::vector<std::uint64_t> repeated;
  // Sorted hashes 3, 3, 3, 7 give just 3: the check of back() keeps a hash from going in twice,
  // and the result stays sorted for the binary search.
  for (std::size_t i = 1; i < hashes.size(); ++i)
    if (hashes[i] == hashes[i - 1] && (repeated.empty() || repeated.back() != hashes[i])) repeated.push_back(hashes[i]);
  std::erase_if(listed, [&](const Listed& l) { return !std::binary_search(repeated.begin(), repeated.end(), l.hash); });
  // Area index, then entry number, come last in the order, so that within a run the places of one
  // area stand together, its first entry in front.
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    if (a.hash != b.hash) return a.hash < b.hash;
    if (a.key != b.key) return a.key < b.key;
    return a.place.index != b.place.index ? a.place.index < b.place.index : a.place.number < b.place.number;
  });
  std::vector<Duplicate> found;
  for (std::size_t run = 0; run < listed.size();) {
    std::size_t end = run + 1;
    while (end < listed.size() && sameKey(listed[end], listed[run])) ++end;
    Duplicate d;
    for (std::size_t i = run; i < end; ++i) {
      // A run with places in areas 1, 1 and 4 keeps two, one for 1 and one for 4; a name twice in
      // area 1 alone keeps one and is dropped below.
      if (d.places.empty() || d.places.back().index != listed[i].place.index) d.places.push_back(listed[i].place);
    }
    if (d.places.size() > 1) {
      const auto& key = listed[run].key;
      d.key = Text(key.data(), static_cast<std::size_t>(std::find(key.begin(), key.end(), '\0') - key.begin()));
      found.push_back(std::move(d));
    }
    run = end;
  }
  std::sort(found.begin(), found.end(), [](const Duplicate& a, const Duplicate& b) { return a.key < b.key; });
  return found;
}

}  // namespace kav::jobs
