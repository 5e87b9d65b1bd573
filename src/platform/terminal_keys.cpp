#include "platform/terminal_keys.h"

#include <array>

#include "platform/text.h"

namespace kav::platform {

namespace {

enum class Mod { none, shift, alt, ctrl };

// The xterm modifier parameter: 1 + (shift 1, alt 2, ctrl 4).  The PC has
// one code per key and modifier; Ctrl wins over Alt, Alt over Shift.
Mod modFromParam(int p) {
  int bits = p > 1 ? p - 1 : 0;
  if (bits & 4) return Mod::ctrl;
  if (bits & 2) return Mod::alt;
  if (bits & 1) return Mod::shift;
  return Mod::none;
}

enum class Pad { up, down, left, right, home, end, pgUp, pgDn, ins, del };

KeyCode padKey(Pad k, Mod mod) {
  // Plain (and Shift), Ctrl, Alt.
  static constexpr std::array<std::array<KeyCode, 3>, 10> kCodes = {{
      {0x4800, 0x8D00, 0x9800},  // up
      {0x5000, 0x9100, 0xA000},  // down
      {0x4B00, 0x7300, 0x9B00},  // left
      {0x4D00, 0x7400, 0x9D00},  // right
      {0x4700, 0x7700, 0x9700},  // home
      {0x4F00, 0x7500, 0x9F00},  // end
      {0x4900, 0x8400, 0x9900},  // pgUp
      {0x5100, 0x7600, 0xA100},  // pgDn
      {0x5200, 0x9200, 0xA200},  // ins
      {0x5300, 0x9300, 0xA300},  // del
  }};
  int column = mod == Mod::ctrl ? 1 : mod == Mod::alt ? 2 : 0;
  return kCodes[static_cast<std::size_t>(k)][static_cast<std::size_t>(column)];
}

KeyCode fKey(int n, Mod mod) {
  KeyModifier m = mod == Mod::ctrl    ? KeyModifier::ctrl
                  : mod == Mod::alt   ? KeyModifier::alt
                  : mod == Mod::shift ? KeyModifier::shift
                                      : KeyModifier::none;
  return functionKey(n, m);
}

// The key of a single control or ASCII byte.
KeyCode byteKey(unsigned char b) {
  switch (b) {
    case 0x0D:
      return key::enter;
    case 0x0A:
      return key::ctrlEnter;
    case 0x09:
      return key::tab;
    case 0x08:
    case 0x7F:
      return key::backspace;
    case 0x1B:
      return key::esc;
    case 0x00:
      return 0x0300;  // Ctrl-@ (Ctrl-2)
    case 0x1C:
      return 0x2B1C;  // Ctrl-backslash
    case 0x1D:
      return 0x1B1D;  // Ctrl-]
    case 0x1E:
      return 0x071E;  // Ctrl-^
    case 0x1F:
      return 0x0C1F;  // Ctrl-_
    default:
      break;
  }
  if (b >= 1 && b <= 26) return ctrlKey(static_cast<char>('A' + b - 1));
  return keyFor(static_cast<char>(b));
}

// Alt with a key read after an Esc prefix.
KeyCode altOf(KeyCode k) {
  std::uint8_t ch = keyChar(k);
  if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '=') {
    return altKey(static_cast<char>(ch));
  }
  for (int pad = 0; pad <= static_cast<int>(Pad::del); ++pad) {
    if (k == padKey(static_cast<Pad>(pad), Mod::none)) return padKey(static_cast<Pad>(pad), Mod::alt);
  }
  for (int n = 1; n <= 12; ++n) {
    if (k == functionKey(n)) return functionKey(n, KeyModifier::alt);
  }
  switch (k) {
    case key::enter:
      return 0x1C00;
    case key::backspace:
      return 0x0E00;
    case key::tab:
      return 0xA500;
    default:
      break;
  }
  if (ch >= 0x20 && ch < 0x7F) return static_cast<KeyCode>(k & 0xFF00);  // Alt-punctuation: the scan code
  return k;
}

// The key a CSI or SS3 sequence names by its final letter, if it is one of
// the letters both forms share.
std::optional<KeyCode> letterKey(char fin, Mod mod) {
  switch (fin) {
    case 'A':
      return padKey(Pad::up, mod);
    case 'B':
      return padKey(Pad::down, mod);
    case 'C':
      return padKey(Pad::right, mod);
    case 'D':
      return padKey(Pad::left, mod);
    case 'H':
      return padKey(Pad::home, mod);
    case 'F':
      return padKey(Pad::end, mod);
    case 'P':
      return fKey(1, mod);
    case 'Q':
      return fKey(2, mod);
    case 'R':
      return fKey(3, mod);
    case 'S':
      return fKey(4, mod);
    default:
      return std::nullopt;
  }
}

struct Parsed {
  enum Kind { key, ignored, incomplete } kind = ignored;
  KeyCode code = 0;
  std::size_t used = 0;
  MouseReport mouse = {};
};

Parsed makeKey(KeyCode code, std::size_t used) { return {Parsed::key, code, used}; }
Parsed ignoredBytes(std::size_t used) { return {Parsed::ignored, 0, used}; }
Parsed needMore() { return {Parsed::incomplete, 0, 0}; }

// The button byte both report forms share: the button in bits 0-1 and 6,
// Shift 4, Meta 8, Ctrl 16, motion 32.
Parsed mouseReport(int code, int col, int row, bool released, std::size_t used) {
  Parsed p{Parsed::key, key::mouse, used};
  p.mouse.button = code & (3 | 64);
  p.mouse.motion = (code & 32) != 0;
  p.mouse.pressed = !released && p.mouse.button != 3;
  p.mouse.row = row;
  p.mouse.col = col;
  return p;
}

// "ESC [ < b ; x ; y" and M (pressed) or m (released).
Parsed parseSgrMouse(std::string_view params, char fin, std::size_t used) {
  int values[3] = {0, 0, 0};
  int n = 0;
  for (char c : params.substr(1)) {
    if (c == ';') {
      if (++n >= 3) return ignoredBytes(used);
    } else if (c >= '0' && c <= '9') {
      if (values[n] < 100000) values[n] = values[n] * 10 + (c - '0');  // no screen is that large
    } else {
      return ignoredBytes(used);
    }
  }
  if (n != 2) return ignoredBytes(used);
  return mouseReport(values[0], values[1], values[2], fin == 'm', used);
}

// A CSI sequence "ESC [ params final" starting at s[0] == ESC.
Parsed parseCsi(std::string_view s, bool final) {
  if (s.size() >= 3 && s[2] == '[') {  // Linux console F1..F5: ESC [ [ A..E
    if (s.size() < 4) return final ? makeKey(altKey('['), 2) : needMore();
    char c = s[3];
    if (c >= 'A' && c <= 'E') return makeKey(functionKey(c - 'A' + 1), 4);
    return ignoredBytes(4);
  }
  if (s.size() >= 3 && s[2] == 'M') {  // X10 mouse report: button, column, row, each + 32
    if (s.size() < 6) return final ? ignoredBytes(s.size()) : needMore();
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]) - 32; };
    return mouseReport(byte(3), byte(4), byte(5), false, 6);
  }
  std::size_t i = 2;
  while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7E)) ++i;
  if (i >= s.size()) {
    if (!final) return needMore();
    return s.size() == 2 ? makeKey(altKey('['), 2) : ignoredBytes(s.size());
  }
  std::string_view params = s.substr(2, i - 2);
  char fin = s[i];
  std::size_t used = i + 1;
  if (!params.empty() && params[0] == '<' && (fin == 'M' || fin == 'm')) return parseSgrMouse(params, fin, used);
  if (!params.empty() && (params[0] == '<' || params[0] == '?' || params[0] == '>')) return ignoredBytes(used);
  // No key has a number this large: one that grows past it stays there, so
  // that no sequence reads as a key by wrapping round (ESC [ 4294967299 ~
  // is not Del) and no sum overflows.
  constexpr int kBeyondAnyKey = 100000;
  constexpr int kLargestModifier = 16;  // 1 + Shift 1 + Alt 2 + Ctrl 4 + Meta 8
  int p[2] = {0, 0};
  int n = 0;
  for (char c : params) {
    if (c == ';') {
      if (++n >= 2) break;
    } else if (c >= '0' && c <= '9') {
      p[n] = p[n] < kBeyondAnyKey ? p[n] * 10 + (c - '0') : kBeyondAnyKey;
    }
  }
  if (p[1] > kLargestModifier) return ignoredBytes(used);
  Mod mod = modFromParam(p[1]);
  if (auto k = letterKey(fin, mod)) return makeKey(*k, used);
  if (fin == 'Z') return makeKey(key::shiftTab, used);
  if (fin != '~') return ignoredBytes(used);
  switch (p[0]) {
    case 1:
    case 7:
      return makeKey(padKey(Pad::home, mod), used);
    case 2:
      return makeKey(padKey(Pad::ins, mod), used);
    case 3:
      return makeKey(padKey(Pad::del, mod), used);
    case 4:
    case 8:
      return makeKey(padKey(Pad::end, mod), used);
    case 5:
      return makeKey(padKey(Pad::pgUp, mod), used);
    case 6:
      return makeKey(padKey(Pad::pgDn, mod), used);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return makeKey(fKey(p[0] - 10, mod), used);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return makeKey(fKey(p[0] - 11, mod), used);
    case 23:
    case 24:
      return makeKey(fKey(p[0] - 12, mod), used);
    default:
      return ignoredBytes(used);
  }
}

// An SS3 sequence "ESC O x".
Parsed parseSs3(std::string_view s, bool final) {
  std::size_t i = 2;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;  // a modifier some terminals put here
  if (i >= s.size()) return final ? makeKey(altKey('O'), 2) : needMore();
  Mod mod = i > 2 ? modFromParam(s[i - 1] - '0') : Mod::none;
  std::size_t used = i + 1;
  if (auto k = letterKey(s[i], mod)) return makeKey(*k, used);
  if (s[i] == 'M') return makeKey(key::enter, used);  // keypad Enter
  return ignoredBytes(used);
}

Parsed parseChar(std::string_view s, bool final, bool utf8) {
  auto b = static_cast<unsigned char>(s[0]);
  if (b < 0x80 || !utf8) return makeKey(b < 0x80 ? byteKey(b) : static_cast<KeyCode>(b), 1);
  std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  if (len == 1) return ignoredBytes(1);  // a stray continuation byte
  if (s.size() < len) return final ? ignoredBytes(s.size()) : needMore();
  bool exact = true;
  Text cp = utf8ToCp437(s.substr(0, len), &exact);
  if (!exact || cp.size() != 1) return ignoredBytes(len);
  return makeKey(static_cast<KeyCode>(static_cast<unsigned char>(cp[0])), len);
}

Parsed parse(std::string_view s, bool final, bool utf8) {
  if (s[0] != 0x1B) return parseChar(s, final, utf8);
  if (s.size() == 1) return final ? makeKey(key::esc, 1) : needMore();
  if (s[1] == '[') return parseCsi(s, final);
  if (s[1] == 'O') return parseSs3(s, final);
  if (s[1] == 0x1B) {
    // Esc Esc [ ... is Alt with a sequence on some terminals; otherwise the
    // first Esc stands alone.
    if (s.size() == 2 && !final) return needMore();
    if (s.size() >= 3 && (s[2] == '[' || s[2] == 'O')) {
      Parsed inner = parse(s.substr(1), final, utf8);
      if (inner.kind == Parsed::incomplete) return inner;
      if (inner.kind == Parsed::key) inner.code = altOf(inner.code);
      inner.used += 1;
      return inner;
    }
    return makeKey(key::esc, 1);
  }
  Parsed inner = parseChar(s.substr(1), final, utf8);
  if (inner.kind == Parsed::incomplete) return inner;
  if (inner.kind == Parsed::key) inner.code = altOf(inner.code);
  inner.used += 1;
  return inner;
}

}  // namespace

void TerminalKeyDecoder::feed(std::string_view bytes) {
  pending_.append(bytes);
  decode(false);
}

void TerminalKeyDecoder::flush() { decode(true); }

std::optional<TerminalInput> TerminalKeyDecoder::next() {
  if (inputs_.empty()) return std::nullopt;
  TerminalInput in = inputs_.front();
  inputs_.pop_front();
  return in;
}

void TerminalKeyDecoder::decode(bool final) {
  while (!pending_.empty()) {
    Parsed p = parse(pending_, final, utf8_);
    if (p.kind == Parsed::incomplete) return;
    if (p.kind == Parsed::key) inputs_.push_back({p.code, p.mouse});
    pending_.erase(0, p.used);
  }
}

}  // namespace kav::platform
