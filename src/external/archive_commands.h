// The file level's archive commands on one entry of the current area: p
// lists the archive's contents, c removes its comment.  Both run the
// archiver of the file's archive type (launch/archive_types.h) in the
// output frame (output_frame.h), titled "[ Contents of <full path> ]", then
// wait for one key and take the frame away.
//
//   peekIntoArchive(board, area, "DEMO.ZIP");   // the type's list template
//   uncommentArchive(board, area, "DEMO.ZIP");  // the comment template, with a
//                                               // carriage return queued as
//                                               // the archiver's first key
//
// A file that is not in the area's directory gets the error "<name> not
// physically present!"; a file of no archive type gets nothing at all.  An
// empty template starts the command interpreter in the frame, with an empty
// command tail, until the operator leaves it.
#pragma once

#include "data/area_number.h"
#include "data/board.h"
#include "platform/text.h"

namespace kav::external {

// Both work on file `plainName` of area `area`; true when the archiver ran
// and ended with 0 (for c: the archive was rewritten without its comment).
bool peekIntoArchive(data::Board& board, data::AreaNumber area, const Text& plainName);
bool uncommentArchive(data::Board& board, data::AreaNumber area, const Text& plainName);

}  // namespace kav::external
