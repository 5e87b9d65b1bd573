// The match rule of the search across areas, on one list record (of either size).
//
// A record matches when the search text occurs as one piece
//  - in its fileName up to the NUL with every blank removed, as stored (not
//    upper-cased: a name stored as 'arc.zip' does not hold 'ZIP'), or
//  - in its description up to the NUL, at most 58 characters, upper-cased
//    with the program-wide mapping.
// The search text is plain text: no character is a wildcard.
//
//   SpecMatcher matcher(searchSpec);                  // once per search
//   if (matcher.matches(recordBytes)) ...
//
// A search reads hundreds of thousands of records, and nearly all of them
// cannot match, so matches() first throws out, 16 bytes at a time, every
// record whose name lacks one of the search text's characters and whose
// description lacks its rarest character (the anchor) beside the anchor's
// neighbour; only the rest are compared character by character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The 32-byte quick tests are built for x86-64 and chosen at run time.
#if defined(__x86_64__) && defined(__GNUC__)
#define KAV_SPEC_MATCHER_WIDE 1
#else
#define KAV_SPEC_MATCHER_WIDE 0
#endif

#include "data/file_record.h"
#include "platform/text.h"

namespace kav::board {

class SpecMatcher {
 public:
  // 16 bytes compared at once: a compiler vector type (plain code on
  // machines without a vector unit).
  using Lanes = std::uint8_t __attribute__((vector_size(16)));
  using Pairs = std::uint16_t __attribute__((vector_size(16)));

  // The description characters that count.
  static constexpr std::size_t kDescriptionTaken = 58;
  // The bytes the quick test covers from the description on: the 58 that
  // count and a few of the date behind them, which can only add a needless
  // exact look.
  static constexpr std::size_t kDescriptionLanes = 64;
  // The quick test reads within the record, at either record size.
  static_assert(kDescriptionLanes >= kDescriptionTaken &&
                data::file_layout::descriptionOffset + kDescriptionLanes <= data::kShortFileRecordSize);
  static_assert(data::file_layout::fileNameOffset == 0 && data::file_layout::fileNameSize <= sizeof(Lanes));
  static_assert(data::file_layout::descriptionOffset >= 1 &&
                data::file_layout::descriptionOffset + kDescriptionLanes + 1 <= data::kShortFileRecordSize);

  // Processors with 32-byte vector units (AVX2) take the quick tests 32
  // bytes at a time, unless `narrowLanes`; the records found are the same.
  explicit SpecMatcher(std::string_view wanted, bool narrowLanes = false);

  bool matches(const char* record) const { return firstMatch(record, 1) != nullptr; }

  // The first of `count` records of `recordSize` bytes one after another
  // that matches, or nullptr: what a search does with a block of a list.
  const char* firstMatch(const char* records, std::size_t count, std::size_t recordSize = data::kFileRecordSize) const;

 private:
  static Lanes lanes(const char* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static Lanes every(std::uint8_t byte) {
    Lanes v;
    std::memset(&v, byte, sizeof v);
    return v;
  }
  // Not zero when any lane of `v` is set (the lanes here are all ones or
  // all zeros): with SSE2 a bit for each byte, from its top bit.
  template <class V>
  static std::uint32_t bits(V v) {
#if defined(__SSE2__)
    return static_cast<std::uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(v)));
#else
    std::uint64_t halves[2];
    std::memcpy(halves, &v, sizeof halves);
    return (halves[0] | halves[1]) != 0;
#endif
  }
  template <class V>
  static bool any(V v) {
    return bits(v) != 0;
  }
  // Both of two masks of at most 32 bits are not zero, without a branch:
  // their product is not zero.
  static bool bothSet(std::uint32_t a, std::uint32_t b) { return std::uint64_t{a} * b != 0; }

  // The name field (and the 3 bytes behind it) holds every character of the
  // search text, as it is.
  bool nameMayHold(const char* record) const {
    const Lanes name = lanes(record);
    for (std::size_t i = 0; i < nameChars_; ++i)
      if (!any(name == nameCharLanes_[i])) return false;
    return true;
  }

  template <bool national, bool named>
  const char* firstMatchQuickly(const char* records, std::size_t count, std::size_t recordSize) const;
  // The same for a search text of one character, which has no neighbour:
  // the description's places that may hold it are found 16 bytes at a time.
  const char* firstMatchOfOne(const char* records, std::size_t count, std::size_t recordSize) const;
#if KAV_SPEC_MATCHER_WIDE
  template <bool national, bool named>
  __attribute__((target("avx2"))) const char* firstMatchQuicklyWide(const char* records, std::size_t count,
                                                                    std::size_t recordSize) const;
  __attribute__((target("avx2"))) const char* firstMatchOfOneWide(const char* records, std::size_t count,
                                                                  std::size_t recordSize) const;
#endif
  // The rule itself, without the quick test.
  bool matchesExactly(const char* record) const;
  bool inName(const char* record) const;
  bool inDescription(const std::uint8_t* text) const;
  // Bit i: byte i of the description may upper-case to the anchor.
  std::uint64_t anchorPlaces(const std::uint8_t* text) const;
  bool holdsSpecAt(const std::uint8_t* text) const;

  std::string_view wanted_;
  std::array<std::uint8_t, 256> upper_{};
  std::size_t anchor_ = 0;  // where the anchor stands in the wanted
  std::uint8_t anchorByte_ = 0;
  bool quick_ = false;            // the anchor is plain ASCII
  bool wide_ = false;             // the 32-byte quick tests
  bool highMaps_ = false;         // a national letter upper-cases to the anchor
  bool pairHasNational_ = false;  // ... or to its neighbour, or that is one
  // the distinct characters of the search text, rarest first, when it
  // is short enough for a name (else none).
  std::array<Lanes, data::file_layout::fileNameSize> nameCharLanes_{};
  std::size_t nameChars_ = 0;
  // The anchor and its neighbour in the search text (the one after it,
  // or before it at the end), as a pair of bytes with the case bit set;
  // pairStart_ is -1 when the neighbour comes first.  (A search text of
  // one character has no pair: firstMatchOfOne.)
  std::ptrdiff_t pairStart_ = 0;
  Lanes caseLanes_ = every(0x20);
  Pairs foldedPairLanes_{};
};

}  // namespace kav::board
