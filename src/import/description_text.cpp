/*
 * Makes a stored description out of an archive member's or list entry's raw bytes. The text is
 * first cut at its end mark and brought to code page 437, then split into cleaned lines, and
 * finally joined again under the limit and line-break rules of a DescriptionForm. The cleaning
 * must come after the conversion, because tab stops and length limits count one byte per
 * character.
 */
#include "import/description_text.h"

#include <vector>

namespace kav::importjob {
namespace {

constexpr char kEscape = 0x1B;
constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kTabWidth = 8;

// True when every byte sequence is well-formed UTF-8 and at least one
// character lies beyond ASCII: a CP437 text almost never passes both.
bool looksLikeUtf8(std::string_view s) {
  bool beyondAscii = false;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t more = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    // C0, C1 and F5 to FF never start a character in UTF-8, and 80 to BF only continue one.
    if (c >= 0xC2 && c <= 0xDF)
      more = 1;
    else if (c >= 0xE0 && c <= 0xEF)
      more = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      more = 3;
    else
      return false;
    if (i + more >= s.size()) return false;  // cut short
    for (std::size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    beyondAscii = true;
    i += more + 1;
  }
  return beyondAscii;
}

// Splits into lines at CR LF, LF or CR, with escape sequences and control
// characters removed and tabs expanded.
std::vector<Text> cleanLines(std::string_view s, bool& controlsRemoved) {
  std::vector<Text> lines(1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    Text& line = lines.back();
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else if (c == '\t') {
      // At column 3 a tab adds 5 blanks, at column 8 it adds 8.
      line.append(kTabWidth - line.size() % kTabWidth, ' ');
      controlsRemoved = true;
    } else if (c == kEscape) {
      // For ESC [ the index stops on the final byte and the loop's own step passes it. After any
      // other ESC only the ESC itself goes.
      controlsRemoved = true;
      if (i + 1 < s.size() && s[i + 1] == '[') {
        // Parameters and intermediates up to the final byte (40h to 7Eh).
        i += 2;
        while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7E)) ++i;
      }
    } else if (static_cast<unsigned char>(c) < 32 || c == 0x7F) {
      controlsRemoved = true;
    } else {
      line += c;
    }
  }
  // This also empties lines of blanks alone, which lets cleanDescription drop them at both ends of
  // the text.
  for (Text& line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  return lines;
}

}  // namespace

DescriptionForm descriptionFormOf(const data::BoardKind& kind) {
  if (!kind.writesAsCurrent()) return {};
  return {.lineBreak = kind.descriptionLineBreak(),
          .firstLineRepeated = false,
          .lastLineEnded = true,
          .longest = kLongestCurrentDescription};
}

CleanDescription cleanDescription(std::string_view raw, bool rawCut, const DescriptionForm& form) {
  CleanDescription d;
  // Cut before the UTF-8 test, so that bytes behind the Ctrl-Z have no say in it.
  if (const std::size_t end = raw.find(kCtrlZ); end != std::string_view::npos) raw = raw.substr(0, end);
  Text converted;
  const bool bom = raw.substr(0, 3) == "\xEF\xBB\xBF";
  if (bom) raw.remove_prefix(3);
  if (bom || looksLikeUtf8(raw)) {
    bool exact = true;
    converted = platform::utf8ToCp437(raw, &exact);
    d.fromUtf8 = true;
    d.unmappable = !exact;
    // From here raw points into converted, which must live as long as raw is used.
    raw = converted;
  }
  std::vector<Text> lines = cleanLines(raw, d.controlsRemoved);
  std::size_t first = 0, last = lines.size();
  while (first < last && lines[first].empty()) ++first;
  while (last > first && lines[last - 1].empty()) --last;

  d.cut = rawCut;
  if (first == last) return d;
  d.firstLine = lines[first].substr(0, kLongestDescriptionLine);
  while (!d.firstLine.empty() && d.firstLine.back() == ' ') d.firstLine.pop_back();
  // A first line of 70 characters is cut to 58 in firstLine, so it goes into the text in full even
  // when the form does not repeat it.
  const bool firstInText = form.firstLineRepeated || d.firstLine.size() < lines[first].size();

  const std::size_t breakSize = form.lineBreak.size();
  std::size_t inText = 0;
  for (std::size_t i = first; i < last; ++i) {
    if (i == first && !firstInText) {
      ++d.lines;
      continue;
    }
    // With lastLineEnded each line pays for its own break; otherwise each line but the first pays
    // for the break before it.
    const std::size_t ending = form.lastLineEnded || inText > 0 ? breakSize : 0;
    if (d.text.size() + ending + lines[i].size() > form.longest) {
      d.cut = true;
      // A line too long on its own is cut where the limit falls.
      if (inText == 0) {
        // With a limit of 9999 and a one-byte break, 9998 characters of the line are kept.
        const std::size_t room = form.longest > ending ? form.longest - ending : 0;
        d.text = lines[i].substr(0, room);
        if (form.lastLineEnded) d.text += form.lineBreak;
        ++d.lines;
      }
      break;
    }
    if (inText > 0 && !form.lastLineEnded) d.text += form.lineBreak;
    d.text += lines[i];
    if (form.lastLineEnded) d.text += form.lineBreak;
    ++inText;
    ++d.lines;
  }
  return d;
}

}  // namespace kav::importjob
