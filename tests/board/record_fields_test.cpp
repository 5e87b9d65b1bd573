/*
 * Table-driven checks that feed literal file names and upload dates to their two validators and
 * compare the verdict, error text or seconds.
 */
#include <gtest/gtest.h>

#include "board/record_fields.h"

namespace kav::board {
namespace {

TEST(RecordFields, FileNamesRefusedAndAccepted) {
  // The literal with \x01 is split because B is a hex digit and would otherwise join the escape.
  const struct { const char* name; bool ok; } cases[] = {
      {"", false},           {"   ", false},        {"A.B.C", false},
      {"ABCDEFGHI", false},  {"ABCDEFGHI.X", false}, {"A%B", false},
      {"A+B.ZIP", false},    {"C:X", false},        {"A\\B", false},
      {"A\x01" "B", false},  {"ABCDEFGH.X", true},  {"A[B].ZIP", true},
      {"A\"B.ZIP", true},    {"A.BCDEFGHIJK", true}, {"READ ME.TXT", true},
      {"README.TXT", true},  {"NOEXT", true},
  };
  for (const auto& c : cases) {
    FieldVerdict v = validateFileName(c.name);
    EXPECT_EQ(v.accepted, c.ok) << c.name;
    if (!c.ok) {
      EXPECT_EQ(v.errorCode, 10) << c.name;
      EXPECT_EQ(v.message, "Not a valid filename.") << c.name;
    }
  }
}

// Noon of the day, as an absolute distance from 1970: 12/30/69 is -2 * 86400 + 43200 = -129600,
// expected as 129600. Years count from 1900, so 02/29/00 is no date.
TEST(RecordFields, UploadDateSeconds) {
  const struct { const char* date; std::uint32_t seconds; } cases[] = {
      {"01/01/70", 43200},     {"01/02/70", 129600},  {"01/15/92", 695476800},
      {"12/31/69", 43200},     {"12/30/69", 129600},  {"02/29/96", 825595200},
      {"12/31/99", 946641600},
  };
  for (const auto& c : cases) {
    auto s = uploadDateSeconds(c.date);
    ASSERT_TRUE(s.has_value()) << c.date;
    EXPECT_EQ(*s, c.seconds) << c.date;
  }
  for (const char* bad : {"", "        ", "13/01/92", "02/29/93", "02/29/00", "1/1/1970", "aa/bb/cc"})
    EXPECT_FALSE(uploadDateSeconds(bad).has_value()) << bad;
}

}  // namespace
}  // namespace kav::board
