// The headless screen device: no terminal, keys fed by a test.
//
//   HeadlessScreen dev(25);            // 80 x 25
//   dev.feed({key::down, keyFor('a')}); // keys the program will read
//   dev.feedText("readme.txt");         // printable characters as keys
//   dev.feedIdle(2000);                 // two seconds pass with no key
//   dev.feedMouse({MouseAction::click, 5, 20});  // a mouse event (read only
//                                       // where the program asks for one)
//   ...run the code under test...      // it ends with NoMoreKeys when it
//                                       // waits and nothing is left
//   dev.bells(), dev.tones()            // what was sounded
//   dev.lastShown()                     // the screen when the program last waited
//
// Idle time is spent in waitForInput() in ticks of the fake clock the test
// supplies (the screen console's clock), so a clock display can be watched moving.
#pragma once

#include <deque>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/screen_console.h"

namespace kav::platform {

class HeadlessScreen final : public ScreenDevice {
 public:
  explicit HeadlessScreen(int rows = 25, int columns = 80) : rows_(rows), columns_(columns) {}

  void feed(std::initializer_list<KeyCode> keys);
  void feed(KeyCode k);
  void feedText(std::string_view cp437);
  void feedIdle(int milliseconds);
  void feedMouse(const MouseEvent& event);
  bool allKeysTaken() const { return feed_.empty(); }

  struct Tone {
    int hz;
    int milliseconds;
    bool operator==(const Tone&) const = default;
  };
  int bells() const { return static_cast<int>(tones_.size()); }
  const std::vector<Tone>& tones() const { return tones_; }
  int presents() const { return presents_; }
  // The screen as it was last shown: what the operator saw while the program
  // waited (it stays readable after a run that ended with NoMoreKeys).
  const VideoBuffer& lastShown() const { return lastShown_; }
  int suspensions() const { return suspensions_; }

  int rows() const override { return rows_; }
  int columns() const override { return columns_; }
  void present(const VideoBuffer& screen) override {
    ++presents_;
    lastShown_ = screen;
  }
  bool keyReady() override;
  KeyCode takeKey() override;
  MouseEvent mouseEvent() const override { return mouse_; }
  bool mouseReady() override { return keyReady() && feed_.front().key == key::mouse; }
  void waitForInput(int maxMs) override;
  void bell(int hz, int milliseconds) override { tones_.push_back({hz, milliseconds}); }
  void suspend() override { ++suspensions_; }

 private:
  struct Fed {
    KeyCode key = 0;
    int idleMs = 0;         // > 0: time that passes before the next key
    MouseEvent mouse = {};  // for key::mouse
  };
  MouseEvent mouse_;
  int rows_;
  int columns_;
  std::deque<Fed> feed_;
  std::vector<Tone> tones_;
  int presents_ = 0;
  VideoBuffer lastShown_{1, 1};
  int suspensions_ = 0;
};

}  // namespace kav::platform
