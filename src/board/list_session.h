// The file level's work on one list: the list as kav holds it open and the
// tags the operator set on its entries.
//
// Every engine call that reads or writes a list the operator works in takes
// the session, so the list written is the one named and the tags follow
// its entries through every rewrite.
//
//   ListSession session;
//   session.list.open(board, area);
//   session.tags.tag(3);
//   EditResult r = removeTaggedEntries(board, session, current, options);
#pragma once

#include "board/tag_table.h"
#include "data/open_list.h"

namespace kav::board {

struct ListSession {
  data::OpenList list;
  TagTable tags;
};

}  // namespace kav::board
