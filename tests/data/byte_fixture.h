// Hand-made record bytes for the data tests: offsets are written out as
// numbers here on purpose, so that a wrong layout constant shows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kav::data {

// Puts `bytes` into `record` at `offset`.
inline void put(std::string& record, std::size_t offset, std::string_view bytes) {
  record.replace(offset, bytes.size(), bytes);
}

// A 141-byte DIRS.DAT record with the given texts (NUL-terminated, zeros after).
inline std::string areaBytes(std::string_view name, std::string_view fileName, std::string_view path) {
  std::string b(141, '\0');
  put(b, 0, name);
  put(b, 41, fileName);
  put(b, 50, path);
  return b;
}

}  // namespace kav::data
