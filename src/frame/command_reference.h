// The command reference: F1 wherever the program waits for a key through
// waitKeyWithClock (lists, entry screens, the memo editor) shows the keys of
// both levels in a window over whatever is on screen, until a key is pressed.
// The key that closes it is taken; waitKeyWithClock then gives 0.
//
// The window: columns 5 to 74, rows R/2 - 9 to R/2 + 11 (R screen rows),
// inside 1Fh, frame and title 70h, "[ Available Commands ]"; keys in 1Bh,
// labels in 13h; "[ Press a Key ]" centred on the bottom frame line in 70h.
// The keys and labels are those setupScreen() was given (frame/command_help.h):
// "Directory Level Commands" on window row 2 with its keys from row 4 (room
// for four lines), "File Level Commands" on row 9 with its keys from row 11
// (room for eight).
// The clock in the frame's top line keeps running while it waits.
#pragma once

#include "kit/screen.h"

namespace kav::frame {

kit::Rect commandReferenceRect(int rows);

void showCommandReference();

}  // namespace kav::frame
