/*
 * Ties the kit's shared state to the life of a console: starting clears it, ending detaches the
 * windows. Also turns a screen buffer into UTF-8 text, one line per row.
 */
#include "kit/session.h"

#include "kit/memo_editor.h"
#include "kit/window.h"

namespace kav::kit {

namespace {
void resetSharedState() {
  detachAllWindows();
  resetMemoKeys();
  setCursorShape(platform::CursorShape::hidden);
}
}  // namespace

Session::Session(platform::ScreenDevice& device, platform::Clock* clock)
    : console_(device, clock ? *clock : static_cast<platform::Clock&>(systemClock_)) {
  // Done in the body, once console_ exists, because hiding the cursor writes to the console's
  // buffer.
  resetSharedState();
}

Session::~Session() { detachAllWindows(); }

// Members are built in declaration order, so device and clock exist before the session that uses
// them.
HeadlessSession::HeadlessSession(int rows, int columns, platform::LocalTime start)
    : device_(rows, columns), clock_(start), session_(device_, &clock_) {}

namespace {
std::string dumpOf(const platform::VideoBuffer& v) {
  std::string out;
  for (int r = 1; r <= v.rows(); ++r) {
    for (int c = 1; c <= v.columns(); ++c) platform::appendUtf8(out, platform::cp437ToUnicode(v.at(r, c).ch));
    out += '\n';
  }
  return out;
}
}  // namespace

std::string HeadlessSession::dump() const { return dumpOf(platform::screenConsole().video()); }

std::string HeadlessSession::dumpLastShown() const { return dumpOf(device_.lastShown()); }

}  // namespace kav::kit
