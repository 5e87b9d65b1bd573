// The kav program from start to end.
//
// runKav() is the main driver, in this order: the board's CONFIG.DAT is read
// (without it the banner is printed and the run ends with status 1, before
// anything is drawn); the screen is opened; the cursor is remembered and the
// area level's state starts afresh; setupScreen() loads or creates KAV.CFG
// and draws the frame; DIRS.DAT is opened (without it the run goes through
// shutdown() and ends with status 1); the area browser runs until the
// operator leaves; shutdown() takes the windows off; status 0.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/screen_console.h"
#include "platform/text.h"

namespace kav::app {

// What kav prints when it is not started in a board's main directory.
// The banner holds E1h, the code page's beta sign.
Text bannerLine();
Text noticeLine();

// The screen the run draws on: the terminal for the program, a headless
// screen for tests.  No device: `error` says why (printed to standard
// error; the run ends with status 1).
struct ScreenOpening {
  std::unique_ptr<platform::ScreenDevice> device;
  std::string error;
};
using ScreenOpener = std::function<ScreenOpening()>;

// Runs the program; returns its exit status (0 after a normal end).  Strict
// file failures end the process on their own, with their DOS number.
int runKav(const ScreenOpener& openScreen);

}  // namespace kav::app
