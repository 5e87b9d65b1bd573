// Keeping the file level on the list as it is on disk.
//
// The board's software writes the open list while the operator works in
// it.  Before every command and whenever the highlight moves, the browser
// asks whether the list changed on disk; when it did, the list is read
// again, every tag moves with its entry (a tagged entry that is gone loses
// its tag) and the highlight stays on its entry (data/entry_identity.h).
//
//   if (followListOnDisk(tags, current).changed) ...redraw list, title, panel...
#pragma once

#include <cstdint>
#include <vector>

#include "board/tag_table.h"
#include "data/file_record.h"

namespace kav::board {

struct ListFollowed {
  bool changed = false;        // the list was read again
  std::uint32_t tagsLost = 0;  // tagged entries that are gone
};

// Reads the current list again when it changed on disk.
ListFollowed followListOnDisk(TagTable& tags, std::uint32_t& current);

// The current list was read again (data::reopenFileList) after kav had read
// `before`: tags and highlight follow their entries.  Returns the tags lost.
std::uint32_t followChangedList(TagTable& tags, const std::vector<data::FileRecord>& before, std::uint32_t& current);

}  // namespace kav::board
