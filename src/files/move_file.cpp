/*
 * Moves one entry, or every tagged entry, of the open list to another area and turns the result
 * into words for the operator. Both commands take the same path: pick a destination, refuse the
 * current area, run the board's move with a callback that asks before overwriting, then read the
 * summary. The summary is read in a fixed order: a failed ending first, then the new current
 * entry, then the two reports that return early, and last the outcome of the entries. For one
 * entry the words are shown at once; for a batch they go back to the caller as one text.
 */
#include "files/move_file.h"

#include <map>
#include <string>

#include "board/entry_move.h"
#include "board/tag_table.h"
#include "data/area_list.h"
#include "data/open_list.h"
#include "files/batch_progress.h"
#include "files/file_browser.h"
#include "files/tag_commands.h"
#include "frame/area_pick_line.h"
#include "frame/colors.h"
#include "frame/escape_watch.h"
#include "frame/lifecycle.h"
#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "kit/pick_list.h"
#include "kit/window.h"
#include "platform/io_errors.h"

namespace kav::files {

namespace {

// The columns are fixed and the rows follow the screen, with integer division: 25 rows give 11 to
// 23, 50 rows give 24 to 48.
kit::Rect destinationRect(int rows) { return {28, rows / 2 - 1, 75, rows - 2}; }

// Only exactly 1 takes the singular, so zero reads "0 files".
Text count(std::uint32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A file that reached the destination but is still here as well.
bool notErasedHere(const board::EntryMove& m) {
  // The copy result matters as much as the outcome: sameFile also comes with the outcome moved,
  // but there the file is meant to remain, so only a real copy whose source was not erased counts.
  return m.outcome == board::MoveOutcome::moved && m.fileFound && m.copy == board::CopyResult::copied &&
         !m.sourceErased;
}

// What a list changed by another program meant for `n` entries.
Text changedListWords(board::MoveOutcome outcome, std::uint32_t n) {
  // Both callers pass only the three changed-list outcomes, so the default branch stands for
  // listedInBoth. Another outcome sent here would get those words too.
  const Text entries = count(n, "entry", "entries");
  switch (outcome) {
    case board::MoveOutcome::sourceChanged:
      return "The list changed on disk; " + entries + " not moved.";
    case board::MoveOutcome::destinationChanged:
      return "The destination list changed on disk; " + entries + " not moved.";
    default:
      return "A file changed on disk meanwhile; " + entries + " listed here and there.";
  }
}

// What went wrong with one entry, in words; empty when it moved cleanly.
Text troubleWith(data::Board& board, const board::EntryMove& m, data::AreaNumber destination) {
  switch (m.outcome) {
    case board::MoveOutcome::copyFailed:
      return m.errorMessage();
    case board::MoveOutcome::moved:
      if (!m.errorMessage().empty()) return m.errorMessage();  // the same file: it stays where it is
      if (notErasedHere(m)) return m.fileName + " was copied, but the file here could not be erased.";
      return {};
    case board::MoveOutcome::destinationFull:
      return board.areaTitle(destination) + " cannot list more entries: " + m.fileName + " stays here.";
    case board::MoveOutcome::notOverwritten:
      return {};  // the operator's own answer
    case board::MoveOutcome::sourceChanged:
    case board::MoveOutcome::destinationChanged:
    case board::MoveOutcome::listedInBoth:
      return changedListWords(m.outcome, 1);
    // Outcomes without words of their own, notReached among them, give an empty text here;
    // batchWords counts that one itself.
    default:
      return {};
  }
}

// What a batch did, in one text: the count moved, then what stayed.
Text batchWords(data::Board& board, const board::MoveSummary& s, data::AreaNumber destination) {
  Text words = count(s.moved, "file", "files") + " moved to " + board.areaTitle(destination) + ".";
  // Each text collects file names behind its own counter. The counter is still 0 for the first
  // name, which gets a blank in front; later names get a comma. Two names give " A.ZIP, B.ZIP",
  // ready to follow the colon of its sentence.
  Text notCopied, notErased, notOverwritten;
  std::uint32_t copyFailures = 0, erasures = 0, full = 0, sameFile = 0, notReached = 0, kept = 0;
  // Counted per outcome, so three entries stopped by a changed destination list make one sentence
  // with "3 entries" instead of three sentences. The map also fixes the order of these sentences,
  // by outcome value.
  std::map<board::MoveOutcome, std::uint32_t> changed;
  for (const board::EntryMove& m : s.entries) {
    switch (m.outcome) {
      case board::MoveOutcome::sourceChanged:
      case board::MoveOutcome::destinationChanged:
      case board::MoveOutcome::listedInBoth:
        ++changed[m.outcome];
        break;
      case board::MoveOutcome::copyFailed:
        notCopied += (copyFailures++ ? ", " : " ") + m.fileName;
        break;
      case board::MoveOutcome::destinationFull:
        ++full;
        break;
      case board::MoveOutcome::notOverwritten:
        notOverwritten += (kept++ ? ", " : " ") + m.fileName;
        break;
      case board::MoveOutcome::notReached:
        ++notReached;
        break;
      case board::MoveOutcome::moved:
        // An entry with the outcome moved can still leave something to tell. The two tests exclude
        // each other, one wanting sameFile and the other copied, so no entry is reported under
        // both.
        if (m.fileFound && m.copy == board::CopyResult::sameFile) ++sameFile;
        if (notErasedHere(m)) notErased += (erasures++ ? ", " : " ") + m.fileName;
        break;
      default:
        break;
    }
  }
  // From here on a sentence is added only when it applies, so a clean batch of three ends as "3
  // files moved to Games." and nothing more.
  if (copyFailures > 0)
    words += " " + count(copyFailures, "file", "files") + " could not be copied and stay here:" + notCopied + ".";
  if (kept > 0)
    words += " " + count(kept, "file", "files") + " of the same name kept there, " +
             (kept == 1 ? "its entry stays here:" : "their entries stay here:") + notOverwritten + ".";
  if (full > 0) words += " " + count(full, "entry", "entries") + " did not fit into the list there and stay here.";
  if (sameFile > 0)
    words += " " + count(sameFile, "file stays where it was:", "files stay where they were:") +
             " both areas use one directory.";
  if (erasures > 0) words += " Copied but not erased here:" + notErased + ".";
  if (s.interrupted) words += " Stopped by Esc, " + std::to_string(notReached) + " not moved.";
  for (const auto& [outcome, n] : changed) words += " " + changedListWords(outcome, n);
  return words;
}

// "README.TXT is in Games already. Overwrite (Y/N)?", default no.  In a
// batch (`esc` watching it) Esc stops it; for one entry Esc is no.
board::OverwriteQuestion overwriteQuestion(data::Board& board, data::AreaNumber destination, frame::EscapeWatch* esc) {
  // The callback holds a reference to the board and the bare pointer to the watch, so it must not
  // outlive either. Both callers pass it straight into the move call, while board and watch are
  // alive; the destination is held by value.
  return [&board, destination, esc](const Text& fileName) {
    const bool batch = esc != nullptr;
    if (esc) esc->giveBackKeys();  // typed ahead, they answer the question
    data::AreaRecord area;
    // Blank when unread: the question still names the file.
    (void)board.readArea(destination.index(), area);
    const frame::Answer answer = frame::askYesNoOrStop(
        "Verify", fileName + " is in " + data::fieldText(area.name) + " already. Overwrite (Y/N)?");
    if (answer == frame::Answer::yes) return board::OverwriteAnswer::yes;
    // Esc and no differ only in a batch: with a watch Esc becomes stop, without one it becomes no,
    // as there are no further entries to stop.
    return answer == frame::Answer::escape && batch ? board::OverwriteAnswer::stop : board::OverwriteAnswer::no;
  };
}

}  // namespace

// The window and the list live only as long as this call. The highlight starts on item 1, and
// `current` holds the chosen item when the list ends with select; items are numbered like areas,
// from 1, so it is returned without conversion.
int pickDestination(data::Board& board) {
  kit::Window window(destinationRect(kit::screenRows()), {.framed = true,
                                                          .header = "[ Destination ]",
                                                          .inside = frame::color::destinationInside,
                                                          .frame = frame::color::listFrame,
                                                          .headerAttr = frame::color::listTitle});
  kit::PickList list(window);
  list.itemCount = static_cast<int>(frame::areaCountOrEnd(board));
  list.lineText = [&board](int item) { return frame::areaPickLine(board, item); };
  list.colors = {.normal = frame::color::listText, .highlight = frame::color::listHighlight};
  window.display();
  int current = 1;
  int top = 1;
  // The list's table holds the standard keys only, none of the file
  // level's commands: Enter and Esc are all that end it.
  return list.run(current, top) == kit::pick::select ? current : -1;
}

void moveFile(data::Board& board, board::ListSession& session, std::uint16_t& current) {
  const int destination = pickDestination(board);
  // A cancelled choice is -1, which equals no area number, so it passes this test and leaves
  // silently at the next one.
  if (destination == session.list.area().number()) {
    frame::showError(kSameAreaMove);
    return;
  }
  // Must stand before the cast below: -1 turned into unsigned would be a huge area number.
  if (destination < 1) return;
  const data::AreaNumber to = data::AreaNumber::fromNumber(static_cast<unsigned>(destination));
  // No watch is handed over, so Esc at the overwrite question means no.
  const board::MoveSummary summary = moveEntry(board, session, current, to, overwriteQuestion(board, to, nullptr));
  if (!summary.ending) platform::runtimeError(summary.ending.failure());
  // Taken over before the early returns, so the caller gets the summary's entry to highlight even
  // when one of the reports below ends the command.
  current = static_cast<std::uint16_t>(summary.currentEntry);
  if (!summary.readOnlyWords.empty()) {
    frame::tellError(summary.readOnlyWords);
    return;
  }
  if (!summary.unreachable.empty()) {
    frame::tellError(summary.unreachable + ": nothing was moved.");
    return;
  }
  for (const board::EntryMove& m : summary.entries) frame::tellError(troubleWith(board, m, to));
}

// An empty text tells the caller there is no summary to show: nothing was tagged, the choice was
// refused or cancelled, or the reason has already been told here.
Text moveTaggedFiles(data::Board& board, board::ListSession& session, std::uint16_t& current) {
  // Tested before the destination is asked, so the operator does not choose an area for nothing.
  if (session.tags.taggedCount(session.list.entryCount()) == 0) {
    frame::tellError(kNothingTagged);
    return {};
  }
  const int destination = pickDestination(board);
  if (destination == session.list.area().number()) {
    frame::showError(kSameAreaMove);
    return {};
  }
  if (destination < 1) return {};
  const data::AreaNumber to = data::AreaNumber::fromNumber(static_cast<unsigned>(destination));
  // Keys typed while the batch runs come back once its summary is read.
  frame::EscapeWatch esc;
  BatchProgress progress;
  // The first callback gets the number of entries already done, hence the + 1: done 0 of 5 shows
  // as "1 of 5".
  const board::MoveSummary summary = moveTaggedEntries(
      board, session, to, current,
      [&](std::size_t done, std::size_t total, const Text& fileName) {
        // Looked at before the message is drawn, so an entry that will not be moved is not
        // announced. Returning false stops the batch; Esc at the overwrite question stops it
        // through the other callback.
        if (esc.pressed()) return false;
        progress.show("Working",
                      "Moving " + fileName + " (" + std::to_string(done + 1) + " of " + std::to_string(total) + ")...");
        return true;
      },
      overwriteQuestion(board, to, &esc));
  // At once, as the move stopped: nothing is drawn or written before it.
  if (!summary.ending) platform::runtimeError(summary.ending.failure());
  progress.finish();
  frame::messageWindow().erase();
  current = static_cast<std::uint16_t>(summary.currentEntry);
  if (!summary.readOnlyWords.empty()) {
    frame::tellError(summary.readOnlyWords);
    return {};
  }
  if (!summary.unreachable.empty()) {
    frame::tellError(summary.unreachable + ": nothing was moved.");
    return {};
  }
  return batchWords(board, summary, to);
}

}  // namespace kav::files
