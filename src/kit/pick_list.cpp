#include "kit/pick_list.h"

#include <algorithm>

#include "platform/screen_console.h"

namespace kav::kit {

namespace {
KeyTable standardPickKeys() {
  KeyTable t;
  t.bind(key::up, pick::up);
  t.bind(key::down, pick::down);
  t.bind(key::pgUp, pick::pageUp);
  t.bind(key::pgDn, pick::pageDown);
  t.bind(key::home, pick::first);
  t.bind(key::end, pick::last);
  t.bind(ctrlKey('Q'), ctrlKey('R'), pick::first);
  t.bind(ctrlKey('Q'), ctrlKey('C'), pick::last);
  t.bind(key::enter, pick::select);
  t.bind(key::esc, pick::escape);
  return t;
}
}  // namespace

KeyTable& pickKeys() {
  static KeyTable table = standardPickKeys();
  return table;
}

void resetPickKeys() { pickKeys() = standardPickKeys(); }

void PickList::normalise(int& current, int& top) const {
  if (itemCount <= 0) {
    current = 0;
    top = 1;
    return;
  }
  if (current < 1 || current > itemCount) current = 1;
  int visible = std::max(rows(), 1);
  int maxTop = std::max(1, itemCount - visible + 1);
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

int PickList::run(int& current, int& top) {
  const KeyTable& table = keys ? *keys : pickKeys();
  normalise(current, top);
  drawAll(current, top);
  for (;;) {
    if (onMove) onMove(current);
    KeyStroke stroke = readKeyStroke(table, [] { return waitKey(); });
    if (stroke.brokenSequence || stroke.key == key::none || !stroke.command) continue;
    int oldCurrent = current, oldTop = top;
    if (!move(*stroke.command, current, top)) return *stroke.command;
    if (top != oldTop) {
      drawAll(current, top);
    } else if (current != oldCurrent) {
      drawLine(oldCurrent, current, top);
      drawLine(current, current, top);
    }
  }
}

}  // namespace kav::kit
