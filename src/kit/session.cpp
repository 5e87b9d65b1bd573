#include "kit/session.h"

#include "kit/pick_list.h"
#include "kit/window.h"

namespace kav::kit {

namespace {
void resetSharedState() {
  detachAllWindows();
  resetPickKeys();
  setCursorShape(CursorShape::hidden);
}
}  // namespace

Session::Session(ScreenDevice& device, Clock* clock)
    : console_(device, clock ? *clock : static_cast<Clock&>(systemClock_)) {
  resetSharedState();
}

Session::~Session() { detachAllWindows(); }

HeadlessSession::HeadlessSession(int rows, int columns, LocalTime start)
    : device_(rows, columns), clock_(start), session_(device_, &clock_) {}

std::string HeadlessSession::dump() const {
  std::string out;
  for (int r = 1; r <= screenRows(); ++r) {
    for (int c = 1; c <= screenColumns(); ++c) appendUtf8(out, cp437ToUnicode(cellAt(r, c).ch));
    out += '\n';
  }
  return out;
}

}  // namespace kav::kit
