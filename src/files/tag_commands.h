// The file level's tags and the commands on every tagged entry: t, u,
// Alt-T, Alt-U, and the batches Alt-D (delete) and Alt-Z (size update).
//
// Only entries 1 to 9999 can carry a tag (tag_table.h).  Tagging an entry
// above 9999, or all entries of a longer list, says so once and touches
// nothing outside the table.
//
// The batches work through the tagged entries in list order.  Alt-D asks
// once for the whole batch -- whether to remove the tagged entries, whether
// to delete their files in DOS too, and (the first time it applies) whether
// to take back the uploaders' credits -- and rewrites the list once for all
// of them.  Both show their progress and end with what was done.
#pragma once

#include <cstdint>

#include "board/list_session.h"
#include "board/tag_table.h"
#include "data/area_number.h"
#include "data/board.h"
#include "platform/text.h"

namespace kav::files {

// Each works on `tags`, the open list's tags.
void tagEntry(board::TagTable& tags, std::uint32_t entry);
void untagEntry(board::TagTable& tags, std::uint32_t entry);
void tagAllEntries(board::ListSession& session);
void untagAllEntries(board::ListSession& session);

// Alt-D; `current` follows its entry (or the next kept one) as after d.
// The words of its "Done" summary, for the caller to show over the list as
// it is now; empty when nothing was done.
Text deleteTaggedEntries(data::Board& board, board::ListSession& session, std::uint16_t& current);

// Alt-Z.
void updateTaggedFileSizes(data::Board& board, board::ListSession& session);

inline constexpr const char* kNothingTagged = "No entries are tagged.";

}  // namespace kav::files
