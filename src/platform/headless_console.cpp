/*
 * Plays a scripted queue of keys and idle spans as console input, passing idle time on the
 * console's clock and throwing NoMoreKeys once a read or wait finds the queue empty.
 */
#include "platform/headless_console.h"

#include <algorithm>

namespace kav {

void HeadlessConsole::feed(std::initializer_list<KeyCode> keys) {
  for (KeyCode k : keys) feed(k);
}

void HeadlessConsole::feed(KeyCode k) { feed_.push_back({k, 0}); }

void HeadlessConsole::feedText(std::string_view cp437) {
  for (char c : cp437) feed(keyFor(c));
}

void HeadlessConsole::feedIdle(int milliseconds) {
  // An entry with zero idle time is taken for a key, so an empty span must not be queued.
  if (milliseconds > 0) feed_.push_back({0, milliseconds});
}

bool HeadlessConsole::keyReady() { return !feed_.empty() && feed_.front().idleMs == 0; }

KeyCode HeadlessConsole::takeKey() {
  // Waiting for a key lets fed idle time pass first.
  while (!feed_.empty() && feed_.front().idleMs > 0) {
    clock().sleep(feed_.front().idleMs);
    feed_.pop_front();
  }
  if (feed_.empty()) throw NoMoreKeys();
  KeyCode k = feed_.front().key;
  feed_.pop_front();
  return k;
}

void HeadlessConsole::waitForInput(int maxMs) {
  if (feed_.empty()) throw NoMoreKeys();
  Fed& next = feed_.front();
  if (next.idleMs == 0) return;
  // An idle span of 250 with waits of 100 is spent as 100, 100 and 50.
  int spent = std::min(next.idleMs, maxMs);
  clock().sleep(spent);
  next.idleMs -= spent;
  if (next.idleMs == 0) feed_.pop_front();
}

}  // namespace kav
