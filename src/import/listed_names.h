// The names the board's lists hold, by key (data/ext_entry.h's nameKey:
// blanks removed, upper-cased), read straight from every area's list file.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "data/area_number.h"
#include "data/board.h"
#include "data/list_layout.h"
#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::importjob {

struct ListedElsewhere {
  data::AreaNumber area = data::AreaNumber::fromIndex(0);
  std::int32_t size = 0;  // as that list records it
};

struct ListedNames {
  // The keys of the area's own list, and the entries it holds: the
  // header's count (low 16 bits), no more than the records there are.
  std::unordered_set<Text> own;
  std::uint32_t ownEntries = 0;
  bool ownListThere = false;
  // The record size of the area's own list, as its file tells it.
  data::ListLayout ownLayout;
  // The first other area listing each key.  Areas whose list is the area's
  // own list file (two areas sharing one list) do not count as others.
  std::unordered_map<Text, ListedElsewhere> elsewhere;
  // Lists that could not be read, in words (their names are not known).
  std::vector<Text> unreadable;
};

// The area's own list is read to the header's count; `otherAreas` false
// skips the others (a run that allows duplicates needs none of them).
ListedNames readListedNames(data::Board& board, data::AreaNumber area, bool otherAreas);

}  // namespace kav::importjob
