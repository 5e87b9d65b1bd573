// A batch's progress on the screen as time passes: the first state at
// once, then one drawing per 50 ms at most, and always the last state.
#include <gtest/gtest.h>

#include "file_level_board.h"
#include "files/batch_progress.h"

namespace kav::files {
namespace {

using BatchProgressTest = FileLevelBoard;

TEST_F(BatchProgressTest, AtMostOneDrawingPer50MsAndAlwaysTheLastState) {
  std::vector<Text> drawn;
  watchPresents([&](const testing::ScreenShot& s) {
    Text row = s.text(12, 9, 62);
    row.erase(0, row.find_first_not_of(' '));
    row.erase(row.find_last_not_of(' ') + 1);
    if (drawn.empty() || drawn.back() != row) drawn.push_back(row);
  });
  const struct {
    int entries;
    int msPerEntry;
    std::vector<int> drawnStates;
  } cases[] = {
      {100, 10, {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 99}},
      {100, 0, {0, 99}},   // a quick batch: the first and the last
      {3, 60, {0, 1, 2}},  // a slow one: every state
      {1, 0, {0}},         // the first is the last: drawn once
  };
  for (const auto& c : cases) {
    drawn.clear();
    {
      BatchProgress progress;
      for (int i = 0; i < c.entries; ++i) {
        progress.show("Working", "State " + std::to_string(i));
        fakeClock().advance(c.msPerEntry);
      }
      progress.finish();
    }
    std::vector<Text> expected;
    for (int i : c.drawnStates) expected.push_back("State " + std::to_string(i));
    EXPECT_EQ(drawn, expected) << c.entries << " entries, " << c.msPerEntry << " ms each";
  }
}

}  // namespace
}  // namespace kav::files
