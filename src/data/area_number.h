// Which area of DIRS.DAT a screen or a command works on.
//
// The board's files count areas two ways: by record index (0 = the first
// record: what an area's title shows, "Uploads #0", and what readArea and
// fileListPath take) and by number (1 = the first: what the remembered
// positions, the .EXT operations, the search, the sort and the move take).
// An AreaNumber holds one area and converts between the two; no other code
// adds or takes away the one.  Numbers are 16-bit, as the area list counts
// its records (data/area_list.h, kMaxAreaRecords).
//
//   AreaNumber a = AreaNumber::fromIndex(0);
//   a.index() == 0;  a.number() == 1;
//   AreaNumber::fromNumber(3).index() == 2
#pragma once

#include <compare>
#include <cstdint>

namespace kav::data {

class AreaNumber {
 public:
  static constexpr AreaNumber fromIndex(unsigned index) { return AreaNumber(index + 1u); }
  static constexpr AreaNumber fromNumber(unsigned number) { return AreaNumber(number); }

  constexpr unsigned index() const { return number_ - 1u; }
  constexpr std::uint16_t number() const { return static_cast<std::uint16_t>(number_); }

  // NOLINTNEXTLINE(modernize-use-nullptr): the check misreads the 0 a defaulted <=> compares with
  friend constexpr auto operator<=>(AreaNumber, AreaNumber) = default;

 private:
  explicit constexpr AreaNumber(unsigned number) : number_(number) {}
  unsigned number_;
};

}  // namespace kav::data
