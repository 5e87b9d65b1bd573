/*
 * Checks how the flags of a TagTable, which exist for entries 1 to 9999, follow their entries when
 * others are inserted or deleted, and what happens to numbers outside that range. The tests build
 * a table with tableWith or tag by tag, change it, and read it back through taggedOf as an
 * ascending list of entry numbers.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "board/tag_table.h"

namespace kav::board {
namespace {

std::vector<std::uint32_t> taggedOf(const TagTable& t) {
  std::vector<std::uint32_t> out;
  // Goes past both ends of the flags, so that one wrongly set for entry 0 or 10000 would show up
  // in the list.
  for (std::uint32_t e = 0; e <= 10001; ++e)
    if (t.isTagged(e)) out.push_back(e);
  return out;
}

TagTable tableWith(std::initializer_list<std::uint32_t> tagged) {
  TagTable t;
  for (std::uint32_t e : tagged) t.tag(e);
  return t;
}

TEST(TagTable, ShiftsWithInsertedAndDeletedEntries) {
  enum Op { insertAfter, remove };
  const struct {
    const char* what;
    std::initializer_list<std::uint32_t> before;
    Op op;
    std::uint32_t p;
    std::vector<std::uint32_t> after;
  } cases[] = {
      {"tag 3, add after 1", {3}, insertAfter, 1, {4}},
      {"tag 4, delete 1", {4}, remove, 1, {3}},
      {"tags 2 and 4, delete 3", {2, 4}, remove, 3, {2, 3}},
      {"deleting a tagged entry drops its tag", {2, 3}, remove, 2, {2}},
      {"the new entry starts untagged", {1, 2}, insertAfter, 1, {1, 3}},
      {"add before the first entry", {1, 9998}, insertAfter, 0, {2, 9999}},
      {"the flag of 9999 falls off", {9998, 9999}, insertAfter, 5, {9999}},
      {"add after 9998: the new 9999 untagged", {9999}, insertAfter, 9998, {}},
      {"add after 9999 moves nothing", {9999}, insertAfter, 9999, {9999}},
      {"delete 9999", {9998, 9999}, remove, 9999, {9998}},
      {"delete above the table moves nothing", {7, 9999}, remove, 10000, {7, 9999}},
      {"delete of entry 0 moves nothing", {1}, remove, 0, {1}},
  };
  for (const auto& c : cases) {
    TagTable t = tableWith(c.before);
    if (c.op == insertAfter)
      t.shiftForInsertAfter(c.p);
    else
      t.shiftForDelete(c.p);
    EXPECT_EQ(taggedOf(t), c.after) << c.what;
  }
}

TEST(TagTable, ManyDeletesAtOnceAreTheSameAsOneAfterAnother) {
  const std::vector<std::vector<std::uint32_t>> removals = {
      {}, {1}, {2, 4}, {1, 2, 3}, {5, 9000, 9999}, {3, 10000, 20000}, {9999}};
  for (const auto& removed : removals) {
    TagTable once = tableWith({1, 2, 4, 5, 6, 100, 8999, 9000, 9001, 9999});
    TagTable stepwise = once;
    once.shiftForDeletes(removed);
    // The numbers in removed are those before any deletion, so the single deletes run from the
    // highest down. For {2, 4}, deleting 2 first would turn entry 4 into 3, and the second delete
    // would hit the former 5.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) stepwise.shiftForDelete(*it);
    EXPECT_EQ(taggedOf(once), taggedOf(stepwise)) << removed.size();
  }
}

TEST(TagTable, EntriesWithoutAFlagAreRefused) {
  TagTable t;
  EXPECT_FALSE(t.tag(0));
  EXPECT_FALSE(t.tag(10000));
  EXPECT_FALSE(t.untag(65535));
  EXPECT_TRUE(t.tag(9999));
  EXPECT_EQ(taggedOf(t), (std::vector<std::uint32_t>{9999}));

  // Tagging all of 12 entries reaches exactly those; of 10002 entries, the
  // three above 9999 are reported.
  EXPECT_EQ(t.tagAll(12), 0u);
  // Entries 1 to 12 and the tag on 9999 from before.
  EXPECT_EQ(t.taggedCount(10000), 13u);
  EXPECT_FALSE(t.isTagged(13));
  EXPECT_EQ(t.untagAll(12), 0u);
  EXPECT_EQ(taggedOf(t), (std::vector<std::uint32_t>{9999}));
  EXPECT_EQ(t.tagAll(10002), 3u);
  EXPECT_EQ(t.taggedCount(10002), 9999u);
  t.clearAll();
  EXPECT_TRUE(taggedOf(t).empty());
}

}  // namespace
}  // namespace kav::board
