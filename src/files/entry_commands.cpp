#include "files/entry_commands.h"

#include <string>

#include "board/entry_files.h"
#include "board/tag_table.h"
#include "data/open_list.h"
#include "frame/key_hand_offs.h"
#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "launch/child_run.h"

namespace kav::files {

namespace {

// Takes the message window away if it is still up (a question asked in the
// meantime takes it away itself).
void removeMessage() { frame::messageWindow().erase(); }

}  // namespace

DosError startCreditProgram(const Text& program, const Text& commandTail) {
  return launch::runDirect(program, commandTail).status;
}

board::EditResult addFileEntry(data::Board& board, board::ListSession& session, std::uint16_t& current) {
  if (session.list.entryCount() > board::kMaxCountForAdding) {
    board::EditResult full{board::EditStatus::listFull, {}, {}, current};
    frame::tellError(board::describe(full));
    return full;
  }
  frame::showWorking("Adding a new file record...");
  board::EditResult result = board::insertFileEntry(board, session, current);
  removeMessage();
  if (result.status == board::EditStatus::done) {
    current = static_cast<std::uint16_t>(result.currentEntry);
    // Not when the list could not be opened again.
    if (result.rewrite.status == board::RewriteStatus::rewritten) frame::handOffEnterToEditor();
  }
  frame::tellError(board::describe(result));
  return result;
}

board::EditResult deleteFileEntry(data::Board& board, board::ListSession& session, bool interactive,
                                  std::uint16_t& current) {
  // The entries as kav shows them: the board's software may have changed
  // the file meanwhile, and the rewrite finds the chosen one there.
  const std::size_t shown = session.list.entriesAsRead().size();
  if (shown == 0) return board::EditResult{board::EditStatus::listEmpty, {}, {}, current};
  if (current < 1 || current > shown) return board::EditResult{board::EditStatus::noSuchEntry, {}, {}, current};
  board::RemovalOptions options;
  options.interactive = interactive;
  if (interactive) {
    // The entry kav shows, which is the one the rewrite looks for: the
    // file named here is the file that goes.
    const data::FileRecord& entry = session.list.entriesAsRead()[current - 1];
    const Text name = board::diskFileName(entry);
    options.deleteFromDisk = frame::askYesNo("Verify", "Delete " + name + " in DOS too (Y/N)?");
    options.confirmCredit = [](const data::FileRecord&) { return frame::askYesNo("Verify", kCreditQuestion); };
    options.startCredit = startCreditProgram;
    frame::showWorking("Deleting record for file '" + name + "'...");
  }
  board::EditResult result = removeFileEntry(board, session, current, options);
  if (interactive) removeMessage();
  if (result.status == board::EditStatus::done) current = static_cast<std::uint16_t>(result.currentEntry);
  frame::tellError(board::describe(result));
  return result;
}

Text sizeUpdateTitle(const board::SizeUpdate& update) {
  return update.outcome == board::SizeOutcome::updated ? "Working" : "Status";
}

void showSizeUpdate(const board::SizeUpdate& update) {
  frame::showMessage(sizeUpdateTitle(update), board::describe(update));
}

Text sizeSummaryWords(const board::SizeSummary& s) {
  Text words = std::to_string(s.updated) + " updated (" + std::to_string(s.changed) + " changed)";
  if (s.notThere > 0) words += ", " + std::to_string(s.notThere) + " not there";
  if (s.cannotMeasure > 0) words += ", " + std::to_string(s.cannotMeasure) + " not measured";
  if (s.notInList > 0) words += ", " + std::to_string(s.notInList) + " no longer in the list";
  if (s.notWritten > 0) words += ", " + std::to_string(s.notWritten) + " not written: " + s.firstFailure;
  return words;
}

board::SizeUpdate updateFileSize(data::Board& board, data::OpenList& list, bool batch, std::uint32_t entry) {
  board::SizeUpdate update = board::updateEntrySize(board, list, entry);
  const bool measured = update.outcome == board::SizeOutcome::updated || update.outcome == board::SizeOutcome::notThere;
  if (!batch && !measured) {
    // The record was left as it was; the reason must be readable.
    frame::tellError(board::describe(update));
    return update;
  }
  showSizeUpdate(update);
  if (!batch) removeMessage();
  return update;
}

}  // namespace kav::files
