/*
 * Overlapping windows stay consistent without being redrawn: each shown window holds the cells it
 * covers, and the screen holds whatever is visible. pushOnTop saves the covered cells and draws
 * the kept content over them; liftOut gathers the content again and hands the saved cells to
 * whatever lies above, or to the screen. Writes to a shown window pass through WindowStack, which
 * finds the buffer or screen cell where that position now lives. The stack holds plain pointers to
 * windows owned elsewhere, so a window must leave it, through liftOut or detachAll, before it is
 * destroyed.
 */
#include "kit/window.h"

#include <algorithm>

namespace kav::kit {

// The shown windows, bottom first, and the options for windows yet to be
// made.  The screen itself is the truth for every visible cell; a window's
// save-under buffer holds the cells it covers.
struct WindowStack {
  static std::vector<Window*>& shown() {
    static std::vector<Window*> stack;
    return stack;
  }
  static int indexOf(const Window* w) {
    auto& s = shown();
    auto it = std::find(s.begin(), s.end(), w);
    return it == s.end() ? -1 : static_cast<int>(it - s.begin());
  }
  // Stores `cell` as the content of screen position (row, col) belonging to
  // the window at `index` (or to the bare screen for index -1): it lands in
  // the save-under buffer of the lowest window above that covers the cell,
  // or on the screen when none does.  A shadow above shows the character in
  // its own attribute, which is passed on upwards the same way.
  static void writeThrough(int index, int row, int col, platform::Cell cell) {
    auto& s = shown();
    for (int j = index + 1; j < static_cast<int>(s.size()); ++j) {
      Window* w = s[static_cast<std::size_t>(j)];
      if (!w->inFootprint(row, col)) continue;
      // The buffer keeps the true cell even under a shadow: 'A' in 0x1F below a 0x08 shadow is
      // saved with 0x1F, and 'A' in 0x08 goes on upwards.
      w->underAt(row, col) = cell;
      if (!w->isShadowCell(row, col)) return;
      cell = {cell.ch, w->shadowAttr_};
    }
    putCell(row, col, cell);
  }
  // The content of (row, col) as the window at `index` would show it.
  static platform::Cell readThrough(int index, int row, int col) {
    // The lowest covering window above has the answer, because its buffer holds what lies directly
    // beneath it, in the attribute it had before any shadow.
    auto& s = shown();
    for (int j = index + 1; j < static_cast<int>(s.size()); ++j) {
      Window* w = s[static_cast<std::size_t>(j)];
      if (w->inFootprint(row, col)) return w->underAt(row, col);
    }
    return cellAt(row, col);
  }
  static bool& shadowsOn() {
    static bool on = false;
    return on;
  }
  static Attr& shadowAttr() {
    static Attr attr = 0x08;
    return attr;
  }
  static WindowEffects& effects() {
    static WindowEffects e;
    return e;
  }
  static void detachAll() {
    // With shown_ cleared, a later destructor skips liftOut, which would not find the window in
    // the emptied stack.
    for (Window* w : shown()) w->shown_ = false;
    shown().clear();
    shadowsOn() = false;
    shadowAttr() = 0x08;
    effects() = {};
  }
};

void setShadows(bool on, Attr attr) {
  WindowStack::shadowsOn() = on;
  WindowStack::shadowAttr() = attr;
}

void setWindowEffects(const WindowEffects& effects) { WindowStack::effects() = effects; }

namespace {
Rect shrink(const Rect& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }
constexpr int kMaxStageDelayMs = 250;
constexpr int kMaxStages = 10;
}  // namespace

Window::Window(const Rect& outer, const WindowStyle& style)
    : outer_(outer), inner_(style.framed ? shrink(outer, 1) : outer), style_(style), effects_(WindowStack::effects()) {
  shadow_ = WindowStack::shadowsOn() && outer.right + 2 <= screenColumns() && outer.bottom < screenRows();
  shadowAttr_ = WindowStack::shadowAttr();
  footprint_ = outer_;
  // The footprint is a bounding box, so its top right and bottom left corners hold cells that are
  // neither body nor shadow; loops over it must test each cell.
  if (shadow_) {
    footprint_.right += 2;
    footprint_.bottom += 1;
  }
  effects_.stageDelayMs = std::clamp(effects_.stageDelayMs, 0, kMaxStageDelayMs);
  content_.assign(static_cast<std::size_t>(outer_.width() * outer_.height()), platform::Cell{' ', style.inside});
  under_.assign(static_cast<std::size_t>(footprint_.width() * footprint_.height()), platform::Cell{});
  drawFrameInto(outer_, true);
  insideFromScreen_ = !style.clearWhenShown;
}

Window::~Window() {
  if (shown_) liftOut(false);
}

bool Window::isShadowCell(int row, int col) const {
  if (!shadow_) return false;
  // For rows 3 to 9 and columns 17 to 64, the right side is columns 65 and 66 on rows 4 to 10, and
  // the bottom is row 10 from column 19 to 66.
  bool rightSide = col > outer_.right && col <= outer_.right + 2 && row > outer_.top && row <= outer_.bottom + 1;
  bool bottomSide = row == outer_.bottom + 1 && col >= outer_.left + 2 && col <= outer_.right + 2;
  return rightSide || bottomSide;
}

// Takes screen coordinates, not window-relative ones, and checks no range: the position must lie
// in outer_.
platform::Cell& Window::contentAt(int row, int col) {
  return content_[static_cast<std::size_t>((row - outer_.top) * outer_.width() + (col - outer_.left))];
}

platform::Cell& Window::underAt(int row, int col) {
  return under_[static_cast<std::size_t>((row - footprint_.top) * footprint_.width() + (col - footprint_.left))];
}

// shown_ is tested first, so back() is not called on an empty stack.
bool Window::isOnTop() const { return shown_ && WindowStack::shown().back() == this; }

void Window::drawFrameInto(const Rect& box, bool withHeader) {
  // Only used on the content buffer (box inside outer_).
  if (!style_.framed) return;
  Attr a = style_.frame;
  for (int c = box.left; c <= box.right; ++c) {
    contentAt(box.top, c) = {frame::horizontal, a};
    contentAt(box.bottom, c) = {frame::horizontal, a};
  }
  for (int r = box.top; r <= box.bottom; ++r) {
    contentAt(r, box.left) = {frame::vertical, a};
    contentAt(r, box.right) = {frame::vertical, a};
  }
  contentAt(box.top, box.left) = {frame::topLeft, a};
  contentAt(box.top, box.right) = {frame::topRight, a};
  contentAt(box.bottom, box.left) = {frame::bottomLeft, a};
  contentAt(box.bottom, box.right) = {frame::bottomRight, a};
  if (withHeader && !style_.header.empty()) {
    // The header is cut to the space between the corners. For columns 17 to 64 that is 46 cells,
    // so a 21-character header gets offset 12 and starts at column 30.
    int width = box.width() - 2;
    std::string_view h = std::string_view(style_.header).substr(0, static_cast<std::size_t>(std::max(width, 0)));
    int start = box.left + 1 + centredOffset(width, static_cast<int>(h.size()));
    for (std::size_t i = 0; i < h.size(); ++i) {
      contentAt(box.top, start + static_cast<int>(i)) = {static_cast<std::uint8_t>(h[i]), style_.headerAttr};
    }
  }
}

void Window::takeInsideFromScreenIfDue() {
  if (!insideFromScreen_ || shown_) return;
  // Clearing the flag makes this a one-time copy; later showings use the kept content.
  insideFromScreen_ = false;
  for (int r = inner_.top; r <= inner_.bottom; ++r) {
    for (int c = inner_.left; c <= inner_.right; ++c) contentAt(r, c) = cellAt(r, c);
  }
}

void Window::display() {
  if (shown_) {
    if (isOnTop()) return;
    // Lifting out gathers the current content, even cells hidden by windows above, and pushing
    // draws it on top. Neither plays the stages, as the window is already open.
    liftOut(false);
    pushOnTop(false);
    return;
  }
  pushOnTop(true);
}

bool Window::erase() {
  if (!shown_) return false;
  liftOut(true);
  return true;
}

// Order matters: the due inside and the covered cells are read before this window is drawn, and
// the opening stages need under_ filled to restore the background between boxes. The final image
// then goes over the last stage.
void Window::pushOnTop(bool withEffects) {
  takeInsideFromScreenIfDue();
  for (int r = footprint_.top; r <= footprint_.bottom; ++r) {
    for (int c = footprint_.left; c <= footprint_.right; ++c) {
      if (inFootprint(r, c)) underAt(r, c) = cellAt(r, c);
    }
  }
  if (withEffects && effects_.exploding) runStages(true);
  for (int r = footprint_.top; r <= footprint_.bottom; ++r) {
    for (int c = footprint_.left; c <= footprint_.right; ++c) {
      if (outer_.contains(r, c)) {
        putCell(r, c, contentAt(r, c));
      } else if (isShadowCell(r, c)) {
        putCell(r, c, {underAt(r, c).ch, shadowAttr_});
      }
    }
  }
  WindowStack::shown().push_back(this);
  shown_ = true;
}

void Window::liftOut(bool withEffects) {
  // The window must be in the stack here, since the index is used unchecked below.
  int index = WindowStack::indexOf(this);
  // The content is gathered first, because the closing stages and the restored cells overwrite the
  // screen.
  for (int r = outer_.top; r <= outer_.bottom; ++r) {
    for (int c = outer_.left; c <= outer_.right; ++c) contentAt(r, c) = WindowStack::readThrough(index, r, c);
  }
  if (style_.saveUnder) {
    // Stages paint straight onto the screen, so only the top window plays them.
    bool top = index + 1 == static_cast<int>(WindowStack::shown().size());
    if (withEffects && top && effects_.exploding) runStages(false);
    for (int r = footprint_.top; r <= footprint_.bottom; ++r) {
      for (int c = footprint_.left; c <= footprint_.right; ++c) {
        // Where a window above covers the cell, its buffer is updated instead of the screen, so
        // the lifted window does not reappear when the upper one goes.
        if (inFootprint(r, c)) WindowStack::writeThrough(index, r, c, underAt(r, c));
      }
    }
  }
  auto& s = WindowStack::shown();
  s.erase(s.begin() + index);
  shown_ = false;
}

// Bypasses the stack, so it fits only while no other window lies above this one.
void Window::restoreUnderToScreen() {
  for (int r = footprint_.top; r <= footprint_.bottom; ++r) {
    for (int c = footprint_.left; c <= footprint_.right; ++c) {
      if (inFootprint(r, c)) putCell(r, c, underAt(r, c));
    }
  }
}

void Window::drawStage(const Rect& box) {
  // A box less than two cells wide or high has no room for corners and is shown as a plain fill.
  bool framed = style_.framed && box.width() >= 2 && box.height() >= 2;
  fillArea(framed ? shrink(box, 1) : box, ' ', style_.inside);
  if (!framed) return;
  Attr a = style_.frame;
  for (int c = box.left + 1; c < box.right; ++c) {
    putCell(box.top, c, {frame::horizontal, a});
    putCell(box.bottom, c, {frame::horizontal, a});
  }
  for (int r = box.top + 1; r < box.bottom; ++r) {
    putCell(r, box.left, {frame::vertical, a});
    putCell(r, box.right, {frame::vertical, a});
  }
  putCell(box.top, box.left, {frame::topLeft, a});
  putCell(box.top, box.right, {frame::topRight, a});
  putCell(box.bottom, box.left, {frame::bottomLeft, a});
  putCell(box.bottom, box.right, {frame::bottomRight, a});
}

// A 48 by 7 window gets 10 stages (24, clamped). Opening runs k from 1 to 9: the first box is 4 by
// 1, starting 22 columns in, and the tones rise from 380 to 1820. Closing runs k from 9 to 1. The
// full-size image is left to pushOnTop; a window whose longer side is under 4 has one stage, so
// the loop does nothing.
void Window::runStages(bool growing) {
  int w = outer_.width(), h = outer_.height();
  int stages = std::clamp(std::max(w, h) / 2, 1, kMaxStages);
  for (int i = 1; i < stages; ++i) {
    int k = growing ? i : stages - i;
    int sw = std::max(1, w * k / stages), sh = std::max(1, h * k / stages);
    Rect box{outer_.left + (w - sw) / 2, outer_.top + (h - sh) / 2, 0, 0};
    box.right = box.left + sw - 1;
    box.bottom = box.top + sh - 1;
    // Without this, the edges of the previous, larger box would stay on the screen while
    // shrinking.
    restoreUnderToScreen();
    drawStage(box);
    if (effects_.squeaky) {
      platform::tone(200 + 1800 * k / stages, effects_.stageDelayMs);
    } else {
      platform::delayMs(effects_.stageDelayMs);
    }
  }
}

void Window::putScreenCell(int row, int col, platform::Cell cell) {
  if (shown_) {
    WindowStack::writeThrough(WindowStack::indexOf(this), row, col, cell);
  } else {
    // Must come before the write, or the first display would copy the screen over the cell just
    // written.
    takeInsideFromScreenIfDue();
    contentAt(row, col) = cell;
  }
}

platform::Cell Window::screenCellOf(int row, int col) const {
  if (!outer_.contains(row, col)) return {};
  if (shown_) return WindowStack::readThrough(WindowStack::indexOf(this), row, col);
  // A const method cannot make the due copy, so it reads the live screen, as the copy would.
  if (insideFromScreen_ && inner_.contains(row, col)) return cellAt(row, col);
  return content_[static_cast<std::size_t>((row - outer_.top) * outer_.width() + (col - outer_.left))];
}

void Window::write(int row, int col, std::string_view text, Attr attr) {
  int sr = screenRow(row);
  for (std::size_t i = 0; i < text.size(); ++i) {
    int sc = screenCol(col) + static_cast<int>(i);
    if (sc > outer_.right) break;
    if (outer_.contains(sr, sc)) putScreenCell(sr, sc, {static_cast<std::uint8_t>(text[i]), attr});
  }
}

void Window::writeCentered(int row, std::string_view text, Attr attr) {
  int width = insideWidth();
  // Cutting to the inside width keeps a long text on row 0 of a framed window off the corners.
  text = text.substr(0, static_cast<std::size_t>(std::max(width, 0)));
  write(row, 1 + centredOffset(width, static_cast<int>(text.size())), text, attr);
}

void Window::fill(int row, int col, int rows, int cols, std::uint8_t ch, Attr attr) {
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c) {
      int sr = screenRow(r), sc = screenCol(c);
      if (outer_.contains(sr, sc)) putScreenCell(sr, sc, {ch, attr});
    }
  }
}

// Starting at row 1, column 1 leaves the frame and header as they are.
void Window::clear() { fill(1, 1, insideHeight(), insideWidth(), ' ', style_.inside); }

platform::Cell Window::cell(int row, int col) const { return screenCellOf(screenRow(row), screenCol(col)); }

bool eraseTopWindow() {
  auto& s = WindowStack::shown();
  if (s.empty()) return false;
  return s.back()->erase();
}

Window* topWindow() {
  auto& s = WindowStack::shown();
  return s.empty() ? nullptr : s.back();
}

int shownWindowCount() { return static_cast<int>(WindowStack::shown().size()); }

void detachAllWindows() { WindowStack::detachAll(); }

}  // namespace kav::kit
