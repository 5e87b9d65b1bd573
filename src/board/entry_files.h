// The disk side of a list entry: the name of its file in the area's
// directory, and what happens when the entry is deleted -- its file erased,
// its uploader's credit taken back by the board's credit program.
//
//   diskFileName(e) == "NEW.ZIP"          // for 'NEW     .ZIP'
//   creditCommandTail(e) == "5 -1 -120"   // user 5, 123456 bytes
//   entryFilePath(board, area, e)         // areaDirectory + the disk name
#pragma once

#include <cstdint>

#include "data/area_number.h"
#include "data/board.h"
#include "data/file_record.h"
#include "platform/text.h"

namespace kav::board {

// The credit program, in the board's main directory (the current
// directory).
inline constexpr const char* kCreditProgram = "UTS.EXE";

// FileRecord.fileName up to its NUL with every blank removed, no case
// change: the name of the entry's file on disk.
Text diskFileName(const data::FileRecord& entry);

// areaDirectory of the area followed by the disk name.  A name that is not
// a plain file name (a path separator, a drive colon, "." or "..") gives a
// path that every file operation treats as missing.
Text entryFilePath(data::Board& board, data::AreaNumber area, const data::FileRecord& entry);

// Whether the credit program is in the current directory.  Looked at once
// per deletion, not per entry: a batch of thousands would otherwise search
// the board's main directory thousands of times.
bool creditProgramThere();

// Whether deleting the entry can take back its uploader's credit when the
// credit program is there: the uploader is of this system (ownerSystem 0).
bool creditApplies(const data::FileRecord& entry);

// The credit program's arguments: the uploader's user number, -1, and the
// entry's whole kilobytes negated ("5 -1 -120"; below 1024 bytes, and for a
// size that is not positive, the last argument is 0).
Text creditCommandTail(const data::FileRecord& entry);

}  // namespace kav::board
