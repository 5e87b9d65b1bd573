// Hand-made KAV.CFG records for tests: bytes placed at literal offsets, so
// that a fault in the program's own layout cannot hide in the expectation.
#pragma once

#include <cstdint>
#include <cstring>

#include "settings/settings.h"

namespace kav::test {

// Length byte and characters of a text at a literal offset; the bytes after
// the text are left as they are.
inline void putLengthPrefixed(settings::SettingsRecord& record, std::size_t offset, const Text& text) {
  record[offset] = static_cast<std::uint8_t>(text.size());
  std::memcpy(record.data() + offset + 1, text.data(), text.size());
}

inline Text bytesAt(const settings::SettingsRecord& record, std::size_t offset, std::size_t count) {
  return Text(record.begin() + static_cast<std::ptrdiff_t>(offset),
              record.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// The record of a fresh installation, written out from the layout table.
inline settings::SettingsRecord handMadeDefaults() {
  settings::SettingsRecord r;
  r.fill(' ');
  // Every text empty: length 0, its characters left blank.
  for (std::size_t i = 0; i < 10; ++i) r[i * 4] = 0;
  for (std::size_t offset = 40; offset <= 4120; offset += 80) r[offset] = 0;
  const struct {
    std::size_t offset;
    const char* text;
  } texts[] = {
      {0, "ZIP"},
      {4, "LZH"},
      {8, "ARJ"},
      {40, "C:\\UTIL\\PKZIP.EXE"},
      {120, "C:\\UTIL\\LHA.EXE"},
      {200, "C:\\UTIL\\ARJ.EXE"},
      {840, "C:\\UTIL\\PKUNZIP.EXE"},
      {920, "C:\\UTIL\\LHA.EXE"},
      {1000, "C:\\UTIL\\ARJ.EXE"},
      {1640, "%1 -T %3"},
      {1720, "%1 T %3"},
      {1800, "%1 T %3"},
      {2440, "%1 -Ve %3"},
      {2520, "%1 L %3"},
      {2600, "%1 L %3"},
      {3240, "%1 -Z %3"},
      {4120, "C:\\UTIL\\SCAN.EXE"},
  };
  for (const auto& t : texts) putLengthPrefixed(r, t.offset, t.text);
  r[4200] = 0;
  r[4201] = 0;
  r[4202] = 5;
  r[4203] = 0;
  std::memset(r.data() + 4204, 0, 8192 - 4204);
  return r;
}

// Bytes that no real file holds, so that anything the program makes up or
// moves shows.
inline settings::SettingsRecord noiseRecord(std::uint32_t seed = 12345) {
  settings::SettingsRecord r;
  for (auto& b : r) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(seed >> 16);
  }
  return r;
}

}  // namespace kav::test
