// The date and the clock in the frame's top line, kept running while the
// program waits for a key.
//
//   setKeyWaitHook(waitKeyWithClock);  // setupScreen() does this
//   KeyCode k = waitKeyWithClock();    // 0 after F1 showed the command reference
//
// While no key is waiting the program sleeps -- until a key arrives or the
// clock's next second begins -- and writes the date (by datePicture(), left
// out when the picture is empty) at row 1, column 3 and the time (hh:mm:ss)
// at row 1, column 71, both in 1Eh.
#pragma once

#include "platform/keys.h"

namespace kav::frame {

// Writes the current date and time into the frame's top line.
void drawClock();

// Returns as soon as a key is waiting; until then keeps the clock running.
void waitShowingClock();

// The kit's key-wait hook: waits with the clock running and reads the key.
// F1 shows the command reference and gives key::none (0) instead.
platform::KeyCode waitKeyWithClock();

// Forgets when the clock's seconds begin (a new run, tests).
void resetClockTicker();

}  // namespace kav::frame
