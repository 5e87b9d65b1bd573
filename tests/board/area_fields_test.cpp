/*
 * Checks the rules for an area's single fields and the file positions a browse state keeps per
 * area, by calling them directly with no board on the disk.
 */
#include <gtest/gtest.h>

#include "board/area_fields.h"

namespace kav::board {
namespace {

// A refusal can be silent: READ.ME, the empty name and blanks alone give code 0 and no message,
// while a blank inside the name, + or ? gives code 10 and a message.
TEST(AreaFields, DirFileNames) {
  const struct {
    const char* name;
    bool ok;
    int code;
  } cases[] = {
      {"READ.ME", false, 0}, {"", false, 0},          {"   ", false, 0}, {"A B", false, 10}, {"A+B", false, 10},
      {"A?", false, 10},     {"  UPLOADS ", true, 0}, {"NEW", true, 0},  {"A[1]", true, 0},
  };
  for (const auto& c : cases) {
    NameVerdict v = checkDirFileName(c.name);
    EXPECT_EQ(v.accepted, c.ok) << c.name;
    EXPECT_EQ(v.errorCode, c.code) << c.name;
    EXPECT_EQ(v.message.empty(), c.code == 0) << c.name;
  }
}

// Each letter is one bit, A for bit 0 up to P for bit 15, so O is 1 << 14 = 0x4000. A blank is no
// bit at all, and two bits at once, as in 0x0003, have no letter.
TEST(AreaFields, DarLettersAndBits) {
  EXPECT_EQ(darLetter(0), ' ');
  EXPECT_EQ(darLetter(0x0001), 'A');
  EXPECT_EQ(darLetter(0x4000), 'O');
  EXPECT_EQ(darLetter(0x8000), 'P');
  EXPECT_FALSE(darLetter(0x0003).has_value());
  EXPECT_EQ(darFromLetter('O'), 0x4000);
  EXPECT_EQ(darFromLetter('p'), 0x8000);
  EXPECT_EQ(darFromLetter(' '), 0);
  EXPECT_FALSE(darFromLetter('Q').has_value());
  EXPECT_FALSE(darFromLetter('1').has_value());
}

}  // namespace
}  // namespace kav::board

#include "frame/area_state.h"

namespace kav::board {
namespace {

TEST(AreaState, PositionsBelongToAreaNumbersAndNeverOverflow) {
  frame::BrowseState s;
  EXPECT_EQ(s.currentArea, 0);
  EXPECT_TRUE(s.searchSpec.empty());
  s.filePos(data::AreaNumber::fromNumber(1)) = 7;
  s.filePos(data::AreaNumber::fromNumber(64)) = 9;
  EXPECT_EQ(s.filePos(data::AreaNumber::fromNumber(1)), 7);
  EXPECT_EQ(s.filePos(data::AreaNumber::fromNumber(64)), 9);
  s.filePos(data::AreaNumber::fromNumber(200)) = 123;  // a long list written by the board software
  EXPECT_EQ(s.filePos(data::AreaNumber::fromNumber(200)), 123);
  s.filePos(data::AreaNumber::fromNumber(256)) = 5;  // no such area number: not remembered
  EXPECT_EQ(s.filePos(data::AreaNumber::fromNumber(256)), 0);
  // The write to 256 must not show up under area 0 or disturb area 64, which still has its 9.
  EXPECT_EQ(s.filePos(data::AreaNumber::fromNumber(0)), 0);
  EXPECT_EQ(s.filePos(data::AreaNumber::fromNumber(64)), 9);
  EXPECT_EQ(frame::BrowseState{}.filePos(data::AreaNumber::fromNumber(1)), 0);
}

}  // namespace
}  // namespace kav::board
