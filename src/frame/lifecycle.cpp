#include "frame/lifecycle.h"

#include "frame/messages.h"
#include "kit/screen.h"
#include "kit/window.h"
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

}  // namespace

void beginRun() {
  savedCursor() = {kit::cursorRow(), kit::cursorCol(), kit::cursorShape()};
  // A board file another program changed since kav read it is written over
  // only when the operator says so.
  platform::setOverwriteQuestion(askOverwriteChangedFile);
}

void openAreaListOrEnd(data::Board& board) {
  if (board.openAreaList()) return;
  shutdown(board);
  platform::exitProgram(1);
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
