// Pick lists: a scrolling list of items inside a window, one item a row,
// with a highlight bar, ended by a command key.
//
//   PickList list(areaListWindow);
//   list.itemCount = areaCount();
//   list.lineText = [](int item) { return areaPickLine(item); };
//   list.onMove = [](int item) { drawAreaPanel(item); };
//   list.colors = {.normal = 0x1F, .highlight = 0x3F};
//   list.keys.bind(keyFor('a'), 14);         // program commands: 1 to 999
//   int command = list.run(currentArea, areaListTop);
//   if (command == pick::select) ...         // Enter
//   if (command == pick::escape) ...         // Esc
//   if (command == 14) ...
//
// run() takes the highlighted item and the item on the first row (1-based)
// and hands both back when a command ends the list.  A current item of 0
// or above the count is taken as 1; the first row is moved so the current
// item is visible and never lies below it, and so the window is full when
// the list is long enough.  Every visible line is drawn anew when run()
// starts: lineText(item) cut or padded with blanks to the inside width, in
// colors.normal, the current item in colors.highlight.  There are no "more"
// markers and no search by letter: a key without a binding does nothing,
// and the key code 0 (what the key-wait hook gives after F1) is ignored.
// onMove(item) is called with the highlighted item before every key wait.
// Keys are read with waitKey() (platform/screen_console.h), so the
// program's key-wait hook sees them.
//
// Keys: every list has a table of its own (`keys`), editable, that starts
// with the standard bindings (standardPickKeys()); a screen binds its
// commands in its list's table once, and no other list sees them:
//   Up, Down, PgUp, PgDn       one row / one window of rows
//   Home, Ctrl-Q Ctrl-R        first item
//   End, Ctrl-Q Ctrl-C         last item
//   Enter -> pick::select, Esc -> pick::escape
//
// A list whose items changed under it while it waits (another program
// wrote the file it shows) is ended from the per-move routine with
// endAfterTypeAhead(command): the keys already in the type-ahead queue are
// read first, as they were typed (or handed over) before, and the list
// then ends with `command` before it waits for the terminal.
//
// The mouse, where the terminal reports one (platform/mouse.h): a click on
// an item's line inside the window highlights it, a double click on it
// does what Enter does (the command Enter is bound to), and a notch of the
// wheel scrolls the list by three lines, the highlight keeping its row as
// far as the list lets it.  The highlight moves as for a key, and onMove
// sees it.  A click anywhere else does nothing.
#pragma once

#include <functional>
#include <optional>

#include "kit/key_table.h"
#include "kit/window.h"

namespace kav::kit {

namespace pick {
// Commands of the pick list's own; the program's commands are 1 to 999.
inline constexpr int select = 1000;
inline constexpr int escape = 1001;
inline constexpr int up = 1010;
inline constexpr int down = 1011;
inline constexpr int pageUp = 1012;
inline constexpr int pageDown = 1013;
inline constexpr int first = 1014;
inline constexpr int last = 1015;
}  // namespace pick

// The bindings every pick list's table starts with: the moves, Enter and Esc.
KeyTable standardPickKeys();

struct PickColors {
  Attr normal = 0x1F;
  Attr highlight = 0x3F;
};

class PickList {
 public:
  explicit PickList(Window& window) : window_(window) {}

  int itemCount = 0;
  std::function<Text(int item)> lineText;
  std::function<void(int item)> onMove;  // may be empty
  PickColors colors;
  KeyTable keys = standardPickKeys();

  int run(int& current, int& top);
  // Called while run() is under way (from onMove): run() returns `command`
  // once the keys queued in the type-ahead now are read, before it reads
  // the terminal.  Forgotten when the list ends for another command first.
  void endAfterTypeAhead(int command) { endRequest_ = command; }
  // Draws the list as run() would begin (current and top put in range, the
  // per-move routine called), without waiting for a key: for a message
  // that must stand over the list as it is now.
  void show(int& current, int& top);

  // Rows the list shows: the window's inside height.
  int rows() const { return window_.insideHeight(); }

 private:
  void normalise(int& current, int& top) const;
  void drawLine(int item, int current, int top);
  void drawAll(int current, int top);
  bool move(int command, int& current, int& top) const;
  std::optional<int> followMouse(const platform::MouseEvent& mouse, const KeyTable& table, int& current,
                                 int& top) const;
  std::optional<int> itemAt(int row, int col, int top) const;
  void redraw(int oldCurrent, int oldTop, int current, int top);

  Window& window_;
  std::optional<int> endRequest_;
};

}  // namespace kav::kit
