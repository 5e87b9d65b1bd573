// The file level's w: the highlighted entry's duplicates across the board
// -- entries of other areas with its name, and entries whose files hold the
// same bytes as its file -- in a list the operator may pick one from.
// Read-only: removing one stays d or Alt-D, with their questions.
#pragma once

#include <cstdint>
#include <optional>

#include "board/file_search.h"
#include "data/board.h"
#include "data/open_list.h"

namespace kav::files {

// The entry picked with Enter (its area and number), or nothing: Esc, or
// no duplicate (told in a message).
std::optional<board::FoundEntry> pickDuplicate(data::Board& board, const data::OpenList& list, std::uint16_t entry);

}  // namespace kav::files
