/*
 * Readies a board for writing by choosing how its files are locked and finishing a rewrite that
 * was cut short, and words the message for when that cannot be finished.
 */
#include "data/board_writes.h"

#include "data/board_kind.h"
#include "platform/board_lock.h"
#include "platform/file_journal.h"

namespace kav::data {

IoStatus prepareBoardWrites(const Board& board) {
  // Set before finishJournal, so that the choice already holds while it runs.
  platform::setBoardLocking(boardLocksEachFile(board) ? platform::BoardLocking::perFile : platform::BoardLocking::none);
  return platform::finishJournal(board.dataDir());
}

Text unfinishedRewriteWords(const IoFailure& failure) {
  return "an earlier rewrite of " + failure.path + " was cut short and cannot be finished: " + failureWords(failure) +
         "; kav changes nothing until it is (the journal is " + Text(platform::kJournalName) +
         " in the data directory).";
}

}  // namespace kav::data
