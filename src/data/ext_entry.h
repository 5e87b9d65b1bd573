// ExtEntry: one entry of an area's extended description file (its .EXT
// file), and the key that ties an entry to a list record.
//
// The .EXT file has no header and no trailer: entries follow one another,
// in no particular order.  An entry (little-endian):
//    0  13 name    a copy of the list record's fileName field as it stood
//                  (normally 'README  .TXT'); text up to the first NUL
//   13   2 length  count L of text bytes that follow
//   15   L text    lines separated by CR LF; no end mark
// ExtEntry holds the 15-byte header; the text, which may be up to 65535
// bytes long, is streamed through the file and never held here.
//
// The key of a name field (of an entry or of a list record): its text up to
// the first NUL, every blank removed wherever it stands, upper-cased with
// the program-wide mapping (national letters included).  'FILE    .ZIP',
// 'file.zip' and 'FI LE.ZIP' all have the key 'FILE.ZIP'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "data/record_bytes.h"

namespace kav::data {

namespace ext_layout {
inline constexpr std::size_t nameOffset = 0, nameSize = 13;
inline constexpr std::size_t lengthOffset = 13, lengthSize = 2;
inline constexpr std::size_t headerSize = 15;  // the text starts here
static_assert(nameOffset + nameSize == lengthOffset);
static_assert(lengthOffset + lengthSize == headerSize);
}  // namespace ext_layout

inline constexpr std::size_t kExtHeaderSize = ext_layout::headerSize;
// The longest text an entry can carry (its length is 16 bits).
inline constexpr std::size_t kMaxExtTextLength = 0xFFFF;
// Every rewrite of a .EXT file goes through this file in the data directory.
inline constexpr const char* kExtTempName = "LIAHDMFO.JKS";

struct ExtEntry {
  TextField<ext_layout::nameSize> name{};
  std::uint16_t length = 0;

  bool operator==(const ExtEntry&) const = default;
};

using ExtHeaderBytes = std::span<char, kExtHeaderSize>;
using ConstExtHeaderBytes = std::span<const char, kExtHeaderSize>;

ExtEntry decodeExtEntry(ConstExtHeaderBytes bytes);
void encodeExtEntry(const ExtEntry& entry, ExtHeaderBytes bytes);

// The key of a name field's bytes (see above); `field` may hold a NUL and
// stray bytes after it.
Text nameKey(std::string_view field);

template <std::size_t N>
Text nameKey(const TextField<N>& field) {
  return nameKey(std::string_view(field.data(), N));
}

}  // namespace kav::data
