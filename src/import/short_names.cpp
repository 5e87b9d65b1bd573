/*
 * Derives a short name by filtering the long one to ASCII letters and digits, then counting up a
 * "~N" tail until the result is not yet taken.
 */
#include "import/short_names.h"

#include <cstdio>
#include <string>

namespace kav::importjob {
namespace {

// The ASCII letters (upper-cased) and digits of `part`, at most `most`.
Text lettersAndDigits(std::string_view part, std::size_t most) {
  Text out;
  for (unsigned char c : part) {
    if (out.size() == most) break;
    if (c >= 'a' && c <= 'z')
      out += static_cast<char>(c - 'a' + 'A');
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
      out += static_cast<char>(c);
  }
  return out;
}

}  // namespace

Text longNameRefusal(const Text& longName) {
  for (unsigned char c : longName)
    if (c < 32 || c == 127) {
      char words[64];
      std::snprintf(words, sizeof words, "the name holds the control character %u, so it is not renamed", unsigned(c));
      return words;
    }
  return {};
}

std::optional<Text> ShortNamer::give(const Text& longName) {
  const std::size_t dot = longName.rfind('.');
  const std::string_view whole(longName);
  // A name without usable characters before its last dot, such as one all in accented letters,
  // falls back to "FILE".
  Text stem = lettersAndDigits(dot == Text::npos ? whole : whole.substr(0, dot), 8);
  if (stem.empty()) stem = "FILE";
  const Text extension = dot == Text::npos ? Text() : lettersAndDigits(whole.substr(dot + 1), 3);
  for (unsigned n = 1; n <= 99999; ++n) {
    const Text tail = "~" + std::to_string(n);
    // The stem shrinks as the number grows: THEBESTG gives THEBES~1, then THEBE~10. Even "~99999"
    // leaves two characters.
    Text name = stem.substr(0, 8 - tail.size()) + tail;
    if (!extension.empty()) name += "." + extension;
    // The insert both tests the name and reserves it, so later calls cannot give it again.
    if (taken_.insert(name).second) return name;
  }
  return std::nullopt;
}

}  // namespace kav::importjob
