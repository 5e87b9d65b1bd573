// Moving entries to another area (m and Alt-M in the file browser): the
// destination is chosen from the list of areas; the entry goes to the end of
// the destination's list, its file to the destination's directory and its
// extended description along with it; the entry then leaves this area's list
// through the quiet form of deleteFileEntry (entry_commands.h).
#pragma once

namespace kav::files {

// m: moves the current entry (the remembered position of the current area).
void moveFile();

// Alt-M: moves every tagged entry of the current area.
void moveTaggedFiles();

}  // namespace kav::files
