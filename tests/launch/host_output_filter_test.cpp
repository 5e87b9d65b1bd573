// Host program output made fit for the PC screen.
#include "launch/host_output_filter.h"

#include <gtest/gtest.h>

namespace kav::launch {
namespace {

// The input is the host's UTF-8 bytes, the expected text CP437. Both are built from plain
// literals, so a zero byte would end them early.
struct Case {
  const char* what;
  std::string bytes;
  Text expected;
};

// Some literals are split because a hex escape takes in every hex digit after it: "\x07after"
// would read "\x07af" as one escape. The 8-bit controls are written in UTF-8, so C2 9B is the
// one-character CSI. A character that cannot be converted gives one "?" however many bytes it has,
// as the four-byte one does.
const Case kCases[] = {
    {"plain text and the PC's controls pass", "ab\r\n\t\a\bc", "ab\r\n\t\a\bc"},
    {"colour CSI dropped", "\x1b[1;31mred\x1b[0m", "red"},
    {"screen and cursor CSIs dropped", "\x1b[2J\x1b[H\x1b[?25l\x1b[10;5Hx", "x"},
    {"OSC ended by BEL dropped",
     "\x1b]0;window title\x07"
     "after",
     "after"},
    {"OSC ended by ESC backslash dropped", "\x1b]2;t\x1b\\after", "after"},
    {"device control string dropped", "\x1bPq#0;2;0\x1b\\x", "x"},
    {"two-character ESC sequences dropped",
     "\x1b=keypad\x1b>\x1b"
     "7",
     "keypad"},
    {"ESC with intermediates dropped", "\x1b(Bx\x1b#8y", "xy"},
    {"8-bit CSI and OSC dropped",
     "\xc2\x9b"
     "31mX\xc2\x9d"
     "t\x07Y",
     "XY"},
    {"other 8-bit controls dropped",
     "a\xc2\x85"
     "b",
     "ab"},
    {"CAN ends a sequence", "\x1b[12\x18ok", "ok"},
    {"ESC inside a sequence starts a new one", "\x1b[1\x1b[2mz", "z"},
    {"a control inside CSI still acts", "\x1b[1\r2mz", "\rz"},
    {"UTF-8 converted to CP437", "\xc3\xa9 \xc3\xbc \xe2\x94\x80 \xe2\x95\x94 \xe2\x96\x91",
     "\x82 \x81 \xc4 \xc9 \xb0"},
    {"characters without a CP437 form become ?", "\xe2\x82\xac\xf0\x9f\x98\x80", "??"},
    {"invalid bytes become ?", "\xff\x80", "??"},
    {"a cut-short character becomes ? and the next byte stays",
     "\xc3"
     "A",
     "?A"},
    {"overlong and surrogate forms become ?", "\xe0\x80\xaf\xed\xa0\x80", "??"},
};

TEST(HostOutputFilter, DropsEscapeSequencesAndConvertsUtf8) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Text whole;
    HostOutputFilter oneRead;
    oneRead.feed(c.bytes, whole);
    oneRead.finish(whole);
    EXPECT_EQ(whole, c.expected);

    // The same bytes arriving one read at a time.
    Text pieces;
    // A fresh filter, so nothing carries over from the first run. feed appends to its output,
    // which lets the pieces add up.
    HostOutputFilter manyReads;
    // The view covers only the loop's own b, so between calls the filter must itself remember an
    // unfinished sequence or character.
    for (char b : c.bytes) manyReads.feed(std::string_view(&b, 1), pieces);
    manyReads.finish(pieces);
    EXPECT_EQ(pieces, c.expected);
  }
}

TEST(HostOutputFilter, AnUnfinishedCharacterAtTheEndBecomesQuestionMark) {
  HostOutputFilter filter;
  Text out;
  // E2 94 are two bytes of a three-byte character. They are held back until finish, which turns
  // both into a single "?".
  filter.feed("ok\xe2\x94", out);
  EXPECT_EQ(out, "ok");
  filter.finish(out);
  EXPECT_EQ(out, "ok?");
}

}  // namespace
}  // namespace kav::launch
