// Bytes of the board's fixed-size records: little-endian numbers and text
// fields of a fixed width.
//
// A text field holds the text followed by a NUL; a reader takes the bytes
// before the first NUL, or the whole field when it holds none.  The bytes
// after the NUL mean nothing, but they are kept: a record read and written
// back unchanged is the same bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/text.h"

namespace kav::data {

template <std::size_t N>
using TextField = std::array<char, N>;

// The text of a field: up to its first NUL, never beyond its end.
template <std::size_t N>
Text fieldText(const TextField<N>& field) {
  const char* end = std::find(field.begin(), field.end(), '\0');
  return Text(field.begin(), end);
}

// Stores `text` (cut to N - 1 characters) and its NUL; the bytes after the
// NUL keep what the field held.
template <std::size_t N>
void setFieldText(TextField<N>& field, std::string_view text) {
  std::size_t n = std::min(text.size(), N - 1);
  std::memcpy(field.data(), text.data(), n);
  field[n] = '\0';
}

inline std::uint16_t getU16(const char* p) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(p[0]) | (static_cast<std::uint8_t>(p[1]) << 8));
}

inline std::uint32_t getU32(const char* p) { return std::uint32_t(getU16(p)) | (std::uint32_t(getU16(p + 2)) << 16); }

inline void putU16(char* p, std::uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}

inline void putU32(char* p, std::uint32_t v) {
  putU16(p, static_cast<std::uint16_t>(v & 0xFFFF));
  putU16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

template <std::size_t N>
void getField(const char* record, std::size_t offset, TextField<N>& field) {
  std::memcpy(field.data(), record + offset, N);
}

template <std::size_t N>
void putField(char* record, std::size_t offset, const TextField<N>& field) {
  std::memcpy(record + offset, field.data(), N);
}

}  // namespace kav::data
