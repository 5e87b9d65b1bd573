/*
 * Reduces key codes to map keys in one place, so that binding, unbinding and lookup agree on which
 * keys are the same. Single keys and pairs sit in two separate ordered maps. readKeyStroke asks
 * startsSequence about the first key and reads a second one only if some pair begins with it.
 */
#include "kit/key_table.h"

namespace kav::kit {

std::uint16_t KeyTable::matchId(platform::KeyCode key) {
  std::uint8_t ch = platform::keyChar(key);
  return ch != 0 ? ch : key;
}

std::uint16_t KeyTable::secondId(platform::KeyCode key) {
  std::uint8_t ch = platform::keyChar(key);
  // Either case gives the letter's control code: R (52h) and r (72h) both come out as 12h, the
  // character of Ctrl-R.
  if (ch >= 'a' && ch <= 'z') return static_cast<std::uint16_t>(ch - 'a' + 1);
  if (ch >= 'A' && ch <= 'Z') return static_cast<std::uint16_t>(ch - 'A' + 1);
  return matchId(key);
}

void KeyTable::bind(platform::KeyCode key, int command) { singles_[matchId(key)] = command; }

void KeyTable::bind(platform::KeyCode first, platform::KeyCode second, int command) {
  sequences_[{matchId(first), secondId(second)}] = command;
}

void KeyTable::unbind(platform::KeyCode key) { singles_.erase(matchId(key)); }

void KeyTable::unbind(platform::KeyCode first, platform::KeyCode second) {
  sequences_.erase({matchId(first), secondId(second)});
}

void KeyTable::clear() {
  singles_.clear();
  sequences_.clear();
}

std::optional<int> KeyTable::commandFor(platform::KeyCode key) const {
  auto it = singles_.find(matchId(key));
  if (it == singles_.end()) return std::nullopt;
  return it->second;
}

std::optional<int> KeyTable::commandFor(platform::KeyCode first, platform::KeyCode second) const {
  auto it = sequences_.find({matchId(first), secondId(second)});
  if (it == sequences_.end()) return std::nullopt;
  return it->second;
}

bool KeyTable::startsSequence(platform::KeyCode key) const {
  // Pairs sort by their first key, so searching with 0 as the second finds the first pair opened
  // by this key. If there is none, it lands on another key's pair or the end, hence both tests.
  auto it = sequences_.lower_bound({matchId(key), 0});
  return it != sequences_.end() && it->first.first == matchId(key);
}

KeyStroke readKeyStroke(const KeyTable& table, const std::function<platform::KeyCode()>& read) {
  KeyStroke stroke;
  stroke.key = read();
  if (!table.startsSequence(stroke.key)) {
    stroke.command = table.commandFor(stroke.key);
    return stroke;
  }
  platform::KeyCode first = stroke.key;
  stroke.key = read();
  stroke.command = table.commandFor(first, stroke.key);
  stroke.brokenSequence = !stroke.command.has_value();
  return stroke;
}

}  // namespace kav::kit
