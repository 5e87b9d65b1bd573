// The file level's commands that run outside programs on entries' files:
// archive comments, archive listings and virus scans, for the current entry
// or for every tagged entry of an open list, on the files of its area.
#pragma once

#include <cstdint>

#include "board/list_session.h"
#include "board/size_update.h"
#include "board/tag_table.h"
#include "data/area_number.h"
#include "data/board.h"

namespace kav::files {

// c: removes the comment of the entry's archive; when the archiver ended
// well, the record takes the archive's new size (takeSizeAfterCommentRemoval);
// when it cannot (the file cannot be measured, the list is not written),
// the operator is told why, with a key.  Alt-C does the same per archive.
void uncommentEntry(data::Board& board, data::OpenList& list, std::uint32_t entry);

// An archive whose comment went is shorter: its record takes the new size,
// as z would give it, written in place.
board::SizeUpdate takeSizeAfterCommentRemoval(data::Board& board, data::OpenList& list, std::uint32_t entry);
// p: lists the contents of the entry's archive.
void peekIntoEntry(data::Board& board, data::OpenList& list, std::uint32_t entry);
// v: scans the entry's file for viruses and tells the verdict.
void virusScanEntry(data::Board& board, data::OpenList& list, std::uint32_t entry);

// Alt-C and Alt-V: the same for every tagged entry.
void uncommentTaggedEntries(data::Board& board, board::ListSession& session);
void virusScanTaggedEntries(data::Board& board, board::ListSession& session);

}  // namespace kav::files
