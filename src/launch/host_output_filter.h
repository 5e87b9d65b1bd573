// A host program's terminal output made fit for the PC screen: UTF-8 is
// converted to CP437 (characters without a CP437 form become '?'), and
// terminal escape sequences -- CSI, OSC, the other ESC sequences and the
// device-control strings, in their 7-bit and 8-bit forms -- are dropped.
// Control characters the PC screen acts on pass through unchanged.  The
// filter keeps its state between pieces, so a sequence split across two reads
// is handled like one read.
#pragma once

#include <string>
#include <string_view>

#include "platform/text.h"

namespace kav::launch {

class HostOutputFilter {
 public:
  // Appends the CP437 text for `bytes` to `out`.
  void feed(std::string_view bytes, Text& out);
  // The output has ended: an unfinished character becomes '?'.
  void finish(Text& out);

 private:
  enum class State { text, escape, escapeIntermediate, csi, commandString, controlString, stringEscape };

  void decoded(char32_t cp, Text& out);
  void inText(char32_t cp, Text& out);
  bool startsSequence(char32_t cp);

  State state_ = State::text;
  // The UTF-8 character being assembled.
  char32_t pending_ = 0;
  int pendingBytesLeft_ = 0;
  char32_t pendingMinimum_ = 0;
};

}  // namespace kav::launch
