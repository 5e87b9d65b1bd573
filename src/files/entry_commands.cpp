#include "files/entry_commands.h"

#include <string>

#include "data/file_list.h"
#include "files/entry_files.h"
#include "files/tag_table.h"
#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "platform/screen_console.h"

namespace kav::files {

namespace {

// Takes the message window away if it is still up (a question asked in the
// meantime takes it away itself).
void removeMessage() { frame::messageWindow().erase(); }

}  // namespace

EditResult addFileEntry(std::uint16_t& current) {
  if (data::entryCount() > kMaxCountForAdding) {
    EditResult full{EditStatus::listFull, {}, {}, current};
    frame::tellError(describe(full));
    return full;
  }
  frame::showWorking("Adding a new file record...");
  EditResult result = insertFileEntry(tagTable, current);
  removeMessage();
  if (result.status == EditStatus::done) {
    current = static_cast<std::uint16_t>(result.currentEntry);
    // The browser reads it as Enter: the record editor opens on the new
    // entry.  Not when the list could not be opened again.
    if (result.rewrite.status == RewriteStatus::rewritten) stuffKey(key::enter);
  }
  frame::tellError(describe(result));
  return result;
}

EditResult deleteFileEntry(unsigned areaIndex, bool interactive, std::uint16_t& current) {
  // The entries as kav shows them: the board's software may have changed
  // the file meanwhile, and the rewrite finds the chosen one there.
  const std::size_t shown = data::entriesAsRead().size();
  if (shown == 0) return EditResult{EditStatus::listEmpty, {}, {}, current};
  if (current < 1 || current > shown) return EditResult{EditStatus::noSuchEntry, {}, {}, current};
  RemovalOptions options;
  options.interactive = interactive;
  if (interactive) {
    // The entry kav shows, which is the one the rewrite looks for: the
    // file named here is the file that goes.
    const data::FileRecord& entry = data::entriesAsRead()[current - 1];
    const Text name = diskFileName(entry);
    options.deleteFromDisk = frame::askYesNo("Verify", "Delete " + name + " in DOS too (Y/N)?");
    options.confirmCredit = [](const data::FileRecord&) { return frame::askYesNo("Verify", kCreditQuestion); };
    frame::showWorking("Deleting record for file '" + name + "'...");
  }
  EditResult result = removeFileEntry(areaIndex, tagTable, current, options);
  if (interactive) removeMessage();
  if (result.status == EditStatus::done) current = static_cast<std::uint16_t>(result.currentEntry);
  frame::tellError(describe(result));
  return result;
}

Text sizeUpdateTitle(const SizeUpdate& update) { return update.outcome == SizeOutcome::updated ? "Working" : "Status"; }

void showSizeUpdate(const SizeUpdate& update) { frame::showMessage(sizeUpdateTitle(update), describe(update)); }

Text sizeSummaryWords(const SizeSummary& s) {
  Text words = std::to_string(s.updated) + " updated (" + std::to_string(s.changed) + " changed)";
  if (s.notThere > 0) words += ", " + std::to_string(s.notThere) + " not there";
  if (s.cannotMeasure > 0) words += ", " + std::to_string(s.cannotMeasure) + " not measured";
  if (s.notInList > 0) words += ", " + std::to_string(s.notInList) + " no longer in the list";
  if (s.notWritten > 0) words += ", " + std::to_string(s.notWritten) + " not written: " + s.firstFailure;
  return words;
}

SizeUpdate updateFileSize(unsigned areaIndex, bool batch, std::uint32_t entry) {
  const SizeUpdate update = updateEntrySize(areaIndex, entry);
  const bool measured = update.outcome == SizeOutcome::updated || update.outcome == SizeOutcome::notThere;
  if (!batch && !measured) {
    // The record was left as it was; the reason must be readable.
    frame::tellError(describe(update));
    return update;
  }
  showSizeUpdate(update);
  if (!batch) removeMessage();
  return update;
}

}  // namespace kav::files
