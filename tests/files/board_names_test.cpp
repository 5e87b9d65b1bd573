// Names on disk as a board copied from DOS has them (lower case, while the
// lists store upper case), changed by the board's own software between two
// of kav's commands and during one: kav always sees the directory as it is.
// A batch looks each directory up once, however many entries it has, and
// kav's own creates, renames and erases within it are seen at once.  Keys
// fed to the browser; records, files and messages read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "file_level_board.h"
#include "support/fault_file_system.h"

namespace kav::files {

using namespace testing;  // the board's bytes

namespace {

namespace fs = std::filesystem;
platform::KeyCode k(char c) { return platform::keyFor(c); }

class BoardNamesTest : public FileLevelBoard {
 protected:
  // FILE1 to FILE3 listed with size 1; file1.zip (10 bytes) and file2.zip
  // (20 bytes) on disk, in lower case.
  void writeBoard() {
    writeNumberedList("UP", 3, {.size = 1});
    areaFile("UP", "file1.zip", 10);
    areaFile("UP", "file2.zip", 20);
  }
  std::uint32_t sizeOf(unsigned entry) const { return u32At(recordOf("UP", entry), 140); }
  fs::path upFile(const std::string& name) const { return hostPath("../FILES/UP/" + name); }

  // `act` runs once, the first time a screen showing `text` in the message
  // window is presented.
  void boardActsWhenShown(const Text& text, std::function<void()> act) {
    watchPresents([this, text, act, done = false](const testing::ScreenShot& s) mutable {
      if (done || s.text(12, 9, 62).find(text) == Text::npos) return;
      done = true;
      act();
    });
  }

  // The board's changes, made as its own software makes them.
  struct Change {
    const char* what;
    std::function<void(BoardNamesTest&)> act;
    std::uint32_t between[3];  // FILE1 to FILE3 after a look before and one after
    std::uint32_t during[3];   // after one look, the board acting before FILE1
  };
  static std::vector<Change> changes() {
    return {
        {"adds file3.zip", [](BoardNamesTest& t) { t.areaFile("UP", "file3.zip", 30); }, {10, 20, 30}, {10, 20, 30}},
        {"erases file2.zip, adds FILE2.zip",
         [](BoardNamesTest& t) {
           fs::remove(t.upFile("file2.zip"));
           t.areaFile("UP", "FILE2.zip", 22);
         },
         {10, 22, 1},
         {10, 22, 1}},
        {"renames file1.zip to file3.zip",
         [](BoardNamesTest& t) { fs::rename(t.upFile("file1.zip"), t.upFile("file3.zip")); },
         {10, 20, 10},
         {1, 20, 10}},
        {"erases file1.zip and file2.zip",
         [](BoardNamesTest& t) {
           fs::remove(t.upFile("file1.zip"));
           fs::remove(t.upFile("file2.zip"));
         },
         {10, 20, 1},
         {1, 1, 1}},
    };
  }
};

TEST_F(BoardNamesTest, WhatTheBoardChangesBetweenTwoCommandsIsSeenByTheSecond) {
  for (const Change& c : changes()) {
    fs::remove_all(hostPath("../FILES/UP"));
    makeDirectories("../FILES/UP");
    writeBoard();
    // Alt-Z, its summary read; the board acts; Alt-Z again.
    boardActsWhenShown("Sizes of 3 entries", [&] { c.act(*this); });
    feed({platform::altKey('T'), platform::altKey('Z'), platform::key::space, platform::altKey('Z'),
          platform::key::space, platform::key::esc});
    enterArea(1);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(sizeOf(i + 1), c.between[i]) << c.what << ", FILE" << i + 1;
  }
}

TEST_F(BoardNamesTest, WhatTheBoardChangesDuringABatchIsSeenByItsLaterEntries) {
  for (const Change& c : changes()) {
    fs::remove_all(hostPath("../FILES/UP"));
    makeDirectories("../FILES/UP");
    writeNumberedList("UP", 4, {.size = 1});  // FILE4 first, so the board acts before FILE1 to FILE3
    std::string list = listOf("UP");
    std::rotate(list.begin() + kRecord, list.begin() + 4 * kRecord, list.end());
    writeBytes("DATA/UP.DIR", list);
    areaFile("UP", "file1.zip", 10);
    areaFile("UP", "file2.zip", 20);
    areaFile("UP", "file4.zip", 40);
    // The directory was listed for FILE4 when its message shows.
    boardActsWhenShown("FILE4.ZIP", [&] { c.act(*this); });
    feed({platform::altKey('T'), platform::altKey('Z'), platform::key::space, platform::key::esc});
    enterArea(1);
    EXPECT_EQ(sizeOf(1), 40u) << c.what;
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(sizeOf(i + 2), c.during[i]) << c.what << ", FILE" << i + 1;
  }
}

// How often each host directory was listed while `run` ran.
std::map<std::string, int> listingsDuring(const std::function<void()>& run) {
  testing::FaultFileSystem counting;
  run();
  std::map<std::string, int> lists;
  for (const auto& call : counting.log())
    if (call.kind == "list") ++lists[call.path];
  return lists;
}

TEST_F(BoardNamesTest, ABatchListsEachDirectoryOnceAndSeesItsOwnChangesAtOnce) {
  constexpr unsigned kEntries = 40;
  writeNumberedList("UP", kEntries, {.size = 1});
  for (unsigned i = 1; i <= kEntries; ++i) areaFile("UP", "file" + std::to_string(i) + ".zip", i);
  const auto once = [&](const std::map<std::string, int>& lists) {
    for (const auto& [directory, times] : lists) EXPECT_LE(times, 2) << directory;
  };

  // Alt-Z: every size found through one listing.
  once(listingsDuring([&] {
    feed({platform::altKey('T'), platform::altKey('Z'), platform::key::space, platform::key::esc});
    enterArea(1);
  }));
  for (unsigned i = 1; i <= kEntries; ++i) ASSERT_EQ(u32At(recordOf("UP", i), 140), i);

  // Alt-M of all but the last to Games: each file copied there under a
  // temporary name and renamed, erased here; each later lookup sees those
  // changes without a new listing (the temporary name is gone, the moved
  // names are there).
  const std::vector<platform::KeyCode> allButTheLast = {platform::altKey('T'), platform::key::end, k('u')};
  once(listingsDuring([&] {
    for (platform::KeyCode key : allButTheLast) feed(key);
    feed({platform::altKey('M'), platform::key::down, platform::key::enter});
    feedIdle(1);  // nothing typed while the batch runs
    feed({platform::key::space, platform::key::esc});
    enterArea(1);
  }));
  EXPECT_EQ(headerCount("UP"), 1u);
  EXPECT_EQ(headerCount("GAMES"), kEntries - 1);
  for (unsigned i = 1; i < kEntries; ++i) {
    EXPECT_FALSE(areaFileThere("UP", "file" + std::to_string(i) + ".zip")) << i;
    EXPECT_EQ(fs::file_size(hostPath("../FILES/GAMES/FILE" + std::to_string(i) + ".ZIP")), i) << i;
  }
  EXPECT_TRUE(areaFileThere("UP", "file" + std::to_string(kEntries) + ".zip"));
  EXPECT_FALSE(fs::exists(hostPath("../FILES/GAMES/KAVCOPY.$$$")));

  // Alt-D "in DOS too" in Games: the names the move created are found and
  // erased, every one but the last entry's.
  once(listingsDuring([&] {
    for (platform::KeyCode key : allButTheLast) feed(key);
    feed({platform::altKey('D'), k('y'), k('y'), k('n')});
    feedIdle(1);
    feed({platform::key::space, platform::key::esc});
    enterArea(2);
  }));
  EXPECT_EQ(headerCount("GAMES"), 1u);
  EXPECT_EQ(std::distance(fs::directory_iterator(hostPath("../FILES/GAMES")), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace kav::files
