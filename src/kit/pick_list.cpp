/*
 * Tracks the highlighted item and the item on the top row in two integers that belong to the
 * caller and are passed by reference, so the position outlives a run. In run, a key goes to move
 * and a mouse event to followMouse; either may change the pair, normalise brings it back into
 * range, and redraw repaints what differs. A command that move does not take as a movement ends
 * the loop and is returned. Items count from 1, and an empty list has current 0.
 */
#include "kit/pick_list.h"

#include <algorithm>
#include <utility>

#include "platform/screen_console.h"

namespace kav::kit {

KeyTable standardPickKeys() {
  KeyTable t;
  t.bind(platform::key::up, pick::up);
  t.bind(platform::key::down, pick::down);
  t.bind(platform::key::pgUp, pick::pageUp);
  t.bind(platform::key::pgDn, pick::pageDown);
  t.bind(platform::key::home, pick::first);
  t.bind(platform::key::end, pick::last);
  t.bind(platform::ctrlKey('Q'), platform::ctrlKey('R'), pick::first);
  t.bind(platform::ctrlKey('Q'), platform::ctrlKey('C'), pick::last);
  t.bind(platform::key::enter, pick::select);
  t.bind(platform::key::esc, pick::escape);
  return t;
}

void PickList::normalise(int& current, int& top) const {
  if (itemCount <= 0) {
    current = 0;
    top = 1;
    return;
  }
  if (current < 1 || current > itemCount) current = 1;
  int visible = std::max(rows(), 1);
  int maxTop = std::max(1, itemCount - visible + 1);
  // With 30 items in 10 rows maxTop is 21, which puts item 30 on the last row. The two steps after
  // this cannot pass maxTop, as current is at most itemCount.
  top = std::clamp(top, 1, maxTop);
  if (current < top) top = current;
  if (current > top + visible - 1) top = current - visible + 1;
}

void PickList::drawLine(int item, int current, int top) {
  int row = item - top + 1;
  if (row < 1 || row > rows()) return;
  int width = window_.insideWidth();
  Text line;
  Attr attr = colors.normal;
  // A row without an item is still written, as blanks, which wipes what a longer list left there.
  if (item >= 1 && item <= itemCount) {
    line = lineText ? lineText(item) : Text{};
    if (item == current) attr = colors.highlight;
  }
  line.resize(static_cast<std::size_t>(width), ' ');
  window_.write(row, 1, line, attr);
}

void PickList::drawAll(int current, int top) {
  for (int row = 1; row <= rows(); ++row) drawLine(top + row - 1, current, top);
}

bool PickList::move(int command, int& current, int& top) const {
  // False tells run that the command ends the list. An empty list still accepts movements, but
  // they change nothing.
  if (command < pick::up || command > pick::last) return false;
  if (itemCount <= 0) return true;
  int visible = std::max(rows(), 1);
  int maxTop = std::max(1, itemCount - visible + 1);
  switch (command) {
    case pick::up:
      current = std::max(1, current - 1);
      break;
    case pick::down:
      current = std::min(itemCount, current + 1);
      break;
    case pick::pageUp:
      // Both move by the same amount, so the highlight keeps its row: with 10 rows, item 15 under
      // top 11 becomes item 5 under top 1. Near the start the limits of 1 take over.
      current = std::max(1, current - visible);
      top = std::max(1, top - visible);
      break;
    case pick::pageDown:
      current = std::min(itemCount, current + visible);
      top = std::min(maxTop, top + visible);
      break;
    case pick::first:
      current = 1;
      break;
    case pick::last:
      current = itemCount;
      break;
    default:
      return false;
  }
  normalise(current, top);
  return true;
}

std::optional<int> PickList::itemAt(int row, int col, int top) const {
  if (!window_.isShown() || !window_.inner().contains(row, col)) return std::nullopt;
  const int item = top + row - window_.inner().top;
  if (item < 1 || item > itemCount) return std::nullopt;
  return item;
}

// What the mouse did to the list; a command when a double click stands for
// Enter.
std::optional<int> PickList::followMouse(const platform::MouseEvent& mouse, const KeyTable& table, int& current,
                                         int& top) const {
  if (itemCount <= 0) return std::nullopt;
  if (mouse.action == platform::MouseAction::wheelUp || mouse.action == platform::MouseAction::wheelDown) {
    constexpr int kWheelLines = 3;
    const int lines = mouse.action == platform::MouseAction::wheelUp ? -kWheelLines : kWheelLines;
    const int visible = std::max(rows(), 1);
    top = std::clamp(top + lines, 1, std::max(1, itemCount - visible + 1));
    current = std::clamp(current + lines, 1, itemCount);
    normalise(current, top);
    return std::nullopt;
  }
  const std::optional<int> item = itemAt(mouse.row, mouse.col, top);
  if (!item) return std::nullopt;
  current = *item;
  // Looked up in the table, so a double click follows whatever Enter is bound to; with Enter
  // unbound it just moves the highlight.
  if (mouse.action == platform::MouseAction::doubleClick) return table.commandFor(platform::key::enter);
  return std::nullopt;
}

void PickList::redraw(int oldCurrent, int oldTop, int current, int top) {
  if (top != oldTop) {
    drawAll(current, top);
  } else if (current != oldCurrent) {
    drawLine(oldCurrent, current, top);
    drawLine(current, current, top);
  }
}

void PickList::show(int& current, int& top) {
  normalise(current, top);
  drawAll(current, top);
  if (onMove && current >= 1) onMove(current);
}

int PickList::run(int& current, int& top) {
  endRequest_.reset();
  normalise(current, top);
  drawAll(current, top);
  for (;;) {
    if (onMove) onMove(current);
    // Keys typed ahead are worked off before a request ends the list. The exchange clears the
    // request as it is returned.
    if (endRequest_ && platform::queuedKeys() == 0) return *std::exchange(endRequest_, std::nullopt);
    platform::screenConsole().wantMouse();
    KeyStroke stroke = readKeyStroke(keys, [] { return platform::waitKey(); });
    // Nothing has moved, so there is nothing to redraw, but the loop passes the endRequest_ test
    // again before it waits for another key.
    if (stroke.brokenSequence || stroke.key == platform::key::none) continue;
    const int oldCurrent = current, oldTop = top;
    std::optional<int> command = stroke.command;
    if (stroke.key == platform::key::mouse)
      command = followMouse(platform::screenConsole().lastMouse(), keys, current, top);
    if (command && !move(*command, current, top)) {
      // A double click may have moved the highlight before it chose.
      redraw(oldCurrent, oldTop, current, top);
      if (current != oldCurrent && onMove) onMove(current);
      endRequest_.reset();
      return *command;
    }
    redraw(oldCurrent, oldTop, current, top);
  }
}

}  // namespace kav::kit
