// The screen console: the program's screen memory, its keyboard and its speaker.
//
// The program draws into a VideoBuffer of W x H cells (a CP437 character and
// a PC attribute each: high nibble background, low nibble foreground, bright
// backgrounds always), the way a PC program wrote to video memory.  A
// ScreenDevice shows the buffer and supplies keys: the terminal backend
// (platform/terminal_screen.h) or the headless one for tests
// (platform/headless_screen.h).  One ScreenConsole is installed at a time; the
// screen kit's Session (kit/session.h) installs it.
//
// Keyboard, in the order the program sees keys:
//   stuffKey(k)      puts k at the end of the type-ahead queue; every key
//                    reader takes queued keys before the device's
//   queuedKeys()     how many keys the type-ahead queue holds
//   keyWaiting()     true when a key can be read at once
//   readKey()        the next key; waits for one (the headless device throws
//                    NoMoreKeys when the test has fed no more keys)
//   idleWait()       sleeps until a key arrives or about a tick passes,
//                    using no CPU; shows the screen first
//   waitKey()        what the pick list, the entry screen and the memo editor
//                    call: the installed key-wait hook, or readKey() when none
//                    is installed.  A hook may return key::none (0).
//   setKeyWaitHook(h)
//
// The mouse (platform/mouse.h), where the terminal reports one:
//   wantMouse()      the next key read may be a mouse event: the word
//                    key::mouse, lastMouse() telling what the mouse did.
//                    Reading any key ends the wish.  Mouse events that come
//                    while no reader wishes for them are dropped, so every
//                    reader but the one that asks (the pick list) sees keys
//                    only.
//   lastMouse()      the event of the last key::mouse read
//
// The screen reaches the device (is "presented") whenever the program waits:
// in readKey() when no typed-ahead key is queued, idleWait(), delayMs() and
// tone().  Code that draws a message and then starts long work without
// waiting calls showNow().
//
// Another program on the whole terminal: suspendScreen(), run it,
// resumeScreen().
//
// Sound: beep() rings the terminal bell at once; tone(hz, ms) rings it and
// waits ms (a PC program's Sound/Delay/NoSound).  The headless device counts
// them.  delayMs(ms) is a real delay through the installed clock.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/mouse.h"

namespace kav::platform {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

enum class CursorShape { hidden, normal, block };

// Screen memory.  Rows and columns are 1-based, as everywhere on screen.
class VideoBuffer {
 public:
  VideoBuffer(int columns, int rows);
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  bool contains(int row, int col) const { return row >= 1 && row <= rows_ && col >= 1 && col <= columns_; }
  // Callers keep to contains(); out-of-range access is a programming error.
  Cell& at(int row, int col) { return cells_[index(row, col)]; }
  const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
  const std::vector<Cell>& cells() const { return cells_; }

  int cursorRow = 1;
  int cursorCol = 1;
  CursorShape cursorShape = CursorShape::hidden;

 private:
  std::size_t index(int row, int col) const { return static_cast<std::size_t>((row - 1) * columns_ + (col - 1)); }
  int columns_;
  int rows_;
  std::vector<Cell> cells_;
};

// Thrown by the headless device when the program waits for a key and the
// test has fed none: the run under test ends there instead of hanging.
class NoMoreKeys : public std::runtime_error {
 public:
  NoMoreKeys() : std::runtime_error("the program waits for a key and no fed key is left") {}
};

// What a backend provides.
class ScreenDevice {
 public:
  virtual ~ScreenDevice() = default;
  // Rows of the screen the program lays out (fixed for the run) and columns.
  virtual int rows() const = 0;
  virtual int columns() const { return 80; }
  // Shows the buffer; a terminal writes only the cells changed since the
  // last call.
  virtual void present(const VideoBuffer& screen) = 0;
  // True when takeKey() will return without waiting.
  virtual bool keyReady() = 0;
  // The next key, waiting as long as it takes; key::mouse for a mouse
  // event, which mouseEvent() then tells.
  virtual KeyCode takeKey() = 0;
  virtual MouseEvent mouseEvent() const { return {}; }
  // True when the key keyReady() found is a mouse event.
  virtual bool mouseReady() { return false; }
  // Returns when a key is ready or about `maxMs` have passed.
  virtual void waitForInput(int maxMs) = 0;
  // Rings the bell; hz and milliseconds say what tone was asked for (0, 0
  // for a plain beep).  The caller does the waiting.
  virtual void bell(int hz, int milliseconds) = 0;
  // Hands the terminal to another program and takes it back (the screen is
  // drawn anew on resume).  Nothing to do for a device without a terminal.
  virtual void suspend() {}
  virtual void resume() {}
};

using KeyWaitHook = std::function<KeyCode()>;

class ScreenConsole {
 public:
  // Installs itself as the console; the device and clock must outlive it.
  ScreenConsole(ScreenDevice& device, Clock& clock);
  ~ScreenConsole();
  ScreenConsole(const ScreenConsole&) = delete;
  ScreenConsole& operator=(const ScreenConsole&) = delete;

  VideoBuffer& video() { return video_; }
  ScreenDevice& device() { return device_; }
  Clock& clock() { return clock_; }

  void stuffKey(KeyCode k) { typeAhead_.push_back(k); }
  // Keys in the type-ahead queue, not yet read.
  std::size_t queuedKeys() const { return typeAhead_.size(); }
  bool keyWaiting();
  KeyCode readKey();
  void idleWait();
  KeyCode waitKey();
  void setKeyWaitHook(KeyWaitHook hook) { hook_ = std::move(hook); }
  void wantMouse() { mouseWanted_ = true; }
  const MouseEvent& lastMouse() const { return lastMouse_; }
  void showNow() { device_.present(video_); }
  void beep();
  void tone(int hz, int milliseconds);
  void delayMs(int milliseconds);
  void suspend();
  void resume();

  // The length of one idle wait: about a PC clock tick.
  static constexpr int kIdleTickMs = 50;

 private:
  ScreenDevice& device_;
  Clock& clock_;
  VideoBuffer video_;
  std::deque<KeyCode> typeAhead_;
  bool mouseWanted_ = false;
  MouseEvent lastMouse_;
  KeyWaitHook hook_;
  Clock* previousClock_;
};

// The installed console (there must be one).
ScreenConsole& screenConsole();
bool hasScreenConsole();

inline void stuffKey(KeyCode k) { screenConsole().stuffKey(k); }
inline bool keyWaiting() { return screenConsole().keyWaiting(); }
inline std::size_t queuedKeys() { return screenConsole().queuedKeys(); }
inline KeyCode readKey() { return screenConsole().readKey(); }
inline void idleWait() { screenConsole().idleWait(); }
inline KeyCode waitKey() { return screenConsole().waitKey(); }
inline void setKeyWaitHook(KeyWaitHook hook) { screenConsole().setKeyWaitHook(std::move(hook)); }
inline void showNow() { screenConsole().showNow(); }
inline void beep() { screenConsole().beep(); }
inline void tone(int hz, int milliseconds) { screenConsole().tone(hz, milliseconds); }
inline void delayMs(int milliseconds) { screenConsole().delayMs(milliseconds); }
inline LocalTime localTime() { return screenConsole().clock().now(); }
// Hands the terminal to another program (the screen as it is is shown
// first) and takes it back, drawing the whole screen anew.
inline void suspendScreen() { screenConsole().suspend(); }
inline void resumeScreen() { screenConsole().resume(); }

}  // namespace kav::platform
