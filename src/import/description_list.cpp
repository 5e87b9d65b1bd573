/*
 * Turns the bytes of a description list into entries that can be looked up by file name. The bytes
 * are cut into lines, and each line is classed by its shape alone as an entry, a continuation or
 * neither. Only then is the dialect settled, because a guess needs counts over the whole list, and
 * a second pass builds the entries under that dialect. Until the entries copy their text, the
 * lines are views into the caller's bytes. File names are stored and looked up under their
 * upper-cased form, so both sides must use platform::upCase.
 */
#include "import/description_list.h"

#include <cctype>
#include <cstdint>

namespace kav::importjob {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr char kCtrlD = 0x04;  // 4DOS: the description ends, data of its own follows

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmedFront(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view trimmedBack(std::string_view s) {
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The next blank-delimited word of `rest`, taken off it.
std::string_view nextWord(std::string_view& rest) {
  rest = trimmedFront(rest);
  std::size_t end = 0;
  while (end < rest.size() && !isBlank(rest[end])) ++end;
  // With only blanks left the word is empty, which the size, date and name checks all refuse.
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// A file's size as PCBoard writes it: digits, perhaps grouped by commas.
bool looksLikeSize(std::string_view w) {
  if (w.empty() || !isDigit(w.front())) return false;
  // Where the commas stand is not checked: 1,234 passes, and so does 12,34.
  for (char c : w)
    if (!isDigit(c) && c != ',') return false;
  return true;
}

// mm-dd-yy, mm/dd/yy, with one or two digits for the month and the day
// and two or four for the year.
bool looksLikeDate(std::string_view w) {
  std::size_t i = 0;
  for (int part = 0; part < 3; ++part) {
    std::size_t digits = 0;
    while (i < w.size() && isDigit(w[i])) ++i, ++digits;
    // 1-2-1993 fits; 1993-01-02 fails at its first part, which has four digits. The values are not
    // checked, so 99-99-99 fits too.
    const bool fits = part < 2 ? digits == 1 || digits == 2 : digits == 2 || digits == 4;
    if (!fits) return false;
    if (part < 2) {
      if (i >= w.size() || (w[i] != '-' && w[i] != '/')) return false;
      ++i;
    }
  }
  return i == w.size();
}

// A DOS file name, long or short: no character DOS refuses, and a letter
// or digit among them (a rule of '=' or '-' is no name).
bool looksLikeFileName(std::string_view name, bool quoted) {
  bool letterOrDigit = false;
  for (char c : name) {
    // As a signed char, a code page 437 letter from 0x80 up would be negative: it would count as a
    // control character below and be out of range for std::isalnum.
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || std::string_view("\"*?<>|:;,=+[]/\\").find(c) != std::string_view::npos) return false;
    if (c == ' ' && !quoted) return false;
    if (std::isalnum(u) || u >= 0x80) letterOrDigit = true;
  }
  return letterOrDigit;
}

struct ListLine {
  enum class Kind { other, entry, continuation } kind = Kind::other;
  Text name;
  bool quoted = false;
  std::string_view rest;  // entry: after the name; continuation: its text
};

// Expects the line's trailing blanks to be gone already: a line of blanks alone then comes in
// empty and stays Kind::other instead of continuing an entry. The name is copied, but rest still
// points into the line.
ListLine readLine(std::string_view line) {
  ListLine l;
  if (line.empty()) return l;
  if (isBlank(line.front()) || line.front() == '|') {
    std::string_view text = trimmedFront(line);
    if (!text.empty() && text.front() == '|') text = trimmedFront(text.substr(1));
    l.kind = ListLine::Kind::continuation;
    l.rest = text;
    return l;
  }
  std::string_view rest = line;
  std::string_view name;
  if (line.front() == '"') {
    const std::size_t close = line.find('"', 1);
    if (close == std::string_view::npos) return l;
    name = line.substr(1, close - 1);
    rest = line.substr(close + 1);
    l.quoted = true;
  } else {
    name = nextWord(rest);
  }
  if (!looksLikeFileName(name, l.quoted)) return l;
  l.kind = ListLine::Kind::entry;
  l.name = Text(name);
  l.rest = rest;
  return l;
}

// CR LF counts as one line end, so an entry's line number matches what an editor shows. Leading
// blanks stay, since readLine tells a continuation by them. What follows the last line end is a
// line too, even when empty: "a", CR, LF gives "a" and "".
std::vector<std::string_view> linesOf(std::string_view bytes) {
  if (const std::size_t end = bytes.find(kCtrlZ); end != std::string_view::npos) bytes = bytes.substr(0, end);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.push_back(trimmedBack(bytes.substr(start, i - start)));
    if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return lines;
}

bool hasSizeAndDate(std::string_view rest) {
  const std::string_view size = nextWord(rest);
  return looksLikeSize(size) && looksLikeDate(nextWord(rest));
}

bool inLowerCase(std::string_view name) {
  bool lower = false;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') return false;
    if (c >= 'a' && c <= 'z') lower = true;
  }
  return lower;
}

ListDialect guessDialect(const std::vector<ListLine>& lines, std::string_view fileName) {
  std::size_t entries = 0, dated = 0, lower = 0, continued = 0;
  bool quoted = false;
  bool afterEntry = false;
  for (const ListLine& l : lines) {
    if (l.kind == ListLine::Kind::entry) {
      ++entries;
      dated += hasSizeAndDate(l.rest);
      lower += inLowerCase(l.name);
      quoted = quoted || l.quoted;
    } else if (l.kind == ListLine::Kind::continuation && afterEntry) {
      ++continued;
    }
    afterEntry = l.kind != ListLine::Kind::other;
  }
  // The order of these tests decides: one quoted name outweighs any number of dated entries, and
  // those outweigh the file's name. Both majorities are strict: of 4 entries, 2 with a size and a
  // date are not enough, 3 are.
  if (quoted) return ListDialect::descriptIon;
  if (entries > 0 && dated * 2 > entries) return ListDialect::pcboard;
  if (platform::upCase(fileName) == "DESCRIPT.ION") return ListDialect::descriptIon;
  if (entries > 0 && lower * 2 > entries && continued == 0) return ListDialect::descriptIon;
  return ListDialect::quickbbs;
}

// The entry's first line in `dialect`: PCBoard's size and date go (when
// they are there), DESCRIPT.ION's text ends at a Ctrl-D.
std::string_view firstLineOf(std::string_view rest, ListDialect dialect) {
  // "123456  01-02-93  The best game" leaves "The best game". A size goes even when no date
  // follows it, but a date with no size before it stays in the text.
  if (dialect == ListDialect::pcboard) {
    std::string_view after = rest;
    if (looksLikeSize(nextWord(after))) {
      rest = after;
      if (looksLikeDate(nextWord(after))) rest = after;
    }
  }
  if (dialect == ListDialect::descriptIon) rest = rest.substr(0, rest.find(kCtrlD));
  return trimmedBack(trimmedFront(rest));
}

}  // namespace

// The pointer leads into entries, so it holds only until that vector changes or the list is gone.
const ListedDescription* DescriptionList::find(std::string_view fileName) const {
  const auto at = byKey_.find(platform::upCase(fileName));
  return at == byKey_.end() ? nullptr : &entries[at->second];
}

DescriptionList parseDescriptionList(std::string_view bytes, std::optional<ListDialect> forced,
                                     std::string_view fileName) {
  const std::vector<std::string_view> raw = linesOf(bytes);
  std::vector<ListLine> lines;
  lines.reserve(raw.size());
  for (std::string_view line : raw) lines.push_back(readLine(line));

  DescriptionList list;
  list.guessed = !forced;
  list.dialect = forced ? *forced : guessDialect(lines, fileName);
  constexpr std::size_t kNone = SIZE_MAX;
  std::size_t open = kNone;  // the entry a continuation line adds to
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ListLine& l = lines[i];
    if (l.kind == ListLine::Kind::entry) {
      open = kNone;
      // The position stored is the one the push_back below fills, so nothing may be added to
      // entries in between. For a repeated name open stays kNone, which drops its continuation
      // lines along with it.
      if (!list.byKey_.emplace(platform::upCase(l.name), list.entries.size()).second) continue;  // the first one counts
      list.entries.push_back({l.name, Text(firstLineOf(l.rest, list.dialect)), i + 1});
      open = list.entries.size() - 1;
    } else if (l.kind == ListLine::Kind::continuation && open != kNone && list.dialect != ListDialect::descriptIon) {
      list.entries[open].text += "\r\n";
      list.entries[open].text += l.rest;
    } else {
      // An empty line or a heading closes the entry, so indented text after it is not added.
      // Continuation lines of a DESCRIPT.ION list end up here too.
      open = kNone;
    }
  }
  return list;
}

const char* dialectName(ListDialect dialect) {
  switch (dialect) {
    case ListDialect::pcboard:
      return "pcboard";
    case ListDialect::quickbbs:
      return "quickbbs";
    case ListDialect::descriptIon:
      return "descript.ion";
  }
  return "";
}

std::optional<ListDialect> dialectNamed(std::string_view name) {
  // The match is exact, letter case included. A new dialect needs a place here as well as in
  // dialectName.
  for (ListDialect d : {ListDialect::pcboard, ListDialect::quickbbs, ListDialect::descriptIon})
    if (name == dialectName(d)) return d;
  return std::nullopt;
}

bool isAreaListName(std::string_view fileName) {
  const Text key = platform::upCase(fileName);
  for (std::string_view name : kAreaListNames)
    if (key == name) return true;
  return false;
}

}  // namespace kav::importjob
