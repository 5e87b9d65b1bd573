// The descriptions a sysop keeps in a list file beside the files, as the
// boards and shells of the DOS era wrote them (code page 437, CR LF):
//
//   PCBoard (RBBS):  GAME.ZIP      123456  01-02-93  The best game
//                                                    | its second line
//   QuickBBS:        GAME.ZIP  The best game
//                               its second line
//   DESCRIPT.ION:    game.zip The best game
//                    "The Best Game.zip" The best game
//
// A line that starts with a name begins an entry; a line that starts with
// blanks (after them, one '|' is the PCBoard mark and goes) continues the
// entry before it: its text becomes the next line of the long description.
// DESCRIPT.ION has no continuation lines, and its text ends at a Ctrl-D
// (4DOS keeps other data of its own behind it).  Headings and rules
// ("=== Games ===", "Area: ...") start with no file name and are passed
// over.
//
//   DescriptionList l = parseDescriptionList(bytes, std::nullopt, "FILES.BBS");
//   if (const ListedDescription* d = l.find("GAME.ZIP")) ...d->text...
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace kav::importjob {

enum class ListDialect { pcboard, quickbbs, descriptIon };

struct ListedDescription {
  Text name;  // as the list spells it (CP437), without quotes
  // The description's lines joined by CR LF, the first line first; blanks
  // at line ends gone.  Cleaned and cut for the board as an archive's
  // description is (import/description_text.h).
  Text text;
  std::size_t line = 0;  // the number of the line the entry starts on, from 1
};

struct DescriptionList {
  ListDialect dialect = ListDialect::quickbbs;
  bool guessed = true;                     // told from the file, not given
  std::vector<ListedDescription> entries;  // in list order; a name listed twice: its first entry

  // The entry of a file (any letter case); null: the list does not name it.
  const ListedDescription* find(std::string_view fileName) const;

 private:
  friend DescriptionList parseDescriptionList(std::string_view, std::optional<ListDialect>, std::string_view);
  std::map<Text, std::size_t> byKey_;
};

// `forced`: the dialect to read the list in; none: told from its lines
// (quoted names or a file named DESCRIPT.ION: that dialect; most entries
// followed by a size and a date: PCBoard; names mostly in lower case and
// no continuation lines: DESCRIPT.ION; else QuickBBS).  `fileName` is the
// list's own name, for the guess.
DescriptionList parseDescriptionList(std::string_view bytes, std::optional<ListDialect> forced,
                                     std::string_view fileName = {});

// "pcboard", "quickbbs", "descript.ion": the names --format takes.
const char* dialectName(ListDialect dialect);
std::optional<ListDialect> dialectNamed(std::string_view name);

// The names an area's own description list goes by in its directory, in
// the order they are looked for.
inline constexpr std::string_view kAreaListNames[] = {"FILES.BBS", "DESCRIPT.ION"};
// True for a name (any letter case) of kAreaListNames.
bool isAreaListName(std::string_view fileName);

}  // namespace kav::importjob
