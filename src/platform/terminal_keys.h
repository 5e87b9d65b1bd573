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
// reports, in the xterm's SGR form (ESC [ < b ; x ; y M/m) and its older
// X10 form (ESC [ M b x y), come out as key::mouse with the report; unknown
// sequences are read whole and dropped.
//
//   d.feed("\x1b[<0;20;5M");    // next(): key::mouse, mouse: button 0
//                               // pressed at row 5, column 20
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace kav::platform {

// What a terminal says its mouse did.
struct MouseReport {
  // 0 left, 1 middle, 2 right, 3 a release in the X10 form (which does not
  // say which button); 64 wheel up, 65 wheel down.
  int button = 0;
  bool pressed = true;  // false: released
  bool motion = false;  // moved with a button held
  int row = 0;          // 1-based
  int col = 0;
  bool operator==(const MouseReport&) const = default;
};

struct TerminalInput {
  KeyCode key = 0;         // key::mouse for a mouse report
  MouseReport mouse = {};  // for key::mouse
  bool operator==(const TerminalInput&) const = default;
};

class TerminalKeyDecoder {
 public:
  // `utf8`: the terminal sends UTF-8; otherwise bytes above 7Fh are taken
  // as CP437 characters.
  explicit TerminalKeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  void feed(std::string_view bytes);
  std::optional<TerminalInput> next();
  bool hasIncomplete() const { return !pending_.empty(); }
  // No more bytes came in time: what is pending is read as it stands.
  void flush();

 private:
  void decode(bool final);

  bool utf8_;
  std::string pending_;
  std::deque<TerminalInput> inputs_;
};

}  // namespace kav::platform
