// The data layer's program-wide state at once: the shared description
// state.
#pragma once

namespace kav::data {

// Closes what is open and forgets everything (for tests).
void resetDataState();

}  // namespace kav::data
