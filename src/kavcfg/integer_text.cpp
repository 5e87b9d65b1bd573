/*
 * Reads the text once from left to right, narrowing from blanks to sign to '$' to digits, and
 * gives up at the first character digitValue cannot use.
 */
#include "kavcfg/integer_text.h"

namespace kav::kavcfg {
namespace {

int digitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (c >= 'A' && c <= 'F')
    value = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f')
    value = c - 'a' + 10;
  // Letters count 10 or more, so a base of 10 rejects them here.
  return value < base ? value : -1;
}

}  // namespace

std::optional<std::int32_t> parseInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;

  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  // Decimal numbers must fit the signed range; hexadecimal ones any 32 bits.
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;

  if (i == text.size()) return std::nullopt;  // no digits
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = digitValue(text[i], base);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    // Tested after each digit, so the 64-bit magnitude is stopped long before it could wrap.
    if (magnitude > limit) return std::nullopt;
  }

  auto bits = static_cast<std::uint32_t>(magnitude);
  // Negating the unsigned pattern lets -2147483648 through without signed overflow.
  if (negative) bits = ~bits + 1u;
  return static_cast<std::int32_t>(bits);
}

}  // namespace kav::kavcfg
