/*
 * Feeds a screen program from one ordered queue of keys, mouse events and idle spans, so that they
 * arrive in the order the test gave them. Idle spans advance the clock, and an exhausted queue
 * ends the run with NoMoreKeys.
 */
#include "platform/headless_screen.h"

#include <algorithm>

namespace kav::platform {

void HeadlessScreen::feed(std::initializer_list<KeyCode> keys) {
  for (KeyCode k : keys) feed(k);
}

void HeadlessScreen::feed(KeyCode k) { feed_.push_back({k, 0}); }

void HeadlessScreen::feedText(std::string_view cp437) {
  for (char c : cp437) feed(keyFor(c));
}

void HeadlessScreen::feedIdle(int milliseconds) {
  if (milliseconds > 0) feed_.push_back({0, milliseconds});
}

void HeadlessScreen::feedMouse(const MouseEvent& event) { feed_.push_back({key::mouse, 0, event}); }

bool HeadlessScreen::keyReady() { return !feed_.empty() && feed_.front().idleMs == 0; }

KeyCode HeadlessScreen::takeKey() {
  // Waiting for a key lets fed idle time pass first.
  while (!feed_.empty() && feed_.front().idleMs > 0) {
    clock().sleep(feed_.front().idleMs);
    feed_.pop_front();
  }
  if (feed_.empty()) throw NoMoreKeys();
  KeyCode k = feed_.front().key;
  // Taken along with every key, so mouseEvent() describes the latest entry only: an ordinary key
  // resets it to an empty event.
  mouse_ = feed_.front().mouse;
  feed_.pop_front();
  return k;
}

void HeadlessScreen::waitForInput(int maxMs) {
  if (feed_.empty()) throw NoMoreKeys();
  Fed& next = feed_.front();
  if (next.idleMs == 0) return;
  int spent = std::min(next.idleMs, maxMs);
  clock().sleep(spent);
  next.idleMs -= spent;
  // A spent span left at zero would be read as key 0.
  if (next.idleMs == 0) feed_.pop_front();
}

}  // namespace kav::platform
