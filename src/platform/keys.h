// Key codes: the PC keyboard's 16-bit key words.
//
// Every key reaches the program as the word the PC's keyboard services gave:
// the character in the low byte, the key's scan code in the high byte.  Keys
// without a character (arrows, function keys, Alt-letters) have a zero low
// byte.  The terminal backend translates what the terminal sends into these
// words, so program code and tests speak one vocabulary:
//
//   key::f1 (3B00h)  key::up (4800h)  key::esc (011Bh)  key::enter (1C0Dh)
//   keyFor('a')      -> 1E61h   a printable character with its scan code
//   ctrlKey('Q')     -> 1011h   Ctrl-letter: 1 to 26 in the low byte
//   altKey('S')      -> 1F00h   Alt-letter: the scan code, zero low byte
//
// A terminal cannot tell Ctrl-J from Ctrl-Enter, Ctrl-H from Backspace,
// Ctrl-I from Tab or Ctrl-M from Enter; ctrlKey() of those letters gives the
// named key's word (Ctrl-J is key::ctrlEnter, 1C0Ah).
//
// A mouse event travels in the same stream as the word key::mouse, for the
// readers that ask for it (platform/mouse.h).
//
// Key tables (kit/key_table.h) match a key that carries a character on the
// character alone (the low byte), and other keys on the whole word, so a
// binding of keyFor('a') answers to every 'a' however it was produced.
#pragma once

#include <cstdint>
#include <string>

namespace kav::platform {

using KeyCode = std::uint16_t;

namespace key {
inline constexpr KeyCode none = 0x0000;  // "no key": what the key-wait hook gives after F1

inline constexpr KeyCode esc = 0x011B;
inline constexpr KeyCode enter = 0x1C0D;
inline constexpr KeyCode ctrlEnter = 0x1C0A;  // also Ctrl-J
inline constexpr KeyCode backspace = 0x0E08;
inline constexpr KeyCode tab = 0x0F09;
inline constexpr KeyCode shiftTab = 0x0F00;
inline constexpr KeyCode space = 0x3920;

inline constexpr KeyCode up = 0x4800;
inline constexpr KeyCode down = 0x5000;
inline constexpr KeyCode left = 0x4B00;
inline constexpr KeyCode right = 0x4D00;
inline constexpr KeyCode pgUp = 0x4900;
inline constexpr KeyCode pgDn = 0x5100;
inline constexpr KeyCode home = 0x4700;
inline constexpr KeyCode end = 0x4F00;
inline constexpr KeyCode ins = 0x5200;
inline constexpr KeyCode del = 0x5300;

inline constexpr KeyCode ctrlLeft = 0x7300;
inline constexpr KeyCode ctrlRight = 0x7400;
inline constexpr KeyCode ctrlEnd = 0x7500;
inline constexpr KeyCode ctrlPgDn = 0x7600;
inline constexpr KeyCode ctrlHome = 0x7700;
inline constexpr KeyCode ctrlPgUp = 0x8400;
inline constexpr KeyCode ctrlUp = 0x8D00;
inline constexpr KeyCode ctrlDown = 0x9100;

inline constexpr KeyCode f1 = 0x3B00;
inline constexpr KeyCode f2 = 0x3C00;
inline constexpr KeyCode f3 = 0x3D00;
inline constexpr KeyCode f4 = 0x3E00;
inline constexpr KeyCode f5 = 0x3F00;
inline constexpr KeyCode f6 = 0x4000;
inline constexpr KeyCode f7 = 0x4100;
inline constexpr KeyCode f8 = 0x4200;
inline constexpr KeyCode f9 = 0x4300;
inline constexpr KeyCode f10 = 0x4400;
inline constexpr KeyCode f11 = 0x8500;
inline constexpr KeyCode f12 = 0x8600;

// Not a key: a mouse event (platform/mouse.h) delivered in the key stream to
// a reader that asked for one (ScreenConsole::wantMouse()).  No keyboard
// gives this word.
inline constexpr KeyCode mouse = 0xFF00;
}  // namespace key

// The PC scan code of the key that types `ch` on a US keyboard (0 when no
// key types it, e.g. for characters above 7Eh).
std::uint8_t scanCodeOf(char ch);

// A printable character as the keyboard reports it: keyFor('a') = 1E61h,
// keyFor('A') = 1E41h, keyFor('[') = 1A5Bh.  CP437 characters above 7Eh get
// scan code 0, as typed through the terminal.
KeyCode keyFor(char ch);

// Ctrl with a letter (either case): ctrlKey('Q') = 1011h.
KeyCode ctrlKey(char letter);

// Alt with a letter (either case) or a digit: altKey('S') = 1F00h,
// altKey('1') = 7800h.
KeyCode altKey(char letterOrDigit);

// Function key n (1 to 12) with an optional modifier, as the PC reports it.
enum class KeyModifier { none, shift, ctrl, alt };
KeyCode functionKey(int n, KeyModifier mod = KeyModifier::none);

inline std::uint8_t keyChar(KeyCode k) { return static_cast<std::uint8_t>(k & 0xFF); }
inline std::uint8_t keyScan(KeyCode k) { return static_cast<std::uint8_t>(k >> 8); }

// A key that types a character into a text: its low byte is 20h or above.
inline bool isPrintableKey(KeyCode k) { return keyChar(k) >= 0x20 && keyChar(k) != 0x7F; }

// A short readable name for messages and test output: "Alt-S", "Down",
// "'a'", "Ctrl-Q", "F1", "key 5A00h".
std::string keyName(KeyCode k);

}  // namespace kav::platform
