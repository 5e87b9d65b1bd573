/*
 * Checks how terminal bytes become PC key codes and mouse reports, and how PC colour attributes
 * become terminal colours. Bytes enter a TerminalKeyDecoder through feed(), and next() hands out
 * one input at a time, or nothing while a sequence is unfinished. flush() says that no more bytes
 * are coming, which settles what is still pending. The decoder keeps its state between calls, so
 * tests that need a clean start build their own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/terminal_colors.h"
#include "platform/terminal_keys.h"

namespace kav {
namespace {

// Flushes before draining, so that a trailing ESC comes out as the Esc key instead of staying
// pending. Only the key codes are kept: a mouse report shows up as key::mouse without its button
// or place.
std::vector<platform::KeyCode> decodeAll(std::string_view bytes, bool utf8 = true) {
  platform::TerminalKeyDecoder d(utf8);
  d.feed(bytes);
  d.flush();
  std::vector<platform::KeyCode> keys;
  while (auto in = d.next()) keys.push_back(in->key);
  return keys;
}

std::optional<platform::KeyCode> nextKey(platform::TerminalKeyDecoder& d) {
  auto in = d.next();
  return in ? std::optional<platform::KeyCode>(in->key) : std::nullopt;
}

// GoogleTest finds PrintTo through the argument's type and prints the row's name in place of its
// raw escape bytes.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<platform::KeyCode> keys;
  friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class KeyDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTest, BytesBecomePcKeyCodes) { EXPECT_EQ(decodeAll(GetParam().bytes), GetParam().keys); }

// Some literals are split because a hex escape takes in every hex digit after it: "\x1bB" would be
// one oversized escape, not ESC and B. The second number of a sequence is one plus the modifier
// bits, Shift 1, Alt 2 and Ctrl 4, so "1;5D" is Ctrl-Left, "1;3A" is Alt-Up (0x9800) and "1;2P" is
// Shift-F1 (0x5400). The row names become test names, so they must be unique and free of
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyDecoderTest,
    ::testing::Values(DecodeCase{"arrowsCsi",
                                 "\x1b[A\x1b[B\x1b[C\x1b[D",
                                 {platform::key::up, platform::key::down, platform::key::right, platform::key::left}},
                      DecodeCase{"arrowsSs3", "\x1bOA\x1bOD", {platform::key::up, platform::key::left}},
                      DecodeCase{"homeEndForms",
                                 "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
                                 {platform::key::home, platform::key::end, platform::key::home, platform::key::end,
                                  platform::key::home, platform::key::end, platform::key::home, platform::key::end}},
                      DecodeCase{"editingKeys",
                                 "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
                                 {platform::key::ins, platform::key::del, platform::key::pgUp, platform::key::pgDn}},
                      DecodeCase{"functionKeys",
                                 "\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[24~\x1b[11~",
                                 {platform::key::f1, platform::key::f4, platform::key::f5, platform::key::f10,
                                  platform::key::f12, platform::key::f1}},
                      DecodeCase{"linuxConsoleF1", "\x1b[[A\x1b[[E", {platform::key::f1, platform::key::f5}},
                      DecodeCase{"modifiers",
                                 "\x1b[1;5D\x1b[1;5C\x1b[1;3A\x1b[5;5~\x1b[1;2P\x1b[1;5H",
                                 {platform::key::ctrlLeft, platform::key::ctrlRight, 0x9800, platform::key::ctrlPgUp,
                                  0x5400, platform::key::ctrlHome}},
                      DecodeCase{"shiftTab", "\x1b[Z", {platform::key::shiftTab}},
                      DecodeCase{
                          "controlBytes",
                          "\r\n\t\x7f\x08\x11\x01",
                          {platform::key::enter, platform::key::ctrlEnter, platform::key::tab, platform::key::backspace,
                           platform::key::backspace, platform::ctrlKey('Q'), platform::ctrlKey('A')}},
                      DecodeCase{"printable",
                                 "aA[ 1",
                                 {platform::keyFor('a'), platform::keyFor('A'), platform::keyFor('['),
                                  platform::key::space, platform::keyFor('1')}},
                      DecodeCase{"altByEscPrefix",
                                 "\x1bs\x1b"
                                 "B\x1b"
                                 "1\x1b\r",
                                 {platform::altKey('S'), platform::altKey('B'), platform::altKey('1'), 0x1C00}},
                      DecodeCase{"altWithASequence", "\x1b\x1b[A", {0x9800}},
                      DecodeCase{"loneEsc", "\x1b", {platform::key::esc}},
                      DecodeCase{"escEsc", "\x1b\x1b", {platform::key::esc, platform::key::esc}},
                      DecodeCase{"utf8ToCp437", "\xc3\xa9\xc3\x84\xe2\x96\x91", {0x0082, 0x008E, 0x00B0}},
                      DecodeCase{"noCp437FormIsDropped",
                                 "\xe2\x82\xac"
                                 "a",
                                 {platform::keyFor('a')}},
                      DecodeCase{"unknownDropped", "\x1b[?1;2c\x1b[>1;2c\x1b[<5qx\x1b[99~", {platform::keyFor('x')}},
                      // Numbers beyond every key never read as one, by wrapping round or
                      // by overflowing: 4294967299 is 3 (Del) modulo 2^32.
                      DecodeCase{"hugeNumbersDropped",
                                 "\x1b[4294967299~\x1b[99999999999~a\x1b[3;4294967301~\x1b[1;99999999999999999999A"
                                 "\x1b[<99999999999;99999999999;99999999999Mb",
                                 {platform::keyFor('a'), platform::key::mouse, platform::keyFor('b')}},
                      DecodeCase{"mouseBetweenKeys",
                                 "a\x1b[<0;3;4Mb\x1b[M abx",
                                 {platform::keyFor('a'), platform::key::mouse, platform::keyFor('b'),
                                  platform::key::mouse, platform::keyFor('x')}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecoder, ASequenceSplitAcrossReadsWaitsForTheRest) {
  platform::TerminalKeyDecoder d;
  d.feed("\x1b");
  // A lone ESC may be the Esc key or the start of a sequence. Without flush() the decoder cannot
  // tell, so it holds the byte back and reports it through hasIncomplete().
  EXPECT_FALSE(d.next());
  EXPECT_TRUE(d.hasIncomplete());
  d.feed("[");
  EXPECT_FALSE(d.next());
  d.feed("B");
  EXPECT_EQ(nextKey(d), platform::key::down);
  d.feed("\xc3");
  EXPECT_FALSE(d.next());
  d.feed("\xa9");
  EXPECT_EQ(nextKey(d), 0x0082);
  // The cut falls inside a number: "1" and "0" must join to column 10, not end as column 1. The
  // report gives the column before the row, the reverse of the fields in MouseReport.
  d.feed("\x1b[<64;1");
  EXPECT_FALSE(d.next());
  d.feed("0;7M");
  EXPECT_EQ(d.next(), (platform::TerminalInput{platform::key::mouse, {.button = 64, .row = 7, .col = 10}}));
  EXPECT_FALSE(d.hasIncomplete());
}

struct MouseCase {
  const char* bytes;
  platform::MouseReport want;
};

// In the "<" form the final M means pressed and m released. The older form has three bytes, each
// 32 too high: in " 4%" they are 32, 52 and 37, giving button 0, column 20 and row 5. There a
// release is button 3, since the form has no other way to show it. The Ctrl bit (16) and the
// motion bit (32) are taken out of the button number, so 16 and 32 both leave button 0.
TEST(KeyDecoder, MouseReportsInBothFormsTellButtonPlaceAndWhetherPressed) {
  const MouseCase cases[] = {
      {"\x1b[<0;20;5M", {.button = 0, .pressed = true, .row = 5, .col = 20}},
      {"\x1b[<0;20;5m", {.button = 0, .pressed = false, .row = 5, .col = 20}},
      {"\x1b[<2;1;1M", {.button = 2, .row = 1, .col = 1}},
      {"\x1b[<64;30;6M", {.button = 64, .row = 6, .col = 30}},  // wheel up
      {"\x1b[<65;30;6M", {.button = 65, .row = 6, .col = 30}},  // wheel down
      {"\x1b[<16;3;4M", {.button = 0, .row = 4, .col = 3}},     // with Ctrl
      {"\x1b[<32;3;4M", {.button = 0, .motion = true, .row = 4, .col = 3}},
      {"\x1b[<0;120;50M", {.button = 0, .row = 50, .col = 120}},
      {"\x1b[M 4%", {.button = 0, .row = 5, .col = 20}},  // X10: each byte + 32
      {"\x1b[M#4%", {.button = 3, .pressed = false, .row = 5, .col = 20}},
      {"\x1b[M`>&", {.button = 64, .row = 6, .col = 30}},
  };
  for (const MouseCase& c : cases) {
    platform::TerminalKeyDecoder d;
    d.feed(c.bytes);
    d.flush();
    auto in = d.next();
    // An assertion, because the lines below dereference the result. The message starts after the
    // ESC, so that a failure prints the sequence as text and does not send it to the terminal.
    ASSERT_TRUE(in) << c.bytes + 1;
    EXPECT_EQ(in->key, platform::key::mouse) << c.bytes + 1;
    EXPECT_EQ(in->mouse, c.want) << c.bytes + 1;
    // No byte of the report may be left over and come out as a key of its own.
    EXPECT_FALSE(d.next()) << c.bytes + 1;
  }
}

TEST(KeyDecoder, WithoutUtf8HighBytesAreCp437) {
  EXPECT_EQ(decodeAll("\x82", false), std::vector<platform::KeyCode>{0x0082});
}

struct ColorCase {
  std::uint8_t attr;
  int colors;
  platform::TerminalColor want;
};

// The attribute's low four bits are the text colour, the high four the background. PC and terminal
// numbering swap the red and blue bits: in 0x6E, text 14 becomes 11 and background 6 becomes 3.
// With eight colours a bright text colour becomes its dark one plus bold, so 0x9B gives 6 and
// bold, while a bright background turns black. Black text of 0xF0 would vanish on that black, so
// the text takes the white instead.
TEST(TerminalColors, PcColoursMapToTheTerminalsWithBrightBackgrounds) {
  const ColorCase cases[] = {
      {0x1F, 16, {15, 4, false, false}},   // white on blue
      {0x9F, 16, {15, 12, false, false}},  // white on light blue: a bright background, not blinking
      {0x3F, 256, {15, 6, false, false}},  // cyan background
      {0x70, 16, {0, 7, false, false}},
      {0x08, 16, {8, 0, false, false}},   // the shadow
      {0x6E, 16, {11, 3, false, false}},  // yellow on brown
      {0x9F, 8, {7, 0, true, false}},     // eight colours: bright foreground bold, bright background black
      {0x9B, 8, {6, 0, true, false}},
      {0x1F, 8, {7, 4, true, false}},   // ... so the blue windows stay apart from the light blue ones
      {0x3F, 8, {7, 6, true, false}},   // the highlight bar
      {0xF0, 8, {7, 0, false, false}},  // black on white: the white stays, as the text
      {0x08, 8, {0, 0, true, false}},
      {0x70, 0, {7, 0, false, true}},  // no colours: light backgrounds reversed
      {0x1F, 0, {7, 0, true, false}},
  };
  for (const ColorCase& c : cases)
    EXPECT_EQ(platform::terminalColorFor(c.attr, c.colors), c.want) << std::hex << int(c.attr) << " " << c.colors;
}

}  // namespace
}  // namespace kav
