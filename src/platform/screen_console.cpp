/*
 * Keeps the drawn screen in a buffer and sends it to the device when the program waits or hands
 * over the terminal. Keys come from the type-ahead queue first, then from the device, and both
 * polling and reading discard device mouse events nobody asked for. The constructor registers the
 * console in one static pointer and installs its clock; the destructor undoes both.
 */
#include "platform/screen_console.h"

#include <cassert>
#include <utility>

namespace kav::platform {
namespace {
ScreenConsole*& installed() {
  static ScreenConsole* c = nullptr;
  return c;
}
}  // namespace

VideoBuffer::VideoBuffer(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

ScreenConsole::ScreenConsole(ScreenDevice& device, Clock& clock)
    : device_(device), clock_(clock), video_(device.columns(), device.rows()) {
  assert(installed() == nullptr && "one console at a time");
  installed() = this;
  previousClock_ = &kav::platform::clock();
  setClock(&clock_);
}

ScreenConsole::~ScreenConsole() {
  installed() = nullptr;
  // If this same clock was installed before, null is set instead, so no pointer to it stays behind
  // after the console ends.
  setClock(previousClock_ == &clock_ ? nullptr : previousClock_);
}

bool ScreenConsole::keyWaiting() {
  if (!typeAhead_.empty()) return true;
  while (device_.keyReady()) {
    // An unwanted mouse event must not count as a key: readKey() would skip it and then block.
    if (mouseWanted_ || !device_.mouseReady()) return true;
    device_.takeKey();  // a mouse event no one asked for: dropped
  }
  return false;
}

KeyCode ScreenConsole::readKey() {
  // Cleared before the queue is checked, so a typed-ahead key ends the wish too.
  const bool mouseWanted = std::exchange(mouseWanted_, false);
  if (!typeAhead_.empty()) {
    KeyCode k = typeAhead_.front();
    typeAhead_.pop_front();
    return k;
  }
  device_.present(video_);
  for (;;) {
    const KeyCode k = device_.takeKey();
    if (k != key::mouse) return k;
    if (mouseWanted) {
      lastMouse_ = device_.mouseEvent();
      return k;
    }
  }
}

void ScreenConsole::idleWait() {
  if (!typeAhead_.empty()) return;
  device_.present(video_);
  device_.waitForInput(kIdleTickMs);
}

// A hook must not call waitKey() itself, which would recurse without end.
KeyCode ScreenConsole::waitKey() { return hook_ ? hook_() : readKey(); }

void ScreenConsole::beep() { device_.bell(0, 0); }

void ScreenConsole::tone(int hz, int milliseconds) {
  device_.bell(hz, milliseconds);
  delayMs(milliseconds);
}

void ScreenConsole::delayMs(int milliseconds) {
  device_.present(video_);
  clock_.sleep(milliseconds);
}

void ScreenConsole::suspend() {
  device_.present(video_);
  device_.suspend();
}

void ScreenConsole::resume() {
  device_.resume();
  device_.present(video_);
}

ScreenConsole& screenConsole() {
  assert(installed() != nullptr && "no console installed");
  return *installed();
}

bool hasScreenConsole() { return installed() != nullptr; }

}  // namespace kav::platform
