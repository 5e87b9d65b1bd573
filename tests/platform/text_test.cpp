/*
 * Checks upper-casing in CP437, conversion between CP437 and UTF-8 with a flag for whether it was
 * exact, and the escaping of control characters, also inside a runtime error line.
 */
#include <gtest/gtest.h>

#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav {
namespace {

// 0x85, an a with a grave accent, has no capital in CP437 and falls back to plain A; the sharp s,
// 0xE1, stays as it is.
TEST(Text, UpCaseCoversAsciiAndNationalLetters) {
  EXPECT_EQ(platform::upCase("file.zip"), "FILE.ZIP");
  const struct {
    std::uint8_t in, out;
  } cases[] = {
      {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F}, {0x87, 0x80}, {0x91, 0x92},
      {0x94, 0x99}, {0xA4, 0xA5}, {0x85, 'A'},  {0xE1, 0xE1}, {'[', '['},   {0x9A, 0x9A},
  };
  for (auto c : cases) EXPECT_EQ(platform::upCase(c.in), c.out) << std::hex << int(c.in);
}

TEST(Text, Cp437RoundTripsThroughUtf8) {
  Text all;
  // The counter is an int because a char could never reach 256 and the loop would not end.
  for (int i = 0x20; i < 256; ++i) all += static_cast<char>(i);
  bool exact = false;
  EXPECT_EQ(platform::utf8ToCp437(platform::cp437ToUtf8(all), &exact), all);
  EXPECT_TRUE(exact);
  EXPECT_EQ(platform::cp437ToUtf8("\x84"
                                  "rger"),
            "\xC3\xA4rger");
  EXPECT_EQ(platform::cp437ToUnicode(0x04), U'\u2666');
  EXPECT_EQ(platform::cp437ToUnicode(0xCD), U'\u2550');
  EXPECT_EQ(platform::utf8ToCp437("\xE2\x82\xAC", &exact), "?");  // the euro sign has no CP437 form
  EXPECT_FALSE(exact);
}

TEST(Text, ControlCharactersAreShownAndEverythingElseKept) {
  // The row with a zero byte gives its length, since a view made from the bare literal would stop
  // at that byte and be empty.
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"X\x1b]0;PWNED\a\x1b[2J.ZIP", "X\\x1B]0;PWNED\\x07\\x1B[2J.ZIP"},
      {"a\nb\r", "a\\x0Ab\\x0D"},
      {std::string_view("\0\x7f", 2), "\\x00\\x7F"},
      {"tab\tkept", "tab\tkept"},
      {"C:\\FILES\\ f\x81r \xC3\xA4", "C:\\FILES\\ f\x81r \xC3\xA4"},  // CP437 and UTF-8 letters as they are
  };
  for (const auto& c : cases) EXPECT_EQ(platform::withControlsShown(c.in), c.out);
  // The line a strict failure ends the program with shows a hostile name so too.
  EXPECT_NE(platform::runtimeErrorLine({dos::fileNotFound, "open", "C:\\UP\\A\x1b[2J.ZIP", ""}).find("A\\x1B[2J.ZIP"),
            std::string::npos);
}

}  // namespace
}  // namespace kav
