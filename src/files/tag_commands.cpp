/*
 * Sets and clears tags on the open list and runs the two batches over tagged entries, deletion and
 * size update. Each batch first checks that something is tagged, then hands the work to the board
 * with callbacks for progress and, in a deletion, for the credit question. When the board returns,
 * the progress is finished and the message window erased before any result is told. Deletion
 * returns its summary as text, while the size update shows its own.
 */
#include "files/tag_commands.h"

#include <optional>
#include <string>

#include "board/tag_table.h"
#include "data/open_list.h"
#include "files/batch_progress.h"
#include "files/entry_commands.h"
#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "platform/screen_console.h"

namespace kav::files {

namespace {

Text count(std::uint32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What Alt-D did, in one line.
Text removalWords(const board::RemovalSummary& s, bool fromDisk) {
  // Parts that do not apply are left out. Two records with one file deleted and one missing read
  // "2 records removed, 1 file deleted, 1 not there."; without deletion from disk the file counts
  // are not mentioned at all.
  Text words = count(s.entriesRemoved, "record", "records") + " removed";
  if (fromDisk) {
    words += ", " + count(s.filesDeleted, "file", "files") + " deleted";
    if (s.filesMissing > 0) words += ", " + std::to_string(s.filesMissing) + " not there";
  }
  if (s.creditsRun > 0) words += ", " + count(s.creditsRun, "credit", "credits") + " taken back";
  words += ".";
  if (s.entriesNotInFile > 0)
    words += " " + count(s.entriesNotInFile, "tagged entry is", "tagged entries are") + " not in the list file.";
  return words;
}

}  // namespace

void tagEntry(board::TagTable& tags, std::uint32_t entry) {
  // A false result is the only sign that the entry lies outside the table, so it is turned into a
  // message here.
  if (!tags.tag(entry))
    frame::tellError("Entry " + std::to_string(entry) + " cannot be tagged: only entries 1 to " +
                     std::to_string(board::TagTable::kLastTaggable) + " can.");
}

// An entry above 9999 never carries a tag: there is nothing to take off.
void untagEntry(board::TagTable& tags, std::uint32_t entry) { tags.untag(entry); }

void tagAllEntries(board::ListSession& session) {
  // Entries within reach are tagged all the same; the result counts only those beyond. A list of
  // 10001 entries leaves 2.
  const std::uint32_t unreached = session.tags.tagAll(session.list.entryCount());
  if (unreached > 0)
    frame::tellError(count(unreached, "entry", "entries") + " above " + std::to_string(board::TagTable::kLastTaggable) +
                     " cannot be tagged.");
}

void untagAllEntries(board::ListSession& session) { session.tags.untagAll(session.list.entryCount()); }

Text deleteTaggedEntries(data::Board& board, board::ListSession& session, std::uint16_t& current) {
  const std::uint32_t tagged = session.tags.taggedCount(session.list.entryCount());
  if (tagged == 0) {
    frame::tellError(kNothingTagged);
    return {};
  }
  const Text files = count(tagged, "Tagged File", "Tagged Files");
  // The last point at which no costs nothing: the next question only decides about the files, and
  // answering no there still removes the records.
  if (!frame::askYesNo("Verify", "Remove " + files + "?")) return {};
  board::RemovalOptions options;
  options.interactive = true;
  options.deleteFromDisk = frame::askYesNo("Verify", "Delete " + files + " in DOS too (Y/N)?");
  // Asked once, the first time a removed entry's credit can be taken back;
  // the answer holds for the rest of the batch.
  std::optional<bool> creditAnswer;
  // The callback writes to the local answer by reference, so `creditAnswer` has to stay alive
  // until removeTaggedEntries returns.
  options.confirmCredit = [&creditAnswer](const data::FileRecord&) {
    if (!creditAnswer) creditAnswer = frame::askYesNo("Verify", kCreditQuestion);
    return *creditAnswer;
  };
  options.startCredit = startCreditProgram;
  BatchProgress progress;
  options.progress = [&progress](std::uint32_t done, std::uint32_t total) {
    progress.show("Working",
                  "Tagged files dealt with: " + std::to_string(done) + " of " + std::to_string(total) + "...");
  };
  frame::showWorking("Deleting records of " + count(tagged, "tagged file", "tagged files") + "...");
  const board::EditResult result = removeTaggedEntries(board, session, current, options);
  progress.finish();
  frame::messageWindow().erase();
  // On this path `current` keeps its old value, and the empty text stops the caller from showing a
  // summary.
  if (result.status != board::EditStatus::done) {
    frame::tellError(board::describe(result));
    return {};
  }
  current = static_cast<std::uint16_t>(result.currentEntry);
  frame::tellError(board::describe(result));  // a failed reopen, a file that could not be erased
  return removalWords(result.summary, options.deleteFromDisk);
}

void updateTaggedFileSizes(data::Board& board, board::ListSession& session) {
  if (session.tags.taggedCount(session.list.entryCount()) == 0) {
    frame::tellError(kNothingTagged);
    return;
  }
  // The batch form: each entry's message replaces the one before.
  BatchProgress progress;
  // Runs once per reported entry and builds title and words from the update it is given, so
  // nothing has to be kept between calls.
  const board::SizeSummary summary = updateTaggedSizes(board, session, [&progress](const board::SizeProgress& p) {
    progress.show(sizeUpdateTitle(*p.update), describe(*p.update));
  });
  progress.finish();
  frame::messageWindow().erase();
  // Unreached areas replace the summary with the reason, so no "Done" message follows.
  if (summary.areasUnreached > 0) {
    frame::tellError(summary.unreachedWhy + ": no size was updated.");
    return;
  }
  frame::tellDone("Done",
                  "Sizes of " + count(summary.entries, "entry", "entries") + ": " + sizeSummaryWords(summary) + ".");
}

}  // namespace kav::files
