// Keeping the file level on the list as it is on disk.
//
// The board's software writes the open list while the operator works in
// it.  Before every command and whenever the highlight moves, the browser
// asks whether the list changed on disk; when it did, the list is read
// again, every tag moves with its entry (a tagged entry that is gone loses
// its tag) and the highlight stays on its entry (data/entry_identity.h).
//
//   if (followListOnDisk(session, current).changed) ...redraw list, title, panel...
#pragma once

#include <cstdint>
#include <vector>

#include "board/list_session.h"
#include "data/file_record.h"

namespace kav::board {

struct ListFollowed {
  bool changed = false;        // the list was read again
  std::uint32_t tagsLost = 0;  // tagged entries that are gone
};

// Reads the session's list again when it changed on disk.
ListFollowed followListOnDisk(ListSession& session, std::uint32_t& current);

// The session's list was read again (data::OpenList::reopen) after kav had
// read `before` (a copy: the list's own entries are the new ones now): tags
// and highlight follow their entries.  Returns the tags lost.
std::uint32_t followChangedList(ListSession& session, const std::vector<data::FileRecord>& before,
                                std::uint32_t& current);

}  // namespace kav::board
