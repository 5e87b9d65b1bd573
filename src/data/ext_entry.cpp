/*
 * Converts the 15-byte entry header between its stored bytes and ExtEntry, and reduces a name
 * field to the key by which entries and list records are matched.
 */
#include "data/ext_entry.h"

#include <algorithm>

namespace kav::data {

ExtEntry decodeExtEntry(ConstExtHeaderBytes bytes) {
  ExtEntry entry;
  getField(bytes.data(), ext_layout::nameOffset, entry.name);
  entry.length = getU16(bytes.data() + ext_layout::lengthOffset);
  return entry;
}

void encodeExtEntry(const ExtEntry& entry, ExtHeaderBytes bytes) {
  putField(bytes.data(), ext_layout::nameOffset, entry.name);
  putU16(bytes.data() + ext_layout::lengthOffset, entry.length);
}

Text nameKey(std::string_view field) {
  // Without a NUL, find gives npos, and min turns that into the whole field.
  field = field.substr(0, std::min(field.find('\0'), field.size()));
  Text key;
  key.reserve(field.size());
  for (char ch : field) {
    if (ch != ' ') key += static_cast<char>(platform::upCase(static_cast<std::uint8_t>(ch)));
  }
  return key;
}

}  // namespace kav::data
