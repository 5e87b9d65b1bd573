// Windows: framed rectangles on a stack, with save-under and kept content.
//
// A window is made once with its outer rectangle (frame included) and a
// style, then displayed, brought to the top and erased any number of times:
//
//   Window list({.left = 17, .top = 3, .right = 64, .bottom = rows - 16},
//               {.header = "[ Directory Listing ]",
//                .inside = 0x1F, .frame = 0x1B, .headerAttr = 0x70});
//   list.display();                 // on top of the stack; saves what it covers
//   list.write(1, 1, "text", 0x1F); // window-relative, see below
//   list.bringToTop();              // displays it if needed
//   eraseTopWindow();               // the top window goes; what it covered
//                                   // comes back, the window keeps its content
//   list.erase();                   // the same for a window anywhere in the stack
//   // the destructor disposes of the window (erasing it first if shown)
//
// Window-relative coordinates: row 1, column 1 is the first cell inside the
// frame; row 0 and column 0 are the top and left frame lines, so
// write(0, ...) writes on the top frame row.  A window without a frame starts
// at row 1, column 1.  Writes are clipped to the outer rectangle.
// writeCentered() centres over the inside width, on any row (row 0 too).
//
// Writes to a window go where the window's content lives: to the screen
// where it is visible, into the save-under buffer of the window above where
// it is covered (so a covered window can be updated and shows the update
// when uncovered), into its kept content when it is not displayed.
//
// Style: a double-line frame or none; the header centred in the top frame
// row in headerAttr; clearWhenShown (the window starts blank in its inside
// attribute; otherwise its inside shows what the screen showed there when
// it was first used); saveUnder (erasing puts back what it covered;
// otherwise the screen is left as it is).
//
// Options taken when a window is made (they do not change afterwards):
//   setShadows(true, 0x08)   a shadow two columns wide along the right side
//                            and one row along the bottom, shifted by one
//                            row and two columns, in the shadow attribute
//                            (the characters beneath stay visible); only
//                            when it fits: right + 2 <= screen columns and
//                            bottom < screen rows.
//   setWindowEffects(...)    exploding: the window opens by growing from its
//                            centre in stages and closes by shrinking, each
//                            stage waiting stageDelayMs (at most 250 ms);
//                            squeaky: each stage sounds a tone rising while
//                            it grows and falling while it shrinks.
#pragma once

#include <string_view>
#include <vector>

#include "kit/screen.h"

namespace kav::kit {

struct WindowStyle {
  bool framed = true;
  Text header = {};  // empty: no header
  Attr inside = 0x07;
  Attr frame = 0x07;
  Attr headerAttr = 0x07;
  bool clearWhenShown = true;
  bool saveUnder = true;
};

struct WindowEffects {
  bool exploding = false;
  int stageDelayMs = 5;
  bool squeaky = false;
};

// For windows made from now on.
void setShadows(bool on, Attr attr = 0x08);
void setWindowEffects(const WindowEffects& effects);

// The CP437 characters of the double-line frame.
namespace frame {
inline constexpr std::uint8_t topLeft = 0xC9, topRight = 0xBB, bottomLeft = 0xC8, bottomRight = 0xBC, horizontal = 0xCD,
                              vertical = 0xBA;
}

class Window {
 public:
  Window(const Rect& outer, const WindowStyle& style);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Shows the window on top of the stack (brings it there when it is
  // already shown).
  void display();
  void bringToTop() { display(); }
  // Takes the window off the screen wherever it is in the stack; false when
  // it was not shown.  The top window closes with the exploding effect.
  bool erase();

  bool isShown() const { return shown_; }
  bool isOnTop() const;
  bool hasShadow() const { return shadow_; }
  const Rect& outer() const { return outer_; }
  const Rect& inner() const { return inner_; }
  int insideWidth() const { return inner_.width(); }
  int insideHeight() const { return inner_.height(); }
  const WindowStyle& style() const { return style_; }

  void write(int row, int col, std::string_view text, Attr attr);
  void writeCentered(int row, std::string_view text, Attr attr);
  void fill(int row, int col, int rows, int cols, std::uint8_t ch, Attr attr);
  // Blanks the inside in the inside attribute.
  void clear();
  platform::Cell cell(int row, int col) const;
  // Screen position of a window-relative position.
  int screenRow(int row) const { return inner_.top - 1 + row; }
  int screenCol(int col) const { return inner_.left - 1 + col; }

 private:
  friend struct WindowStack;
  bool inFootprint(int row, int col) const { return outer_.contains(row, col) || isShadowCell(row, col); }
  bool isShadowCell(int row, int col) const;
  platform::Cell& contentAt(int row, int col);
  platform::Cell& underAt(int row, int col);
  void takeInsideFromScreenIfDue();
  void drawFrameInto(const Rect& box, bool withHeader);
  void putScreenCell(int row, int col, platform::Cell cell);  // a cell of this window's body
  platform::Cell screenCellOf(int row, int col) const;
  void pushOnTop(bool withEffects);
  void liftOut(bool withEffects);
  void runStages(bool growing);
  void drawStage(const Rect& box);
  void restoreUnderToScreen();

  Rect outer_;
  Rect inner_;
  Rect footprint_;  // outer plus the shadow cells' bounding box
  WindowStyle style_;
  bool shadow_ = false;
  Attr shadowAttr_ = 0x08;
  WindowEffects effects_;
  bool shown_ = false;
  bool insideFromScreen_ = false;        // the inside is still to be taken from the screen
  std::vector<platform::Cell> content_;  // outer rectangle
  std::vector<platform::Cell> under_;    // footprint
};

// Erases the top window of the stack; false when no window is shown.
bool eraseTopWindow();
Window* topWindow();
int shownWindowCount();

// Forgets every window without touching the screen: for the end of a
// session, so windows that outlive it do nothing when destroyed.
void detachAllWindows();

}  // namespace kav::kit
