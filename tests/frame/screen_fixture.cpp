/*
 * Runs the program's screens on a headless device and keeps what each key was pressed on. The
 * session presents through RecordingScreen, which copies the screen; taking a key files the latest
 * copy, so shot k belongs to key k. The fixture's cell and text read the live screen, beforeKey
 * the filed ones. A test must start a session before it feeds keys.
 */
#include "frame/screen_fixture.h"

#include "areas/area_browser.h"
#include "frame/screen_frame.h"
#include "kit/screen.h"

namespace kav::testing {

platform::Cell ScreenShot::cell(int row, int col) const {
  std::size_t at = static_cast<std::size_t>((row - 1) * columns + col - 1);
  // The column is checked at both ends, as column 81 would otherwise read column 1 of the next
  // row.
  return row >= 1 && col >= 1 && col <= columns && at < cells.size() ? cells[at] : platform::Cell{};
}

Text ScreenShot::text(int row, int col, int count) const {
  Text out;
  for (int c = col; c < col + count; ++c) out += static_cast<char>(cell(row, c).ch);
  return out;
}

void RecordingScreen::present(const platform::VideoBuffer& screen) {
  inner_.present(screen);
  last_.columns = screen.columns();
  last_.cells = screen.cells();
  if (onPresent) onPresent(last_);
}

platform::KeyCode RecordingScreen::takeKey() {
  // The key is taken first: if that throws, no shot is filed and the numbering stays in step.
  platform::KeyCode k = inner_.takeKey();
  shots_.push_back(last_);
  if (onKeyTaken) onKeyTaken(shots_.size() - 1);
  return k;
}

void ScreenFixture::TearDown() {
  frame::resetFrame();
  // The session uses the recorder and the clock by address, so it goes before them.
  session_.reset();
  clock_.reset();
  recorder_.reset();
  BoardFixture::TearDown();
}

void ScreenFixture::startSession(int rows) {
  session_.reset();
  recorder_ = std::make_unique<RecordingScreen>(rows);
  clock_ = std::make_unique<platform::FakeClock>(platform::LocalTime{1993, 1, 15, 12, 0, 0});
  session_ = std::make_unique<kit::Session>(*recorder_, clock_.get());
}

void ScreenFixture::startScreen(int rows) {
  startSession(rows);
  frame::setupScreen(platform::DateOrder::monthDayYear, areas::commandHelp());
}

platform::Cell ScreenFixture::cell(int row, int col) const { return kit::cellAt(row, col); }
Text ScreenFixture::text(int row, int col, int count) const { return kit::textAt(row, col, count); }

const ScreenShot& ScreenFixture::beforeKey(std::size_t k) const {
  static const ScreenShot none;
  if (k >= recorder_->shots().size()) {
    ADD_FAILURE() << "only " << recorder_->shots().size() << " keys were taken";
    return none;
  }
  return recorder_->shots()[k];
}

Text ScreenFixture::messageTextBeforeKey(std::size_t k) const {
  const Text row = beforeKey(k).text(12, 9, 62);
  const auto first = row.find_first_not_of(' ');
  if (first == Text::npos) return {};
  return row.substr(first, row.find_last_not_of(' ') - first + 1);
}

}  // namespace kav::testing
