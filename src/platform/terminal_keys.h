// Terminal input bytes to PC key codes.
//
//   TerminalKeyDecoder d;
//   d.feed("\x1b[A");          // bytes as they come from the terminal
//   d.next();                  // key::up
//   d.feed("\x1b");            // a lone Esc might start a sequence ...
//   d.next();                  // nothing yet: d.hasIncomplete() is true
//   d.flush();                 // ... until the short wait is over
//   d.next();                  // key::esc
//
// Understood: the cursor, editing and function keys of xterm, VT220, rxvt,
// the Linux console, screen and tmux (CSI and SS3 forms, with the xterm
// modifier parameter for Shift, Alt and Ctrl), Shift-Tab, control
// characters (CR is Enter, LF is Ctrl-Enter, DEL and BS are Backspace),
// UTF-8 characters (turned into CP437; characters without a CP437 form are
// dropped), and Alt as an Esc prefix (Esc a is Alt-A, 1E00h).  Mouse
// reports and unknown sequences are read whole and dropped.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace kav {

class TerminalKeyDecoder {
 public:
  // `utf8`: the terminal sends UTF-8; otherwise bytes above 7Fh are taken
  // as CP437 characters.
  explicit TerminalKeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  void feed(std::string_view bytes);
  std::optional<KeyCode> next();
  bool hasIncomplete() const { return !pending_.empty(); }
  // No more bytes came in time: what is pending is read as it stands.
  void flush();

 private:
  void decode(bool final);

  bool utf8_;
  std::string pending_;
  std::deque<KeyCode> keys_;
};

}  // namespace kav
