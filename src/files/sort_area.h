// Sorting the open list (o in the file browser).
//
//   sortAreaCommand(board, list);   // asks the order, sorts, tells failures
//   SortMode mode = askSortOrder(); // the question alone (the area level's o)
#pragma once

#include "board/area_sort.h"
#include "data/area_number.h"
#include "data/board.h"
#include "data/open_list.h"

namespace kav::files {

// "Sort by [D]ate or [A]lphabetically?" under the title "Question": keys are
// read, upper-cased, until one is A or D; every other key, Esc included, is
// passed over.  The message window stays up for the caller's next message.
board::SortMode askSortOrder();

// o: the question, then "Sorting File Area..." while the open list is
// sorted; a sort that failed for memory is told.  The browser stays on the
// same entry number, which now shows the entry sorted into that place.
void sortAreaCommand(data::Board& board, data::OpenList& list);

inline constexpr const char* kSortQuestion = "Sort by [D]ate or [A]lphabetically?";

}  // namespace kav::files
