/*
 * Checks the text helpers that cut a string to a number of characters from either end and strip
 * one character from it by mode.
 */
#include <gtest/gtest.h>

#include "data/text_cut.h"

namespace kav::data {
namespace {

// A count beyond the text's length returns it whole, without padding; blanks count as characters,
// so eight of "PKUNZIP -v" include one.
TEST(TextCut, LeftAndRightCut) {
  EXPECT_EQ(leftCut(3, "ZIP"), "ZIP");
  EXPECT_EQ(leftCut(5, "ZIP"), "ZIP");
  EXPECT_EQ(leftCut(2, "ZIP"), "ZI");
  EXPECT_EQ(leftCut(0, "ZIP"), "");
  EXPECT_EQ(leftCut(8, "PKUNZIP -v %1"), "PKUNZIP ");
  EXPECT_EQ(rightCut(3, "FILE.ARJ"), "ARJ");
  EXPECT_EQ(rightCut(9, "FILE.ARJ"), "FILE.ARJ");
  EXPECT_EQ(rightCut(0, "FILE.ARJ"), "");
}

// The mode letter works in either case; an unknown mode leaves the text unchanged.
TEST(TextCut, StripCharByMode) {
  const struct {
    char mode;
    char ch;
    const char* in;
    const char* out;
  } cases[] = {
      {'A', ' ', " A B ", "AB"},      {'a', ' ', "FILE    .ZIP", "FILE.ZIP"},
      {'L', ' ', "  A B ", "A B "},   {'l', ' ', "  A B ", "A B "},
      {'R', ' ', "  A B  ", "  A B"}, {'r', ' ', "  A B  ", "  A B"},
      {'B', ' ', "  A B  ", "A B"},   {'B', ' ', "    ", ""},
      {'b', ' ', "  A B  ", "A B"},   {'A', ' ', "", ""},
      {'X', ' ', " A ", " A "},       {' ', ' ', " A ", " A "},
      {'L', '0', "0070", "70"},       {'A', 'x', "aXxa", "aXa"},  // the character itself is compared exactly
  };
  for (const auto& k : cases) EXPECT_EQ(stripChar(k.mode, k.ch, k.in), k.out) << k.mode << " '" << k.in << "'";
}

}  // namespace
}  // namespace kav::data
