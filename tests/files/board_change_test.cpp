// The board's own software writing the area's list while the operator works
// in it: kav's change lands on the entry the operator chose, where the
// board moved it, and the board's upload stays -- nothing is asked.  Keys
// fed to the browser, the screens, the bytes of the lists read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "file_level_board.h"
#include "frame/area_state.h"
#include "frame/lifecycle.h"
#include "platform/file_watch.h"

namespace kav::files {

using namespace testing;  // the board's bytes

namespace {

namespace fs = std::filesystem;
constexpr platform::KeyCode kY = 0x1579;  // 'y'
constexpr platform::KeyCode kN = 0x316E;  // 'n'
platform::KeyCode k(char c) { return platform::keyFor(c); }

const Text kQuestion = "UP.DIR changed since kav read it. Overwrite (Y/N)?";

class BoardChangeTest : public FileLevelBoard {
 protected:
  void SetUp() override {
    FileLevelBoard::SetUp();
    frame::beginRun();  // the screen's overwrite question, as kav runs
  }

  // FILE1 to FILE3, in date order but not in name order.
  void writeUploads() {
    writeList("UP", 3, {entry("FILE3   .ZIP", 3), entry("FILE1   .ZIP", 1), entry("FILE2   .ZIP", 2)});
  }
  static std::string entry(const std::string& name, unsigned day) {
    std::string e = entryBytes({.name = name}, name.substr(0, 5));
    putU32At(e, 136, 794000000u + day * 86400u);
    return e;
  }

  // Once the file level shows the list, the board adds an upload at its end
  // and counts it: what the board's own software does.
  void boardUploadsWhileKavShowsTheList() {
    watchPresents([this](const testing::ScreenShot&) {
      if (boardVersion) return;
      std::string list = listOf("UP") + entry("ANEW    .ZIP", 4);
      putU32At(list, 140, 4);
      writeBytes("DATA/UP.DIR", list);
      boardVersion = list;
    });
  }

  std::optional<std::string> boardVersion;
};

TEST_F(BoardChangeTest, EachListCommandKeepsTheBoardsUploadAndLandsOnTheChosenEntry) {
  // The highlight is on FILE1 (entry 2); the board appends ANEW meanwhile.
  const struct Case {
    const char* command;
    std::vector<platform::KeyCode> keys;
    std::vector<std::string> after;
  } cases[] = {
      {"d", {k('d'), kY, kN, platform::key::esc}, {"FILE3   .ZIP", "FILE2   .ZIP", "ANEW    .ZIP"}},
      {"a",
       {k('a'), platform::key::esc, platform::key::esc},
       {"FILE3   .ZIP", "FILE1   .ZIP", "NEW     .ZIP", "FILE2   .ZIP", "ANEW    .ZIP"}},
      {"o", {k('o'), k('a'), platform::key::esc}, {"ANEW    .ZIP", "FILE1   .ZIP", "FILE2   .ZIP", "FILE3   .ZIP"}},
      {"m to Games",
       {k('m'), platform::key::down, platform::key::enter, platform::key::esc},
       {"FILE3   .ZIP", "FILE2   .ZIP", "ANEW    .ZIP"}},
      // The record editor's save, the name typed anew.
      {"e",
       {k('e'), k('X'), platform::key::pgDn, platform::key::esc},
       {"FILE3   .ZIP", "X           ", "FILE2   .ZIP", "ANEW    .ZIP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    writeUploads();
    fs::remove(hostPath("DATA/GAMES.DIR"));
    boardVersion.reset();
    context.browse.filePos(data::AreaNumber::fromNumber(1)) = 2;
    boardUploadsWhileKavShowsTheList();
    const std::size_t first = keysTaken();
    for (platform::KeyCode key : c.keys) feed(key);
    enterArea(1);
    watchPresents({});

    ASSERT_TRUE(boardVersion);
    for (std::size_t key = first; key < keysTaken(); ++key) EXPECT_NE(messageText(key), kQuestion) << key;
    EXPECT_EQ(namesOf("UP"), c.after);
    EXPECT_EQ(headerCount("UP"), c.after.size());
    const bool moved = c.command[0] == 'm';
    EXPECT_EQ(fileThere("DATA/GAMES.DIR") ? namesOf("GAMES") : std::vector<std::string>{},
              moved ? std::vector<std::string>{"FILE1   .ZIP"} : std::vector<std::string>{});
  }
}

TEST_F(BoardChangeTest, WithoutTheScreensQuestionAChangeOnAnotherEntryStillLands) {
  platform::setOverwriteQuestion({});  // as in a run without a screen
  writeUploads();
  boardUploadsWhileKavShowsTheList();
  feed({k('d'), kY, kN, platform::key::esc});
  enterArea(1);
  ASSERT_TRUE(boardVersion);
  EXPECT_EQ(namesOf("UP"), (std::vector<std::string>{"FILE1   .ZIP", "FILE2   .ZIP", "ANEW    .ZIP"}));
}

TEST_F(BoardChangeTest, KavsOwnChangesAreNeverAskedAbout) {
  writeUploads();
  // Size update and add write the list in place and over, one after the
  // other; the sort then writes it over again.
  areaFile("UP", "FILE3.ZIP", 77);
  feed({k('z'), k('a'), platform::key::esc, k('o'), k('a'), platform::key::esc});  // Esc: the editor on the new entry
  enterArea(1);
  for (std::size_t key = 0; key < keysTaken(); ++key) EXPECT_NE(messageText(key), kQuestion) << key;
  EXPECT_EQ(namesOf("UP"), (std::vector<std::string>{"FILE1   .ZIP", "FILE2   .ZIP", "FILE3   .ZIP", "NEW     .ZIP"}));
}

// The board inserts entries above the ones the operator tagged and
// highlighted: the tags and the highlight stay on their entries, not on
// their old numbers, and the commands remove what was chosen.
TEST_F(BoardChangeTest, TagsAndTheHighlightFollowTheirEntriesWhenTheBoardInsertsAboveThem) {
  const struct Case {
    const char* when;
    // The board writes as kav takes this key of the test's, or else as kav
    // shows this working message.
    std::size_t atKey;
    const char* atMessage;
    bool takesFileThree;  // the board also takes FILE3, the highlighted entry, away
    std::vector<platform::KeyCode> command;
  } cases[] = {
      // The highlight moves onto FILE3 as the board writes: the file level
      // reads the list again before the next key, and d deletes FILE3.
      {"as the highlight moves", 2, nullptr, false, {k('d'), kY, kN}},
      // The board writes while kav asks where FILE3 goes: the move reads the
      // list again and moves FILE3 to Games.
      {"while the destination is chosen", 4, nullptr, false, {k('m'), platform::key::down, platform::key::enter}},
      // The board writes while kav asks whether to delete FILE3: nothing is
      // deleted, and kav shows the list as it is now.
      {"while the delete is asked", 4, nullptr, true, {k('d'), kY, kN, platform::key::esc}},
      // The board writes as kav begins to add an entry after FILE3: nothing
      // is added.
      {"as an entry is added", 0, "Adding a new file record...", true, {k('a'), platform::key::esc}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    std::vector<std::string> entries;
    for (unsigned i = 1; i <= 4; ++i) entries.push_back(entry("FILE" + std::to_string(i) + "   .ZIP", i));
    writeList("UP", 4, entries);
    context.browse.filePos(data::AreaNumber::fromNumber(1)) = 0;
    const std::size_t first = keysTaken();
    bool written = false;
    auto boardWrites = [&] {
      if (written) return;
      written = true;
      std::vector<std::string> now = {entry("NEWA    .ZIP", 5), entry("NEWB    .ZIP", 6)};
      const std::string list = listOf("UP");
      for (std::size_t at = kRecord; at + kRecord <= list.size(); at += kRecord) {
        if (!c.takesFileThree || list.compare(at, 5, "FILE3") != 0) now.push_back(list.substr(at, kRecord));
      }
      writeList("UP", static_cast<std::uint32_t>(now.size()), now);
    };
    if (c.atMessage) {
      watchPresents([&](const testing::ScreenShot& shot) {
        if (shot.text(12, 9, 62).find(c.atMessage) != Text::npos) boardWrites();
      });
    } else {
      watchKeys([&](std::size_t key) {
        if (key == first + c.atKey) boardWrites();
      });
    }
    // Tag FILE2, highlight FILE3, the command; then Alt-D removes the
    // tagged entry.
    feed({platform::key::down, k('t'), platform::key::down});
    for (platform::KeyCode key : c.command) feed(key);
    const std::size_t removeTagged = first + 3 + c.command.size();
    feed({platform::altKey('D'), kY, kN, platform::key::esc, platform::key::esc});
    enterArea(1);
    watchKeys({});
    watchPresents({});

    ASSERT_TRUE(written);
    // The tag on FILE2, now entry 4.
    EXPECT_EQ(listRow(removeTagged, 4).substr(0, 18), "\x04   4 FILE2   .ZIP");
    EXPECT_EQ(listRow(removeTagged, 2).substr(0, 1), " ");
    if (c.atKey == 2) {
      // The highlight on FILE3, now entry 5, and d names it.
      EXPECT_EQ(listCell(first + 3, 5).attr, 0x3F);
      EXPECT_EQ(listRow(first + 3, 4).substr(0, 18), "\x04   4 FILE2   .ZIP");
      EXPECT_EQ(messageText(first + 5), "Delete FILE3.ZIP in DOS too (Y/N)?");
    }
    EXPECT_EQ(messageText(removeTagged + 1), "Remove 1 Tagged File?");
    const std::vector<std::string> after = {"NEWA    .ZIP", "NEWB    .ZIP", "FILE1   .ZIP", "FILE4   .ZIP"};
    EXPECT_EQ(namesOf("UP"), after);
    EXPECT_EQ(headerCount("UP"), after.size());
    const bool moved = c.command.front() == k('m');
    EXPECT_EQ(fileThere("DATA/GAMES.DIR") ? namesOf("GAMES") : std::vector<std::string>{},
              moved ? std::vector<std::string>{"FILE3   .ZIP"} : std::vector<std::string>{});
    fs::remove(hostPath("DATA/GAMES.DIR"));
  }
}

}  // namespace
}  // namespace kav::files
