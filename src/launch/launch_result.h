// The result of a launch, shared by every caller.
#pragma once

#include <cstdint>

namespace kav::launch {

struct LaunchResult {
  // 0: the program ran; otherwise the DOS error that kept it from starting
  // (2 not found, 3 path not found, 5 not executable, 8 out of memory,
  // 11 bad format).
  std::uint16_t status = 0;
  // How the program ended: its return code in the low byte and the
  // termination type in the high byte (0 normal end, 1 ended by a signal,
  // the signal's number then in the low byte); 0 when nothing ran.
  std::uint16_t exitCode = 0;
};

inline constexpr std::uint16_t kEndedNormally = 0;
inline constexpr std::uint16_t kEndedBySignal = 1;

}  // namespace kav::launch
