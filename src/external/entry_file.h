// The file of a list entry of the current area, as the archive and scan
// commands reach it: the area's directory (upper-cased, ending in a
// backslash) followed by the entry's plain file name.
//
//   EntryFile f = entryFileInArea(board, area, "DEMO.ZIP");
//   f.fullPath == "C:\\FILES\\DEMO.ZIP"
//   if (f.access() == EntryAccess::missing) ...
//   expandTemplate(line, f.commandLinePath(), type);   // one argument
//
// The name comes from the board's list and the directory from its area
// list, so neither is trusted: a name that holds a path separator, a drive
// colon, or is "." or "..", never reaches the disk (the file counts as
// missing), and a path the command line of an outside program cannot carry
// unchanged as one argument is refused (unsafeName).
#pragma once

#include "data/area_number.h"
#include "data/board.h"
#include "platform/text.h"

namespace kav::external {

enum class EntryAccess {
  present,      // a file of that name is in the area's directory
  missing,      // none is (or the name names no file of the directory)
  unreachable,  // the area's directory is on a drive with no mapping
  unsafeName,   // the file is there, but its path would not reach an outside
                // program as it is: a double quote (the command line's
                // grouping mark) or a template placeholder ("%1", "%2", "%3")
                // in the name or in the area's directory
};

struct EntryFile {
  Text name;      // as passed
  Text fullPath;  // the area's directory and the name
  EntryAccess access() const;
  // What the operator is told for an unreachable file:
  // "Drive D: is not mapped: set KAV_DRIVE_D".
  Text unreachableText() const;
  // The full path as a command line carries it whole, blanks and all, and
  // as a DOS path (".\\NAME" for an area without a directory), so the
  // program gets the host path of exactly this file.
  Text commandLinePath() const;
  // What the operator is told for an unsafeName: the name when it is the
  // name that cannot be passed, else the full path.
  Text unsafeText() const;
};

// The file `plainName` in the directory of area `area`.
EntryFile entryFileInArea(data::Board& board, data::AreaNumber area, const Text& plainName);

// The text the commands show for a missing file: the name followed by
// " not physically present!".
Text notPresentText(const Text& name);
// ... and for a name refused by launch::isCommandLineSafe
// (launch/archive_types.h).
Text unsafeNameText(const Text& name);

}  // namespace kav::external
