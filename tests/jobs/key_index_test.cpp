// The flat table of name keys: it grows past the size it was made for,
// keeps the first position of a key given twice, and finds no key it was
// not given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobs/key_index.h"

namespace kav::jobs {
namespace {

TEST(KeyIndexTest, GrowsKeepsTheFirstPositionOfAKeyAndFindsOnlyWhatItHolds) {
  std::vector<std::string> keys;
  for (int i = 0; i < 3000; ++i) keys.push_back("F" + std::to_string(i) + ".ZIP");
  keys.push_back("F7.ZIP");  // listed twice: the first stays
  auto keyAt = [&](std::uint32_t position) -> const std::string& { return keys[position]; };
  KeyIndex index;
  index.reset(0);  // made for nothing: every insert past 8 keys grows it
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    const std::uint32_t stored = index.insert(keys[i], i, keyAt);
    EXPECT_EQ(stored, i == 3000 ? 7u : i);
  }
  for (std::uint32_t i = 0; i < 3000; ++i) ASSERT_EQ(index.find(keys[i], keyAt), i) << keys[i];
  for (const char* absent : {"F3000.ZIP", "", "f1.zip", "F1.ZI"})
    EXPECT_EQ(index.find(absent, keyAt), KeyIndex::kNone) << absent;
  EXPECT_EQ(KeyIndex().find("F1.ZIP", keyAt), KeyIndex::kNone) << "a table never reset holds nothing";
}

}  // namespace
}  // namespace kav::jobs
