// Inserting and removing areas: the area list rewritten through the data
// layer's crash-safe replacement, and the files that belong to the area.
//
//   AreaChange c = insertNewArea(board, run.browse.highlighted());
//   if (c.done) ++currentArea;            // the new area follows it
//   if (!c.problem.empty()) ...tell the operator...
//
//   std::vector<data::AreaNumber> others = areasSharingFiles(board, area);
//   AreaChange c = removeArea(board, area, others.empty() /* erase its files */);
//
// A new area's files get a name that nothing on the board uses yet: NEW,
// or NEW1, NEW2 ... when a NEW.DIR or NEW.EXT is already in the data
// directory or another area's file name is NEW.  So an earlier new area
// that kept the default name keeps its list, and no two areas come to share
// their files by accident.
//
// On a board that keeps its areas in dirs.json, the list written is
// dirs.json, with DIRS.DAT in step (data/board.h).
//
// Order of the steps, so that a failure or a kill at any point loses
// nothing: an insert creates the new area's files first and rewrites the
// list afterwards (a list that could not be rewritten takes the two empty
// files away again); a removal rewrites the list first and erases the
// area's files only once no record names them.  The list itself is always
// the old one or the new one.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "data/area_number.h"
#include "data/area_record.h"
#include "data/board.h"
#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::board {

inline constexpr const char* kNewAreaName = "NEW";
inline constexpr const char* kNewAreaAccess = "user.dsl >= 10";

// What became of a change to the area list or to an area's record.
struct AreaChange {
  bool done = false;  // the area list holds the change
  Text problem;       // what went wrong, in words for the operator (short
                      // enough for the message window's row); empty when
                      // every step went through.  When DIRS.DAT could not
                      // be opened again, the board keeps why
                      // (Board::areaListFailure): the run cannot go on
                      // without it, and the area level ends it with the
                      // failure's report when it counts the areas next.
};

// `highlighted` with the fields of a fresh area over it: name NEW, the
// given file name, path C:\, DSL 10, age 0, DAR 0, max files 499, mask 0,
// type 0; where `highlighted` has its access as a text (WWIV 5.6 on), the
// access "user.dsl >= 10" and no conference.  The bytes after each text's
// NUL stay those of `highlighted`.
data::AreaRecord newAreaRecord(const data::AreaRecord& highlighted, const Text& fileName);

// The first of NEW, NEW1, NEW2 ... (at most 8 characters) for which neither
// a .DIR nor a .EXT file is in the data directory and no area of the list
// has that file name (in any case); empty when all are taken, and empty
// with `cannotTell` set when whether such a file is there cannot be told.
// An area whose record cannot be read does not count; `unread` (when
// given, and still holding no failure) gets the first such failure.
Text unusedNewFileName(data::Board& board, IoFailure* cannotTell = nullptr, IoFailure* unread = nullptr);

// True when a file or a directory of that path exists, or when that cannot
// be told.
bool pathTaken(const Text& path);

// The list and the description file of an area whose file name is
// `fileName`, in the data directory, named as the board's software opens
// them (data::Board::listPathFor).  A name that is no plain file name
// names no file (platform/dos_path.h).
std::array<Text, 2> areaFilesOf(data::Board& board, const Text& fileName);

// Adds a new area after area `after` (none: after the first area; past the
// last area: after the last; the first one, starting from a blank record,
// when the list holds no area): its .DIR holding the header of a new area's
// list, its .EXT empty, its record in the area list (newAreaRecord; on
// WWIV 5.x its path is the board's download directory, where config.json
// names one).  When the result is not done, the area list and the data
// directory are as they were.
AreaChange insertNewArea(data::Board& board, std::optional<data::AreaNumber> after);

// The other areas whose file name is that of area `which` (compared
// without regard to case), in list order: they use the same .DIR and .EXT
// files.  An area whose record cannot be read is counted among them.
std::vector<data::AreaNumber> areasSharingFiles(data::Board& board, data::AreaNumber which);

// Removes `area` from the area list; with `eraseFiles`, its .DIR and .EXT
// are erased afterwards (those that exist).  When the list could not be
// rewritten, nothing is changed.
AreaChange removeArea(data::Board& board, data::AreaNumber area, bool eraseFiles);

}  // namespace kav::board
