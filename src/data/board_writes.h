// How kav writes a board's files, chosen when the board is opened.
//
// Where the board's software locks each of its files (its current
// releases: data/board_kind.h), kav holds the same locks and writes a whole
// file in place through a journal (platform/board_lock.h,
// platform/file_journal.h); on the DOS-era board it keeps its directory
// lock and the rename.  A journal a killed kav left in the data directory
// names a file that may be half written: it is finished first, before
// anything reads the board's files.
//
//   if (IoStatus ready = prepareBoardWrites(board); !ready) ...tell it; end the run...
#pragma once

#include "data/board.h"
#include "platform/io_errors.h"

namespace kav::data {

IoStatus prepareBoardWrites(const Board& board);

// The operator's words for a failed prepareBoardWrites.
Text unfinishedRewriteWords(const IoFailure& failure);

}  // namespace kav::data
