// Keys typed while a windowed program runs, as the bytes it reads.
#include "launch/child_keys.h"

#include <gtest/gtest.h>

namespace kav::launch {
namespace {

TEST(ChildKeys, KeysBecomeTerminalInput) {
  struct Case {
    std::uint16_t key;
    std::string bytes;
  };
  const Case cases[] = {
      {0x1E61, "a"},      {0x1C0D, "\r"},     {0x1C0A, "\n"},       {0x0E08, "\x08"},   {0x2E03, "\x03"},
      {0x011B, "\x1b"},   {0x0F09, "\t"},     {0x0082, "\xc3\xa9"}, {0x4800, "\x1b[A"}, {0x5000, "\x1b[B"},
      {0x4D00, "\x1b[C"}, {0x4B00, "\x1b[D"}, {0x5300, "\x1b[3~"},  {0x3B00, ""},       {0x1F00, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(childInputForKey(c.key), c.bytes) << std::hex << c.key;
}

}  // namespace
}  // namespace kav::launch
