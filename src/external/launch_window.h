// Where on the screen a windowed program's console output is drawn.
#pragma once

#include <cstdint>

namespace kav::external {

// The rectangle a windowed program's console output is drawn in: 1-based
// screen columns and rows, inclusive, and the attribute of its text.
struct LaunchWindow {
  std::uint8_t left = 1;
  std::uint8_t top = 1;
  std::uint8_t right = 80;
  std::uint8_t bottom = 25;
  std::uint8_t attribute = 0x07;
};

}  // namespace kav::external
