#include "frame/lifecycle.h"

#include <optional>

#include "frame/escape_watch.h"
#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "platform/board_lock.h"
#include "platform/file_watch.h"
#include "platform/io_errors.h"

namespace kav::frame {

namespace {

struct SavedCursor {
  int row = 1;
  int col = 1;
  platform::CursorShape shape = platform::CursorShape::normal;
};

SavedCursor& savedCursor() {
  // The terminal's cursor as the process found it, given back when it ends.
  static SavedCursor c;
  return c;
}

constexpr int kWindowRemovals = 10;

// A wait for the board's lock on one of its files, on the screen: it lasts
// until the board lets the file go or the operator types Esc.
void watchBoardLockWaits() {
  static std::optional<EscapeWatch> esc;
  platform::setLockWaitWatch({
      .begins =
          [](const Text& dosPath) {
            esc.emplace();
            showMessage("Waiting", "The board's software holds " + dosPath + "; Esc stops.");
          },
      .goOn = [](std::chrono::milliseconds) { return !esc->pressed(); },
      .ends =
          [] {
            messageWindow().erase();
            esc.reset();
          },
  });
}

}  // namespace

void beginRun() {
  savedCursor() = {kit::cursorRow(), kit::cursorCol(), kit::cursorShape()};
  // A board file another program changed since kav read it is written over
  // only when the operator says so.
  platform::setOverwriteQuestion(askOverwriteChangedFile);
  watchBoardLockWaits();
}

void openAreaListOrEnd(data::Board& board) {
  if (board.openAreaList()) return;
  // A list that is there but cannot be opened ends the run with its report.
  if (board.areaListFailure().code != dos::ok) platform::runtimeError(board.areaListFailure());
  shutdown(board);
  platform::exitProgram(1);
}

unsigned areaCountOrEnd(data::Board& board) {
  unsigned count = 0;
  if (const IoStatus counted = board.countAreas(count); !counted) platform::runtimeError(counted.failure());
  return count;
}

void shutdown(data::Board& board) {
  board.closeAreaList();
  for (int i = 0; i < kWindowRemovals; ++i) kit::eraseTopWindow();
  // Backgrounds are bright for the whole run on this host; there is no
  // blinking to switch back to.
  const SavedCursor& c = savedCursor();
  kit::setCursorShape(c.shape);
  kit::setCursor(c.row, c.col);
}

}  // namespace kav::frame
