/*
 * Builds key codes with the scan code in the high byte and the character in the low byte, which is
 * 0 for Alt and function keys. One table made at compile time gives the scan codes of characters;
 * Alt digits and function keys are counted from fixed bases instead. keyName goes the other way,
 * mostly by building candidate codes with the same functions and comparing.
 */
#include "platform/keys.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace kav::platform {
namespace {

// Scan codes of the US keyboard for the characters 20h to 7Eh; a shifted
// character shares the scan code of its key.
constexpr std::array<std::uint8_t, 128> makeScanTable() {
  // Entries not set below stay 0, which scanCodeOf also returns from 128 up: 0 means no scan code.
  std::array<std::uint8_t, 128> t{};
  const char* rows[] = {
      "1234567890-=",  // 02h ...
      "qwertyuiop[]",  // 10h ...
      "asdfghjkl;'`",  // 1Eh ...
      "zxcvbnm,./",    // 2Ch ...
  };
  const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "ZXCVBNM<>?"};
  const std::uint8_t starts[] = {0x02, 0x10, 0x1E, 0x2C};
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; rows[r][i] != '\0'; ++i) {
      // 'c' is at index 2 of the last row, so it gets 2Ch + 2 = 2Eh, and 'C' the same. Paired
      // strings must keep equal length and order, since the loop ends with the unshifted one.
      t[static_cast<unsigned char>(rows[r][i])] = static_cast<std::uint8_t>(starts[r] + i);
      t[static_cast<unsigned char>(shifted[r][i])] = static_cast<std::uint8_t>(starts[r] + i);
    }
  }
  // '`' closes its row at 29h, so 2Bh cannot be reached by counting on.
  t['\\'] = 0x2B;
  t['|'] = 0x2B;
  t[' '] = 0x39;
  return t;
}

constexpr std::array<std::uint8_t, 128> kScan = makeScanTable();

}  // namespace

std::uint8_t scanCodeOf(char ch) {
  // A plain char may be signed; without the cast a character from 80h up could become a negative
  // index.
  auto c = static_cast<unsigned char>(ch);
  return c < 128 ? kScan[c] : 0;
}

KeyCode keyFor(char ch) {
  auto c = static_cast<unsigned char>(ch);
  // 'a' gives 1E61h and 'A' 1E41h: same key, different character.
  return static_cast<KeyCode>((scanCodeOf(ch) << 8) | c);
}

KeyCode ctrlKey(char letter) {
  int up = std::toupper(static_cast<unsigned char>(letter));
  // These letters return the codes of keys that have names of their own, so keyName shows Ctrl-H
  // as Backspace.
  switch (up) {
    case 'H':
      return key::backspace;
    case 'I':
      return key::tab;
    case 'J':
      return key::ctrlEnter;
    case 'M':
      return key::enter;
    default:
      break;
  }
  if (up < 'A' || up > 'Z') return key::none;
  // 'c' gives 2E03h: the scan code of C, then 3 for the third letter.
  return static_cast<KeyCode>((scanCodeOf(static_cast<char>(up)) << 8) | (up - 'A' + 1));
}

KeyCode altKey(char letterOrDigit) {
  auto c = static_cast<unsigned char>(letterOrDigit);
  // Alt digits do not use the scan codes of the table: '1' gives 7800h and '9' 8000h, and the
  // three cases below carry on from there.
  if (c >= '1' && c <= '9') return static_cast<KeyCode>((0x78 + (c - '1')) << 8);
  if (c == '0') return 0x8100;
  if (c == '-') return 0x8200;
  if (c == '=') return 0x8300;
  return static_cast<KeyCode>(scanCodeOf(static_cast<char>(c)) << 8);
}

KeyCode functionKey(int n, KeyModifier mod) {
  if (n < 1 || n > 12) return key::none;
  if (n <= 10) {
    int base = 0x3B;
    if (mod == KeyModifier::shift) base = 0x54;
    if (mod == KeyModifier::ctrl) base = 0x5E;
    if (mod == KeyModifier::alt) base = 0x68;
    // Shift-F3 is 54h + 2 = 56h, so 5600h.
    return static_cast<KeyCode>((base + n - 1) << 8);
  }
  int base = 0x85;  // F11, F12
  if (mod == KeyModifier::shift) base = 0x87;
  if (mod == KeyModifier::ctrl) base = 0x89;
  if (mod == KeyModifier::alt) base = 0x8B;
  // F11 and F12 take two codes per modifier: Ctrl-F12 is 89h + 1 = 8Ah, so 8A00h.
  return static_cast<KeyCode>((base + n - 11) << 8);
}

std::string keyName(KeyCode k) {
  struct Named {
    KeyCode code;
    const char* name;
  };
  static constexpr Named kNames[] = {
      {key::none, "none"},
      {key::esc, "Esc"},
      {key::enter, "Enter"},
      {key::ctrlEnter, "Ctrl-Enter"},
      {key::backspace, "Backspace"},
      {key::tab, "Tab"},
      {key::shiftTab, "Shift-Tab"},
      {key::up, "Up"},
      {key::down, "Down"},
      {key::left, "Left"},
      {key::right, "Right"},
      {key::pgUp, "PgUp"},
      {key::pgDn, "PgDn"},
      {key::home, "Home"},
      {key::end, "End"},
      {key::ins, "Ins"},
      {key::del, "Del"},
      {key::ctrlLeft, "Ctrl-Left"},
      {key::ctrlRight, "Ctrl-Right"},
      {key::ctrlHome, "Ctrl-Home"},
      {key::ctrlEnd, "Ctrl-End"},
      {key::ctrlPgUp, "Ctrl-PgUp"},
      {key::ctrlPgDn, "Ctrl-PgDn"},
      {key::ctrlUp, "Ctrl-Up"},
      {key::ctrlDown, "Ctrl-Down"},
      {key::mouse, "Mouse"},
  };
  // Must come before the control character test below, which would otherwise claim keys such as
  // Tab.
  for (const Named& n : kNames) {
    if (n.code == k) return n.name;
  }
  for (int f = 1; f <= 12; ++f) {
    if (functionKey(f) == k) return "F" + std::to_string(f);
  }
  std::uint8_t ch = keyChar(k);
  if (ch >= 1 && ch <= 26) return std::string("Ctrl-") + static_cast<char>('A' + ch - 1);
  if (ch >= 0x20 && ch < 0x7F) return std::string("'") + static_cast<char>(ch) + "'";
  if (ch == 0) {
    // An Alt code carries no character, so each candidate is built and compared; a code that
    // matches none falls through to hexadecimal.
    for (char c = 'A'; c <= 'Z'; ++c) {
      if (altKey(c) == k) return std::string("Alt-") + c;
    }
    for (char c = '0'; c <= '9'; ++c) {
      if (altKey(c) == k) return std::string("Alt-") + c;
    }
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "key %04Xh", static_cast<unsigned>(k));
  return buf;
}

}  // namespace kav::platform
