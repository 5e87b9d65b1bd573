#include "frame/escape_watch.h"

#include "platform/screen_console.h"

namespace kav::frame {

bool EscapeWatch::pressed() {
  // Keys after the Esc stay where they are, behind the kept ones.
  while (!pressed_ && platform::keyWaiting()) {
    const platform::KeyCode k = platform::readKey();
    if (k == platform::key::esc)
      pressed_ = true;
    else
      kept_.push_back(k);
  }
  return pressed_;
}

void EscapeWatch::giveBackKeys() {
  if (kept_.empty() || !platform::hasScreenConsole()) return;
  // The type-ahead queue is read before the keyboard, so the kept keys come
  // first, as they were typed first.  Keys queued before the watch began
  // were read into kept_ too and keep their place in front.
  for (platform::KeyCode k : kept_) platform::stuffKey(k);
  kept_.clear();
}

EscapeWatch::~EscapeWatch() { giveBackKeys(); }

}  // namespace kav::frame
