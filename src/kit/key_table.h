// Key tables: which key (or two-key sequence) gives which command number.
//
// The pick list, the entry screen and the memo editor each read keys through
// a KeyTable that starts with their standard bindings; the program binds its
// own command numbers in it, removes bindings and asks what a key is bound
// to:
//
//   KeyTable& keys = list.keys;             // a pick list's own table
//   keys.bind(keyFor('a'), 14);             // 'a' now ends the list with 14
//   keys.bind(ctrlKey('Q'), ctrlKey('R'), pick::first);
//   keys.unbind(keyFor('a'));
//   std::optional<int> c = keys.commandFor(keyFor('a'));
//
// A key that carries a character is matched on the character alone (low
// byte), every other key on the whole word; so keyFor('a') and keyFor('A')
// are different keys, and Enter (1C0Dh) is the same key as Ctrl-M.  In the
// second key of a sequence a letter counts as its Ctrl-letter, so Ctrl-Q R
// works as Ctrl-Q Ctrl-R, as in WordStar.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "platform/keys.h"

namespace kav::kit {

class KeyTable {
 public:
  void bind(platform::KeyCode key, int command);
  void bind(platform::KeyCode first, platform::KeyCode second, int command);
  void unbind(platform::KeyCode key);
  void unbind(platform::KeyCode first, platform::KeyCode second);
  void clear();
  std::optional<int> commandFor(platform::KeyCode key) const;
  std::optional<int> commandFor(platform::KeyCode first, platform::KeyCode second) const;
  // True when `key` begins a two-key sequence (it then has no single binding
  // of its own that could be reached).
  bool startsSequence(platform::KeyCode key) const;

 private:
  static std::uint16_t matchId(platform::KeyCode key);
  static std::uint16_t secondId(platform::KeyCode key);
  std::map<std::uint16_t, int> singles_;
  std::map<std::pair<std::uint16_t, std::uint16_t>, int> sequences_;
};

// One key, or a sequence, read and looked up.
struct KeyStroke {
  platform::KeyCode key = 0;    // the (last) key read
  std::optional<int> command;   // its binding, if any
  bool brokenSequence = false;  // a sequence's first key followed by a key that
                                // completes no sequence: both are dropped
};

// Reads one key with `read`, and a second one when the first starts a
// sequence.
KeyStroke readKeyStroke(const KeyTable& table, const std::function<platform::KeyCode()>& read);

}  // namespace kav::kit
