/*
 * Runs parseInteger over a table of texts and compares each result with the expected 32-bit value
 * or, for text it refuses, with nullopt.
 */
#include <gtest/gtest.h>

#include <climits>

#include "kavcfg/integer_text.h"

namespace kav::kavcfg {
namespace {

// Decimal text must fit the signed range, while $ digits may fill all 32 bits, so $ffffffff gives
// -1 and $100000000 is refused. Leading blanks pass; a trailing blank does not.
TEST(IntegerTextTest, StandardConversion) {
  const struct {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"0", 0},
      {"+5", 5},
      {"-5", -5},
      {"   12", 12},
      {"2147483647", INT_MAX},
      {"2147483648", std::nullopt},
      {"-2147483648", INT_MIN},
      {"-2147483649", std::nullopt},
      {"$7FFFFFFF", INT_MAX},
      {"$ffffffff", -1},
      {"$100000000", std::nullopt},
      {"-$10", -16},
      {"000000000000000000012", 12},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"12 ", std::nullopt},
      {"1 2", std::nullopt},
      {"$1G", std::nullopt},
      {"0x10", std::nullopt},
      {"- 1", std::nullopt},
      {"\t1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseInteger(c.text), c.value) << "'" << c.text << "'";
}

}  // namespace
}  // namespace kav::kavcfg
