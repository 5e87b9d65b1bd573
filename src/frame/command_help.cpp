#include "frame/command_help.h"

namespace kav::frame {

namespace {

// The letter of an Alt-letter key; 0 for any other key.
char altLetter(platform::KeyCode key) {
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (platform::altKey(letter) == key) return letter;
  return 0;
}

// The character a key types, or the letter of an Alt key, in capitals; 0
// for other keys.
char keyLetter(platform::KeyCode key) {
  if (platform::isPrintableKey(key)) return static_cast<char>(platform::upCase(platform::keyChar(key)));
  return altLetter(key);
}

}  // namespace

Text referenceKeyName(platform::KeyCode key) {
  if (key == platform::key::esc) return "ESC";
  if (platform::isPrintableKey(key)) return Text(1, keyLetter(key));
  if (const char letter = altLetter(key)) return Text("Alt") + letter;
  return platform::keyName(key);
}

std::size_t hintKeyAt(const CommandLabel& command) {
  const std::string_view word = command.hint.word;
  const char letter = keyLetter(command.key);
  if (letter == 0) return word.size();
  for (std::size_t i = 0; i < word.size(); ++i)
    if (static_cast<char>(platform::upCase(static_cast<std::uint8_t>(word[i]))) == letter) return i;
  return word.size();
}

}  // namespace kav::frame
