// A board, a headless screen and the frame, for tests of the program's
// screens.
//
//   class MyTest : public kav::testing::ScreenFixture {};
//   TEST_F(MyTest, X) {
//     startScreen(25);                      // session, KAV.CFG, the frame
//     feed({keyFor('s'), key::esc});
//     ...run the screen under test...      // platform::NoMoreKeys ends it at the end
//     EXPECT_EQ(text(1, 31, 19), "[ Dorvalix, v1.03 ]");
//     EXPECT_EQ(beforeKey(0).text(12, 10, 9), "Choice : ");  // what the
//   }                                       // operator saw when pressing key 0
//
// Every key the program takes is preceded by a look at the screen: the
// screen as it was presented then is kept, so a test can see windows that
// were on screen only while the program waited.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "kit/session.h"
#include "platform/headless_screen.h"
#include "support/board_fixture.h"

namespace kav::testing {

// The cells of the screen at one moment.
struct ScreenShot {
  int columns = 80;
  std::vector<platform::Cell> cells;
  platform::Cell cell(int row, int col) const;
  Text text(int row, int col, int count) const;
};

// A headless screen that keeps what was presented before each key it hands
// out.
class RecordingScreen final : public platform::ScreenDevice {
 public:
  explicit RecordingScreen(int rows) : inner_(rows) {}
  platform::HeadlessScreen& inner() { return inner_; }
  const std::vector<ScreenShot>& shots() const { return shots_; }
  // Called with every screen presented, also those no key follows.
  std::function<void(const ScreenShot&)> onPresent;
  // Called as the program takes fed key number `k` (from 0), before it acts on it.
  std::function<void(std::size_t k)> onKeyTaken;

  int rows() const override { return inner_.rows(); }
  int columns() const override { return inner_.columns(); }
  void present(const platform::VideoBuffer& screen) override;
  bool keyReady() override { return inner_.keyReady(); }
  platform::KeyCode takeKey() override;
  void waitForInput(int maxMs) override { inner_.waitForInput(maxMs); }
  void bell(int hz, int milliseconds) override { inner_.bell(hz, milliseconds); }
  void suspend() override { inner_.suspend(); }
  void resume() override { inner_.resume(); }

 private:
  platform::HeadlessScreen inner_;
  ScreenShot last_;
  std::vector<ScreenShot> shots_;
};

class ScreenFixture : public BoardFixture {
 protected:
  void TearDown() override;

  // A session on a screen of `rows` rows with the fake clock at 12:00:00 on
  // 01/15/93; with `frame`, setupScreen() too (month-day-year dates).
  void startSession(int rows = 25);
  void startScreen(int rows = 25);

  void feed(std::initializer_list<platform::KeyCode> keys) { device().feed(keys); }
  void feed(platform::KeyCode k) { device().feed(k); }
  void feedText(std::string_view cp437) { device().feedText(cp437); }
  void feedIdle(int milliseconds) { device().feedIdle(milliseconds); }

  platform::HeadlessScreen& device() { return recorder_->inner(); }
  platform::FakeClock& fakeClock() { return *clock_; }
  platform::Cell cell(int row, int col) const;
  Text text(int row, int col, int count) const;
  // The screen as it was when the program took fed key number `k` (from 0).
  const ScreenShot& beforeKey(std::size_t k) const;
  std::size_t keysTaken() const { return recorder_->shots().size(); }
  // The centred text of the message window's inside row on a 25-row screen
  // (row 12, columns 9 to 70), blanks around it taken off, as shown when
  // the program took fed key `k`.
  Text messageTextBeforeKey(std::size_t k) const;
  // Sees every screen presented from now on (until the next startSession),
  // e.g. a progress message that goes before the next key is read.
  void watchPresents(std::function<void(const ScreenShot&)> watcher) { recorder_->onPresent = std::move(watcher); }
  void watchKeys(std::function<void(std::size_t k)> watcher) { recorder_->onKeyTaken = std::move(watcher); }
  // Runs `body` until the program waits for a key no test fed.
  template <typename Fn>
  void runUntilKeysRunOut(Fn body) {
    try {
      body();
      ADD_FAILURE() << "the program did not wait for another key";
    } catch (const platform::NoMoreKeys&) {
    }
  }

 private:
  std::unique_ptr<RecordingScreen> recorder_;
  std::unique_ptr<platform::FakeClock> clock_;
  std::unique_ptr<kit::Session> session_;
};

}  // namespace kav::testing
