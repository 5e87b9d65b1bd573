/*
 * Cleans and checks a typed file name, and turns a 16-bit DAR value into a character and back,
 * both directions agreeing on the blank and A to P.
 */
#include "board/area_fields.h"

#include "board/record_fields.h"

namespace kav::board {

Text trimmedAtBothEnds(const Text& text) {
  // The casts keep characters above 127, negative where char is signed, from being cut as blanks.
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  return text.substr(first, last - first);
}

NameVerdict checkDirFileName(const Text& fieldText) {
  Text name = trimmedAtBothEnds(fieldText);
  // The cut comes before the checks, so a dot after the twelfth character does not refuse the
  // name.
  if (name.size() > 12) name.resize(12);
  if (name.empty() || name.find('.') != Text::npos) return {false, 0, {}};
  for (char ch : name)
    if (isRefusedNameCharacter(static_cast<unsigned char>(ch))) return {false, 10, "Not a valid filename."};
  return {};
}

std::optional<char> darLetter(std::uint16_t dar) {
  if (dar == 0) return ' ';
  // 0x0004 matches at bit 2 and gives C; 0x0003 equals no single bit and falls through.
  for (int bit = 0; bit < 16; ++bit)
    if (dar == (1u << bit)) return static_cast<char>('A' + bit);
  return std::nullopt;
}

char darShown(std::uint16_t dar) { return darLetter(dar).value_or(kSeveralDarBits); }

std::optional<std::uint16_t> darFromLetter(char ch) {
  if (ch == ' ') return 0;
  if (ch >= 'a' && ch <= 'p') ch = static_cast<char>(ch - 32);
  if (ch >= 'A' && ch <= 'P') return static_cast<std::uint16_t>(1u << (ch - 'A'));
  return std::nullopt;
}

}  // namespace kav::board
