/*
 * Cuts and strips short texts; each function works on a view and returns a new text, leaving the
 * caller's as it was.
 */
#include "data/text_cut.h"

namespace kav::data {

Text leftCut(std::size_t count, std::string_view text) { return Text(text.substr(0, count)); }

Text rightCut(std::size_t count, std::string_view text) {
  // Keeps the subtraction below from wrapping: "ZIP" with a count of 5 would give a huge start,
  // and substr would throw.
  if (text.size() <= count) return Text(text);
  return Text(text.substr(text.size() - count));
}

Text stripChar(char mode, char ch, std::string_view text) {
  Text out(text);
  switch (platform::upCase(static_cast<std::uint8_t>(mode))) {
    case 'L':
      while (!out.empty() && out.front() == ch) out.erase(0, 1);
      break;
    case 'R':
      while (!out.empty() && out.back() == ch) out.pop_back();
      break;
    case 'B':
      while (!out.empty() && out.front() == ch) out.erase(0, 1);
      while (!out.empty() && out.back() == ch) out.pop_back();
      break;
    case 'A':
      std::erase(out, ch);
      break;
    default:
      break;
  }
  return out;
}

}  // namespace kav::data
