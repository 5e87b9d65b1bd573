/*
 * Translates a PC key code into terminal input: a nonzero low byte is sent as a character,
 * otherwise the whole code is looked up in a table.
 */
#include "launch/child_keys.h"

#include "platform/text.h"

namespace kav::launch {
namespace {

struct KeySequence {
  std::uint16_t key;
  const char* bytes;
};

constexpr KeySequence kExtendedKeys[] = {
    {0x4800, "\x1b[A"}, {0x5000, "\x1b[B"},  {0x4D00, "\x1b[C"},  {0x4B00, "\x1b[D"},  {0x4700, "\x1b[H"},
    {0x4F00, "\x1b[F"}, {0x5200, "\x1b[2~"}, {0x5300, "\x1b[3~"}, {0x4900, "\x1b[5~"}, {0x5100, "\x1b[6~"},
};

}  // namespace

std::string childInputForKey(std::uint16_t key) {
  // 0x1E61 has low byte 0x61 and gives "a"; 0x4800 has none and reaches the table.
  auto character = static_cast<std::uint8_t>(key & 0xFF);
  if (character != 0) return platform::cp437ToUtf8(std::string(1, static_cast<char>(character)));
  for (const auto& entry : kExtendedKeys)
    if (entry.key == key) return entry.bytes;
  return {};
}

}  // namespace kav::launch
