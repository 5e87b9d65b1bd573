/*
 * Runs a table of file names through validateFileName and compares each verdict with the expected
 * one, refused names first and accepted names after them.
 */
#include <gtest/gtest.h>

#include "board/record_fields.h"

namespace kav::board {
namespace {

TEST(RecordFields, FileNamesRefusedAndAccepted) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {
      {"", false},
      {"   ", false},
      {"A.B.C", false},
      {"ABCDEFGHI", false},
      {"ABCDEFGHI.X", false},
      {"A%B", false},
      {"A+B.ZIP", false},
      {"C:X", false},
      {"A\\B", false},
      {"A\x01"
       "B",
       false},
      {"ABCDEFGH.X", true},
      {"A[B].ZIP", true},
      {"A\"B.ZIP", true},
      {"A.BCDEFGHIJK", true},
      {"READ ME.TXT", true},
      {"README.TXT", true},
      {"NOEXT", true},
  };
  for (const auto& c : cases) {
    FieldVerdict v = validateFileName(c.name);
    EXPECT_EQ(v.accepted, c.ok) << c.name;
    // An accepted name has only its flag compared; a refused one must also carry code 10 and the
    // one fixed message, whichever rule it broke.
    if (!c.ok) {
      EXPECT_EQ(v.errorCode, 10) << c.name;
      EXPECT_EQ(v.message, "Not a valid filename.") << c.name;
    }
  }
}

}  // namespace
}  // namespace kav::board
