/*
 * Cleans a program's output in two layers. feed assembles bytes into code points and hands each to
 * decoded, a state machine that discards escape sequences and passes the rest through inText to
 * emit. Both layers keep their place in members, so one filter must get a whole stream in order,
 * with finish last. A malformed character enters the state machine as U+FFFD, so inside a sequence
 * it is not shown.
 */
#include "launch/host_output_filter.h"

#include <cstdint>

namespace kav::launch {
namespace {

constexpr char32_t kEsc = 0x1B;
constexpr char32_t kBell = 0x07;
constexpr char32_t kCancel = 0x18;      // CAN: ends any sequence
constexpr char32_t kSubstitute = 0x1A;  // SUB: likewise
constexpr char32_t kStringTerminator = 0x9C;
constexpr char32_t kInvalid = 0xFFFD;

bool isC0(char32_t cp) { return cp < 0x20; }

void emit(char32_t cp, Text& out) {
  // ASCII is the same in both encodings, and control characters skip the conversion so that they
  // arrive unchanged.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return;
  }
  std::string utf8;
  platform::appendUtf8(utf8, cp);
  out += platform::utf8ToCp437(utf8);
}

}  // namespace

void HostOutputFilter::feed(std::string_view bytes, Text& out) {
  for (char c : bytes) {
    auto b = static_cast<std::uint8_t>(c);
    if (pendingBytesLeft_ > 0) {
      if ((b & 0xC0) == 0x80) {
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        pending_ = (pending_ << 6) | (b & 0x3F);
        if (--pendingBytesLeft_ == 0) {
          // The minimum rejects overlong forms: E0 80 AF yields 0x2F, below 0x800. Surrogates and
          // values past 0x10FFFF are refused too.
          bool valid =
              pending_ >= pendingMinimum_ && pending_ <= 0x10FFFF && !(pending_ >= 0xD800 && pending_ <= 0xDFFF);
          decoded(valid ? pending_ : kInvalid, out);
        }
        continue;
      }
      pendingBytesLeft_ = 0;  // cut short: the broken character, then this byte
      decoded(kInvalid, out);
    }
    if (b < 0x80) {
      decoded(b, out);
    } else if (b >= 0xC2 && b <= 0xDF) {
      pending_ = b & 0x1F, pendingBytesLeft_ = 1, pendingMinimum_ = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      pending_ = b & 0x0F, pendingBytesLeft_ = 2, pendingMinimum_ = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      pending_ = b & 0x07, pendingBytesLeft_ = 3, pendingMinimum_ = 0x10000;
    } else {
      // A stray continuation byte, C0, C1 or anything above F4 cannot begin a character; each
      // counts as one broken character.
      decoded(kInvalid, out);
    }
  }
}

void HostOutputFilter::finish(Text& out) {
  if (pendingBytesLeft_ > 0) {
    pendingBytesLeft_ = 0;
    decoded(kInvalid, out);
  }
  // Reset only after the broken character has gone through the open state; an unfinished sequence
  // is dropped, and later input starts as text.
  state_ = State::text;
}

// The introducers that open a sequence from the text state (ESC, and the
// 8-bit controls CSI, OSC, DCS, SOS, PM and APC).
bool HostOutputFilter::startsSequence(char32_t cp) {
  // These are code points, not raw bytes: 0x9B arrives here from the bytes C2 9B, while a lone
  // byte 9B has already become U+FFFD.
  switch (cp) {
    case kEsc:
      state_ = State::escape;
      return true;
    case 0x9B:
      state_ = State::csi;
      return true;
    case 0x9D:
      state_ = State::commandString;
      return true;
    case 0x90:
    case 0x98:
    case 0x9E:
    case 0x9F:
      state_ = State::controlString;
      return true;
    default:
      return false;
  }
}

void HostOutputFilter::inText(char32_t cp, Text& out) {
  if (startsSequence(cp)) return;
  if (cp >= 0x80 && cp < 0xA0) return;  // other 8-bit controls: nothing to show
  emit(cp, out);
}

void HostOutputFilter::decoded(char32_t cp, Text& out) {
  // CAN and SUB end whatever sequence is open; ESC starts afresh.
  if (state_ != State::text && (cp == kCancel || cp == kSubstitute)) {
    state_ = State::text;
    return;
  }
  switch (state_) {
    case State::text:
      inText(cp, out);
      return;
    case State::escape:
      if (cp == '[')
        state_ = State::csi;
      else if (cp == ']')
        state_ = State::commandString;
      else if (cp == 'P' || cp == 'X' || cp == '^' || cp == '_')
        state_ = State::controlString;
      else if (cp >= 0x20 && cp <= 0x2F)
        state_ = State::escapeIntermediate;
      else if (cp == kEsc)
        state_ = State::escape;
      else if (isC0(cp))
        emit(cp, out);  // a terminal acts on it and goes on
      else
        state_ = State::text;  // the final character
      return;
    case State::escapeIntermediate:
      if (cp >= 0x20 && cp <= 0x2F) return;
      if (cp == kEsc)
        state_ = State::escape;
      else if (isC0(cp))
        emit(cp, out);
      else
        state_ = State::text;
      return;
    case State::csi:
      // In ESC [ 3 1 m the digits stay in this state and m, 0x6D, ends it without being shown.
      if (cp >= 0x40 && cp <= 0x7E)
        state_ = State::text;  // the final byte
      else if (cp == kEsc)
        state_ = State::escape;
      else if (isC0(cp))
        emit(cp, out);
      return;  // parameters and intermediates
    case State::commandString:
      // BEL ends a command string but not a control string, where it is discarded like the other
      // contents.
      if (cp == kBell || cp == kStringTerminator)
        state_ = State::text;
      else if (cp == kEsc)
        state_ = State::stringEscape;
      return;
    case State::controlString:
      if (cp == kStringTerminator)
        state_ = State::text;
      else if (cp == kEsc)
        state_ = State::stringEscape;
      return;
    case State::stringEscape:
      // ESC and a backslash together close the string. With any other character the string is
      // abandoned and that character is decoded again as the one after ESC, so ESC [ here opens a
      // CSI sequence.
      if (cp == '\\') {
        state_ = State::text;
        return;
      }
      state_ = State::escape;  // the ESC began a new sequence
      decoded(cp, out);
      return;
  }
}

}  // namespace kav::launch
