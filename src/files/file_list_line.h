// The lines and the title of the file list.
//
//   drawFileLine(session, 12) == "\x04 12 NEW     .ZIP   New Record"   // tagged
//   drawFileListTitle(board, list);   // "[ File Listing: Uploads #0, 12 Records ]"
//
// A line: the entry number right-aligned in 5 columns, a blank, the stored
// name with its blanks, three blanks, the description; a tagged entry's
// line starts with the diamond (04h) in place of its first character; cut
// to 71 characters.  The list pads it to the window's width.
#pragma once

#include <cstdint>

#include "board/list_session.h"
#include "board/tag_table.h"
#include "data/area_number.h"
#include "data/board.h"
#include "data/file_record.h"
#include "platform/text.h"

namespace kav::files {

inline constexpr std::size_t kFileLineLength = 71;
inline constexpr char kTagMark = '\x04';

// The line of a record, marked or not.
Text fileLineText(std::uint32_t entry, const data::FileRecord& record, bool tagged);

// The line of entry `entry` of the session's list, marked by its tags.
Text drawFileLine(board::ListSession& session, std::uint32_t entry);

// The top frame line of fileListWindow: 72 double lines in 1Bh, centred,
// then "[ File Listing: " + areaTitle + ", " + the entries listed + " Records ]",
// with " (header: N)" before the "]" when the header counts N but the file
// holds fewer entries, " (M in the file)" when it holds more than counted
// centred on it in 70h.
void drawFileListTitle(data::Board& board, data::OpenList& list);

}  // namespace kav::files
