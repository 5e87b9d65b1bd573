#include "platform/mouse.h"

namespace kav::platform {

MouseAction DoubleClickDetector::press(int row, int col, std::int64_t ms) {
  const bool paired =
      last_ && last_->row == row && last_->col == col && ms - last_->ms >= 0 && ms - last_->ms < kDoubleClickMs;
  if (paired) {
    // The pair is used up: a third press is a click of its own.
    last_.reset();
    return MouseAction::doubleClick;
  }
  last_ = Press{row, col, ms};
  return MouseAction::click;
}

}  // namespace kav::platform
