// The kav program from start to end.
//
// runKav() is the main driver: it reads the board's CONFIG.DAT (printing the
// banner and ending with status 1 when there is none), opens DIRS.DAT
// (status 1 when it is missing), counts the areas, shuts down and returns
// the exit status.  The screen, the area browser and the shutdown of the
// frame join this sequence where its comments say.
#pragma once

#include "platform/text.h"

namespace kav::app {

// What kav prints when it is not started in a board's main directory.
// The banner holds E1h, the code page's beta sign.
Text bannerLine();
Text noticeLine();

// Runs the program; returns its exit status (0 after a normal end).  Strict
// file failures end the process on their own, with their DOS number.
int runKav();

}  // namespace kav::app
