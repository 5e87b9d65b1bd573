#include "platform/console.h"

#include <cassert>

namespace kav {
namespace {
Console*& installed() {
  static Console* c = nullptr;
  return c;
}
}  // namespace

VideoBuffer::VideoBuffer(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

Console::Console(ConsoleDevice& device, Clock& clock)
    : device_(device), clock_(clock), video_(device.columns(), device.rows()) {
  assert(installed() == nullptr && "one console at a time");
  installed() = this;
  previousClock_ = &kav::clock();
  setClock(&clock_);
}

Console::~Console() {
  installed() = nullptr;
  setClock(previousClock_ == &clock_ ? nullptr : previousClock_);
}

bool Console::keyWaiting() { return !typeAhead_.empty() || device_.keyReady(); }

KeyCode Console::readKey() {
  if (!typeAhead_.empty()) {
    KeyCode k = typeAhead_.front();
    typeAhead_.pop_front();
    return k;
  }
  device_.present(video_);
  return device_.takeKey();
}

void Console::idleWait() {
  if (!typeAhead_.empty()) return;
  device_.present(video_);
  device_.waitForInput(kIdleTickMs);
}

KeyCode Console::waitKey() { return hook_ ? hook_() : readKey(); }

void Console::beep() { device_.bell(0, 0); }

void Console::tone(int hz, int milliseconds) {
  device_.bell(hz, milliseconds);
  delayMs(milliseconds);
}

void Console::delayMs(int milliseconds) {
  device_.present(video_);
  clock_.sleep(milliseconds);
}

void Console::suspend() {
  device_.present(video_);
  device_.suspend();
}

void Console::resume() {
  device_.resume();
  device_.present(video_);
}

Console& console() {
  assert(installed() != nullptr && "no console installed");
  return *installed();
}

bool hasConsole() { return installed() != nullptr; }

}  // namespace kav
