// Esc as the way to stop long work (a search through every area, a batch of
// moves, the sort of every area) between two of its steps.
//
//   EscapeWatch esc;
//   for (...each step...) {
//     if (esc.pressed()) break;      // looks at the keyboard, never waits
//     ...
//   }
//   // the watch goes: keys other than Esc typed meanwhile are queued again
//
// Keys typed ahead while the work runs are not lost: whatever is not Esc is
// kept and put back into the type-ahead queue, in the order typed, when the
// watch ends, so the screen after the work reads them as if the work had
// never looked.  They are the operator's own keys, given back: no hand-off
// (frame/key_hand_offs.h) and no key the program makes up.
#pragma once

#include <vector>

#include "platform/keys.h"

namespace kav::frame {

class EscapeWatch {
 public:
  EscapeWatch() = default;
  ~EscapeWatch();
  EscapeWatch(const EscapeWatch&) = delete;
  EscapeWatch& operator=(const EscapeWatch&) = delete;

  // True once Esc has been typed since the watch began.
  bool pressed();

  // Puts the keys kept so far back into the type-ahead queue now, for a
  // question asked in the middle of the work: they answer it as typed.
  void giveBackKeys();

 private:
  std::vector<platform::KeyCode> kept_;
  bool pressed_ = false;
};

}  // namespace kav::frame
