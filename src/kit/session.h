// A run of the screen kit: the screen console installed, the kit's shared state
// fresh.
//
// The program:
//   auto terminal = openTerminal(...);      // platform/terminal_screen.h
//   kit::Session session(*terminal.device);  // system clock
//   ... every screen of the program ...
//
// A test:
//   kit::HeadlessSession s(25);             // 80 x 25, fake clock
//   s.feed({key::down, key::enter});
//   kit::Window w(...); w.display(); ...
//   EXPECT_EQ(s.text(3, 5, 4), "Name");
//   EXPECT_EQ(s.cell(3, 5).attr, 0x1F);
//
// Starting a session resets what the kit shares between screens: the
// window stack (empty), shadows off, no window effects, the standard pick
// list and memo editor key tables, no key-wait hook, the cursor hidden.
// Ending it forgets windows still shown without touching them, so windows
// that outlive the session do nothing when destroyed.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "kit/screen.h"
#include "platform/clock.h"
#include "platform/headless_screen.h"
#include "platform/screen_console.h"

namespace kav::kit {

class Session {
 public:
  // `clock` nullptr: the system clock.
  explicit Session(platform::ScreenDevice& device, platform::Clock* clock = nullptr);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  platform::ScreenConsole& screenConsole() { return console_; }

 private:
  platform::SystemClock systemClock_;
  platform::ScreenConsole console_;
};

class HeadlessSession {
 public:
  explicit HeadlessSession(int rows = 25, int columns = 80, platform::LocalTime start = {1993, 1, 15, 12, 0, 0});

  platform::HeadlessScreen& device() { return device_; }
  platform::FakeClock& clock() { return clock_; }

  void feed(std::initializer_list<platform::KeyCode> keys) { device_.feed(keys); }
  void feed(platform::KeyCode k) { device_.feed(k); }
  void feedText(std::string_view cp437) { device_.feedText(cp437); }
  void feedIdle(int milliseconds) { device_.feedIdle(milliseconds); }
  void feedMouse(const platform::MouseEvent& event) { device_.feedMouse(event); }
  int bells() const { return device_.bells(); }

  platform::Cell cell(int row, int col) const { return cellAt(row, col); }
  Text text(int row, int col, int count) const { return textAt(row, col, count); }
  Text rowText(int row) const { return textAt(row, 1, screenColumns()); }
  // The whole screen as UTF-8 lines, for test failure messages.
  std::string dump() const;
  // The screen as it was when the program last waited for a key.
  const platform::VideoBuffer& lastShown() const { return device_.lastShown(); }
  std::string dumpLastShown() const;

 private:
  platform::HeadlessScreen device_;
  platform::FakeClock clock_;
  Session session_;
};

}  // namespace kav::kit
