#include "board/spec_matcher.h"

#include <algorithm>
#include <bit>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if KAV_SPEC_MATCHER_WIDE
#include <immintrin.h>
#endif

namespace kav::board {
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

SpecMatcher::SpecMatcher(std::string_view wanted, bool narrowLanes) : wanted_(wanted) {
#if KAV_SPEC_MATCHER_WIDE
  wide_ = !narrowLanes && __builtin_cpu_supports("avx2");
#else
  (void)narrowLanes;
#endif
  for (int c = 0; c < 256; ++c) upper_[c] = platform::upCase(static_cast<std::uint8_t>(c));
  if (wanted_.empty()) return;  // matches everything, through the exact rule
  for (std::size_t i = 1; i < wanted_.size(); ++i)
    if (rarity(static_cast<std::uint8_t>(wanted_[i])) > rarity(static_cast<std::uint8_t>(wanted_[anchor_])))
      anchor_ = i;
  anchorByte_ = static_cast<std::uint8_t>(wanted_[anchor_]);
  quick_ = anchorByte_ < 0x80;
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
#if KAV_SPEC_MATCHER_WIDE
  if (wide_) {
    if (wanted_.size() == 1) return firstMatchOfOneWide(records, count, recordSize);
    if (pairHasNational_)
      return nameChars_ ? firstMatchQuicklyWide<true, true>(records, count, recordSize)
                        : firstMatchQuicklyWide<true, false>(records, count, recordSize);
    return nameChars_ ? firstMatchQuicklyWide<false, true>(records, count, recordSize)
                      : firstMatchQuicklyWide<false, false>(records, count, recordSize);
  }
#endif
  if (wanted_.size() == 1) return firstMatchOfOne(records, count, recordSize);
  if (pairHasNational_)
    return nameChars_ ? firstMatchQuickly<true, true>(records, count, recordSize)
                      : firstMatchQuickly<true, false>(records, count, recordSize);
  return nameChars_ ? firstMatchQuickly<false, true>(records, count, recordSize)
                    : firstMatchQuickly<false, false>(records, count, recordSize);
}

// Throws out, 16 bytes at a time, every record whose name lacks one of the
// search text's characters and whose description lacks the anchor beside
// its neighbour (or, `national`, any byte above 7Fh); the choices are made
// once for the block, and what does not change from record to record stays
// in registers.
template <bool national, bool named>
const char* SpecMatcher::firstMatchQuickly(const char* records, std::size_t count, std::size_t recordSize) const {
  const Lanes caseBits = caseLanes_, rarest = nameCharLanes_[0], second = nameCharLanes_[nameChars_ >= 2 ? 1 : 0];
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
    // The two rarest characters are looked for without a branch between
    // them: a name with the rarest alone is common, and a wrong guess
    // about it costs more than the second look.
    const Lanes field = lanes(record);
    const bool name = named && bothSet(bits(field == rarest), bits(field == second)) && nameMayHold(record);
    if (!name && !description) continue;
    if ((name && inName(record)) ||
        (description && inDescription(reinterpret_cast<const std::uint8_t*>(record + layout::descriptionOffset))))
      return record;
  }
  return nullptr;
}

const char* SpecMatcher::firstMatchOfOne(const char* records, std::size_t count, std::size_t recordSize) const {
  const Lanes wanted = nameCharLanes_[0];
  const char* const end = records + count * recordSize;
  for (const char* record = records; record != end; record += recordSize) {
    const auto* text = reinterpret_cast<const std::uint8_t*>(record + layout::descriptionOffset);
    const bool name = any(lanes(record) == wanted);
    const bool description = anchorPlaces(text) != 0;
    if (!name && !description) continue;
    if ((name && inName(record)) || (description && inDescription(text))) return record;
  }
  return nullptr;
}

#if KAV_SPEC_MATCHER_WIDE
// The two quick tests above with the description's 64 bytes in two 32-byte
// loads (a third of the work of the 16-byte ones: the test of each record
// costs about as much as reading it, so this is what keeps a search at the
// speed of reading).  The name's test stays at 16 bytes, its field's size.
template <bool national, bool named>
__attribute__((target("avx2"))) const char* SpecMatcher::firstMatchQuicklyWide(const char* records, std::size_t count,
                                                                               std::size_t recordSize) const {
  std::uint16_t pairValue;
  std::memcpy(&pairValue, &foldedPairLanes_, sizeof pairValue);
  const __m256i caseBits = _mm256_set1_epi8(0x20), pair = _mm256_set1_epi16(static_cast<short>(pairValue));
  const __m128i rarest = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&nameCharLanes_[0]));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&nameCharLanes_[nameChars_ >= 2 ? 1 : 0]));
  const char* const end = records + count * recordSize;
  for (const char* record = records; record != end; record += recordSize) {
    const char* text = record + layout::descriptionOffset + pairStart_;
    __m256i seen = _mm256_setzero_si256();
    for (std::size_t at = 0; at < kDescriptionLanes; at += sizeof(__m256i)) {
      const __m256i even = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
      const __m256i odd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + 1));
      seen = _mm256_or_si256(seen, _mm256_cmpeq_epi16(_mm256_or_si256(even, caseBits), pair));
      seen = _mm256_or_si256(seen, _mm256_cmpeq_epi16(_mm256_or_si256(odd, caseBits), pair));
      // A byte above 7Fh sets the top bit of its lane, which is what the
      // test below looks at.
      if constexpr (national) seen = _mm256_or_si256(seen, even);
    }
    const bool description = _mm256_movemask_epi8(seen) != 0;
    const __m128i field = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record));
    const bool name =
        named &&
        bothSet(_mm_movemask_epi8(_mm_cmpeq_epi8(field, rarest)), _mm_movemask_epi8(_mm_cmpeq_epi8(field, second))) &&
        nameMayHold(record);
    if (!name && !description) continue;
    if ((name && inName(record)) ||
        (description && inDescription(reinterpret_cast<const std::uint8_t*>(record + layout::descriptionOffset))))
      return record;
  }
  return nullptr;
}

__attribute__((target("avx2"))) const char* SpecMatcher::firstMatchOfOneWide(const char* records, std::size_t count,
                                                                             std::size_t recordSize) const {
  const __m128i wanted = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&nameCharLanes_[0]));
  const __m256i caseBit = _mm256_set1_epi8(0x20);
  const __m256i folded = _mm256_set1_epi8(static_cast<char>(anchorByte_ | 0x20));
  static_assert(kDescriptionLanes == 2 * sizeof(__m256i));
  const char* const end = records + count * recordSize;
  for (const char* record = records; record != end; record += recordSize) {
    const char* text = record + layout::descriptionOffset;
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + sizeof(__m256i)));
    __m256i places = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_or_si256(low, caseBit), folded),
                                     _mm256_cmpeq_epi8(_mm256_or_si256(high, caseBit), folded));
    if (highMaps_) places = _mm256_or_si256(places, _mm256_or_si256(low, high));
    const bool description = _mm256_movemask_epi8(places) != 0;
    const bool name =
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(record)), wanted)) != 0;
    if (!name && !description) continue;
    if ((name && inName(record)) || (description && inDescription(reinterpret_cast<const std::uint8_t*>(text))))
      return record;
  }
  return nullptr;
}
#endif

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

}  // namespace kav::board
