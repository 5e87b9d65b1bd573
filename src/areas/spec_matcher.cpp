#include "areas/spec_matcher.h"

#include <algorithm>
#include <bit>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kav::areas {
namespace {

namespace layout = data::file_layout;

// How rarely a character turns up in names and descriptions, roughly: the
// higher, the fewer records hold it.
int rarity(std::uint8_t c) {
  static constexpr std::string_view kLettersByFrequency = "ETAOINSHRDLCUMWFGYPBVKJXQZ";
  if (c == ' ' || c >= 0x80) return 0;
  const std::size_t at = kLettersByFrequency.find(static_cast<char>(c));
  return at == std::string_view::npos ? 20 : 1 + static_cast<int>(at);
}

}  // namespace

SpecMatcher::SpecMatcher(std::string_view wanted) : wanted_(wanted) {
  for (int c = 0; c < 256; ++c) upper_[c] = upCase(static_cast<std::uint8_t>(c));
  if (wanted_.empty()) return;  // matches everything, through the exact rule
  for (std::size_t i = 1; i < wanted_.size(); ++i)
    if (rarity(static_cast<std::uint8_t>(wanted_[i])) > rarity(static_cast<std::uint8_t>(wanted_[anchor_]))) anchor_ = i;
  anchorByte_ = static_cast<std::uint8_t>(wanted_[anchor_]);
  // A single character is found through the exact rule: nearly every
  // record holds it anyway.
  quick_ = anchorByte_ < 0x80 && wanted_.size() > 1;
  auto nationalFor = [&](std::uint8_t target) {
    bool found = target >= 0x80;  // then only its own byte, which the quick test's folding misses
    for (int c = 0x80; c < 256; ++c) found = found || upper_[c] == target;
    return found;
  };
  highMaps_ = nationalFor(anchorByte_);
  if (wanted_.size() <= layout::fileNameSize) {
    std::string byRarity(wanted_);
    std::stable_sort(byRarity.begin(), byRarity.end(), [](char a, char b) {
      return rarity(static_cast<std::uint8_t>(a)) > rarity(static_cast<std::uint8_t>(b));
    });
    byRarity.erase(std::unique(byRarity.begin(), byRarity.end()), byRarity.end());
    for (char c : byRarity) nameCharLanes_[nameChars_++] = every(static_cast<std::uint8_t>(c));
  }
  // The anchor's neighbour: the character after it, or before it at the
  // end.  The pair is compared with the case bit set, which finds ASCII
  // letters of either case; a byte above 7Fh that upper-cases to one of
  // the two is let through by the national test.
  std::size_t partnerAt = anchor_;
  if (wanted_.size() > 1) partnerAt = anchor_ + 1 < wanted_.size() ? anchor_ + 1 : anchor_ - 1;
  const auto partner = static_cast<std::uint8_t>(wanted_[partnerAt]);
  pairStart_ = partnerAt < anchor_ ? -1 : 0;
  pairHasNational_ = highMaps_ || nationalFor(partner);
  const std::uint8_t first = pairStart_ < 0 ? partner : anchorByte_, second = pairStart_ < 0 ? anchorByte_ : partner;
  const std::uint8_t pair[2] = {static_cast<std::uint8_t>(first | 0x20), static_cast<std::uint8_t>(second | 0x20)};
  std::uint16_t pairValue;
  std::memcpy(&pairValue, pair, sizeof pairValue);
  for (std::size_t i = 0; i < sizeof(Pairs) / sizeof(std::uint16_t); ++i) foldedPairLanes_[i] = pairValue;
}

const char* SpecMatcher::firstMatch(const char* records, std::size_t count, std::size_t recordSize) const {
  if (!quick_) {
    for (std::size_t i = 0; i < count; ++i, records += recordSize)
      if (matchesExactly(records)) return records;
    return nullptr;
  }
  if (pairHasNational_) return nameChars_ ? firstMatchQuickly<true, true>(records, count, recordSize)
                                   : firstMatchQuickly<true, false>(records, count, recordSize);
  return nameChars_ ? firstMatchQuickly<false, true>(records, count, recordSize) : firstMatchQuickly<false, false>(records, count, recordSize);
}

// Throws out, 16 bytes at a time, every record whose name lacks one of the
// search text's characters and whose description lacks the anchor beside
// its neighbour (or, `national`, any byte above 7Fh); the choices are made
// once for the block, and what does not change from record to record stays
// in registers.
template <bool national, bool named>
const char* SpecMatcher::firstMatchQuickly(const char* records, std::size_t count, std::size_t recordSize) const {
  const Lanes caseBits = caseLanes_, rarest = nameCharLanes_[0];
  const Pairs pair = foldedPairLanes_;
  const char* const end = records + count * recordSize;
  for (const char* record = records; record != end; record += recordSize) {
    // Two loads, one byte apart, hold every pair of neighbouring bytes as a
    // 16-bit lane: the pairs that start at even places in the first, at odd
    // places in the second.
    const char* text = record + layout::descriptionOffset + pairStart_;
    Pairs seen{};
#pragma GCC unroll 4
    for (std::size_t at = 0; at < kDescriptionLanes; at += sizeof(Lanes)) {
      const Lanes even = lanes(text + at), odd = lanes(text + at + 1);
      seen |= reinterpret_cast<Pairs>(reinterpret_cast<Pairs>(even | caseBits) == pair) |
              reinterpret_cast<Pairs>(reinterpret_cast<Pairs>(odd | caseBits) == pair);
      if constexpr (national) seen |= reinterpret_cast<Pairs>(even & every(0x80));
    }
    const bool description = any(seen);
    const bool name = named && any(lanes(record) == rarest) && nameMayHold(record);
    if (!name && !description) continue;
    if ((name && inName(record)) ||
        (description && inDescription(reinterpret_cast<const std::uint8_t*>(record + layout::descriptionOffset))))
      return record;
  }
  return nullptr;
}

bool SpecMatcher::matchesExactly(const char* record) const {
  return inName(record) || inDescription(reinterpret_cast<const std::uint8_t*>(record + layout::descriptionOffset));
}

bool SpecMatcher::inName(const char* record) const {
  if (wanted_.size() > layout::fileNameSize) return false;
  char name[layout::fileNameSize];
  std::size_t length = 0;
  for (std::size_t i = 0; i < layout::fileNameSize && record[i] != '\0'; ++i)
    if (record[i] != ' ') name[length++] = record[i];
  return std::string_view(name, length).find(wanted_) != std::string_view::npos;
}

bool SpecMatcher::inDescription(const std::uint8_t* text) const {
  const void* nul = std::memchr(text, 0, kDescriptionTaken);
  const std::size_t length =
      nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - text) : kDescriptionTaken;
  if (length < wanted_.size()) return false;
  if (!quick_) {
    for (std::size_t start = 0; start + wanted_.size() <= length; ++start)
      if (holdsSpecAt(text + start)) return true;
    return false;
  }
  // Only the places where the anchor may stand are tried.
  for (std::uint64_t places = anchorPlaces(text); places != 0; places &= places - 1) {
    const auto place = static_cast<std::size_t>(std::countr_zero(places));
    if (place < anchor_ || place - anchor_ + wanted_.size() > length) continue;
    if (upper_[text[place]] == anchorByte_ && holdsSpecAt(text + (place - anchor_))) return true;
  }
  return false;
}

std::uint64_t SpecMatcher::anchorPlaces(const std::uint8_t* text) const {
  std::uint64_t places = 0;
#if defined(__SSE2__)
  const __m128i caseBit = _mm_set1_epi8(0x20);
  const __m128i folded = _mm_set1_epi8(static_cast<char>(anchorByte_ | 0x20));
  for (std::size_t at = 0; at < kDescriptionLanes; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(v, caseBit), folded)));
    if (highMaps_) bits |= static_cast<std::uint32_t>(_mm_movemask_epi8(v));
    places |= std::uint64_t{bits & 0xFFFF} << at;
  }
#else
  for (std::size_t i = 0; i < kDescriptionLanes; ++i)
    if ((text[i] | 0x20) == (anchorByte_ | 0x20) || (highMaps_ && text[i] >= 0x80)) places |= std::uint64_t{1} << i;
#endif
  return places;
}

bool SpecMatcher::holdsSpecAt(const std::uint8_t* text) const {
  for (std::size_t i = 0; i < wanted_.size(); ++i)
    if (upper_[text[i]] != static_cast<std::uint8_t>(wanted_[i])) return false;
  return true;
}

}  // namespace kav::areas
