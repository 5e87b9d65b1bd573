// The data layer's program-wide state at once: bbsConfig, the open area
// list, the current file list, the shared description state and the
// shutdown routine.
#pragma once

namespace kav::data {

// Closes what is open and forgets everything (for tests).
void resetDataState();

}  // namespace kav::data
