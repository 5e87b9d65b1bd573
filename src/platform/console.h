// Plain line-by-line console dialogue on standard input and output, for
// programs that ask questions instead of drawing a screen (kavcfg).
//
// Text goes in and out as CP437.  Output is written at once (no buffering)
// and converted to UTF-8 when the locale is a UTF-8 one.
//
// Input comes from one of two places:
//  - a terminal: keys are read one at a time with the terminal in raw mode
//    for the duration of the read only; the mode is restored when the read
//    ends and on any fatal signal that arrives meanwhile.  Typed characters
//    are echoed, Backspace removes the last one, Enter ends a line, cursor
//    and function keys are ignored, and Ctrl-C (or Ctrl-Break) interrupts.
//    Keys are decoded from UTF-8 when the locale is a UTF-8 one.
//  - anything else (a pipe, a file): bytes, decoded from UTF-8 when the
//    locale is a UTF-8 one, else taken as CP437.  A line ends at CR or LF
//    (CR LF counts once) or at the end of the input.  The line is echoed as
//    if it had been typed, so the output reads like a session at the
//    terminal.  A piped character with no CP437 form (or bytes that are no
//    UTF-8) ends the line read as `unconvertible`: a script's answer is
//    never stored other than as it was written.  Typed at a terminal, such
//    a character is ignored.
// In both, control characters other than those named are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace kav::platform {

enum class ConsoleInput {
  ok,             // a line or a key was read
  endOfInput,     // nothing more will come (end of a pipe, terminal hung up)
  interrupted,    // the operator pressed Ctrl-C
  unconvertible,  // a piped line held a character CP437 has not
};

class Console {
 public:
  // The process's standard input and output.
  Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  ~Console();

  void write(std::string_view cp437);
  void writeLine(std::string_view cp437 = {});

  // Reads one line, echoing it.  Characters past `maxLength` are dropped
  // (at a terminal they are not shown either).  At the end of the input a
  // line typed so far still counts as a line; with nothing typed the result
  // is endOfInput.  The line break is echoed when the line ends, and also
  // when the input ends or is interrupted, so later output starts afresh.
  ConsoleInput readLine(Text& line, std::size_t maxLength);

  // The UTF-8 bytes of the character that made the last read unconvertible.
  const std::string& unconvertibleText() const { return unconvertible_; }

  // Reads one character key without echo.  Line ends are keys too (CR);
  // from a pipe, the line end right after a key is taken with it, so that
  // answers may stand one per line.  At the end of the input or on Ctrl-C a
  // line break is written.
  ConsoleInput readKey(std::uint8_t& key);

 private:
  struct Key;
  ConsoleInput nextKey(Key& key);
  ConsoleInput nextTerminalKey(Key& key);
  ConsoleInput nextPipeKey(Key& key);
  // The character starting with `lead`: a CP437 character key, or
  // unconvertible (its bytes kept in unconvertible_).
  void decodeUtf8(std::uint8_t lead, Key& key);
  int nextByte(int waitMilliseconds);  // -1: no byte (end, or nothing in time)

  bool interactive_ = false;
  bool utf8_ = false;
  bool endOfInput_ = false;
  enum class Pending { nothing, afterCr, afterKey } pending_ = Pending::nothing;
  unsigned char buffer_[4096];
  std::size_t bufferFill_ = 0;
  std::size_t bufferPos_ = 0;
  std::string unconvertible_;
};

}  // namespace kav::platform
