// Moving and sorting at the file level as the operator meets them: keys fed
// to the browser, the destination list and the messages on the screen, the
// bytes of the list and description files and the files on disk read back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "file_level_board.h"
#include "frame/area_state.h"

namespace kav::files {

using namespace testing;  // the board's bytes

namespace {

namespace fs = std::filesystem;

platform::KeyCode k(char c) { return platform::keyFor(c); }

class FileMoveSortTest : public FileLevelBoard {
 protected:
  // On 25 rows the destination list spans rows 11 to 23, columns 28 to 75:
  // item i of the first page on row 11 + i, inside from column 29.
  Text destinationRow(std::size_t key, int item) const { return beforeKey(key).text(11 + item, 29, 46); }
  platform::Cell destinationCell(std::size_t key, int item) const { return beforeKey(key).cell(11 + item, 29); }
  // The messages shown while the program worked without waiting.
  void watchMessages() {
    watchPresents([this](const testing::ScreenShot& s) {
      Text line = s.text(12, 9, 62);
      const std::size_t first = line.find_first_not_of(' ');
      line = first == Text::npos ? Text{} : line.substr(first, line.find_last_not_of(' ') - first + 1);
      if (s.text(11, 9, 62).find("[ Working ]") != Text::npos && (shown.empty() || shown.back() != line))
        shown.push_back(line);
    });
  }
  std::vector<Text> shown;
};

TEST_F(FileMoveSortTest, DestinationListShowsTheAreasAndEscChangesNothing) {
  writeNumberedList("UP", 3);
  areaFile("UP", "FILE1.ZIP", 10);
  const std::string made = listOf("UP");
  feed({k('m'),                                   // 0
        k('d'), k('t'), platform::altKey('M'),    // 1-3: the file level's keys do nothing here
        platform::key::down, platform::key::esc,  // 4-5
        k('t'), platform::key::esc});             // 6-7: and work again afterwards
  enterArea(1);

  const testing::ScreenShot& shot = beforeKey(1);
  const std::size_t title = shot.text(11, 28, 48).find("[ Destination ]");
  ASSERT_NE(title, Text::npos);
  EXPECT_EQ(shot.cell(11, 28 + static_cast<int>(title)).attr, 0x70);
  EXPECT_EQ(shot.cell(11, 28), (platform::Cell{0xC9, 0x1B}));
  EXPECT_EQ(shot.cell(23, 75), (platform::Cell{0xBC, 0x1B}));
  EXPECT_EQ(destinationRow(1, 1), Text("  0  Uploads").append(34, ' '));
  EXPECT_EQ(destinationCell(1, 1).attr, 0x3F);
  EXPECT_EQ(destinationRow(1, 2).substr(0, 10), "  1  Games");
  EXPECT_EQ(destinationCell(1, 2).attr, 0x1F);
  EXPECT_EQ(destinationRow(1, 3).substr(0, 10), "  2  Utils");
  EXPECT_EQ(destinationRow(4, 1), destinationRow(1, 1));  // d, t, Alt-M did nothing
  EXPECT_EQ(destinationCell(5, 2).attr, 0x3F);

  // After Esc: the file level as it was, its keys bound again.
  for (int row = 11; row <= 24; ++row) EXPECT_EQ(beforeKey(6).text(row, 1, 80), beforeKey(0).text(row, 1, 80)) << row;
  EXPECT_EQ(listRow(7, 1), "\x04   1 FILE1   .ZIP   Entry 1");
  EXPECT_EQ(listOf("UP"), made);
  EXPECT_FALSE(fileThere("DATA/GAMES.DIR"));
  EXPECT_TRUE(areaFileThere("UP", "FILE1.ZIP"));
}

TEST_F(FileMoveSortTest, TheSameAreaIsRefused) {
  writeNumberedList("UP", 2);
  const std::string made = listOf("UP");
  feed({k('m'), platform::key::enter, platform::key::space, platform::key::esc});
  enterArea(1);
  EXPECT_EQ(messageTitle(2), "Error!");
  EXPECT_EQ(messageText(2), "Can't move to the same file area!");
  EXPECT_EQ(listOf("UP"), made);
  EXPECT_EQ(device().bells(), 1);
}

TEST_F(FileMoveSortTest, AnEntryMovesWithItsFileAndDescriptionIntoAnAreaWithoutList) {
  writeNumberedList("UP", 3);
  areaFile("UP", "FILE2.ZIP", 3000);
  const std::string moved = recordOf("UP", 2);
  ASSERT_EQ(static_cast<std::uint8_t>(moved[135]) & 0x80, 0x80);  // bit 15 of the mask
  writeBytes("DATA/UP.EXT", extEntryBytes("FILE1   .ZIP", "one") + extEntryBytes("FILE2   .ZIP", "Second\r\nfile"));
  feed({platform::key::down, k('m'), platform::key::down, platform::key::enter, k('t'), platform::key::esc});
  enterArea(1);

  EXPECT_EQ(namesOf("UP"), (std::vector<std::string>{"FILE1   .ZIP", "FILE3   .ZIP"}));
  EXPECT_EQ(headerCount("UP"), 2u);
  EXPECT_EQ(listOf("GAMES").substr(0, 8), "|MARKER|");
  EXPECT_EQ(headerCount("GAMES"), 1u);
  EXPECT_EQ(recordOf("GAMES", 1), moved);  // all 146 bytes, the mask included
  EXPECT_EQ(readBytes("DATA/GAMES.EXT"), extEntryBytes("FILE2   .ZIP", "Second\r\nfile"));
  EXPECT_EQ(readBytes("DATA/UP.EXT"), extEntryBytes("FILE1   .ZIP", "one"));
  EXPECT_FALSE(areaFileThere("UP", "FILE2.ZIP"));
  EXPECT_EQ(readBytes("../FILES/GAMES/FILE2.ZIP"), std::string(3000, 'x'));
  // The title counts what is left at once; the highlight is on the entry
  // that followed.
  EXPECT_NE(titleLine(4).find("[ File Listing: Uploads #0, 2 Records ]"), Text::npos);
  EXPECT_EQ(listCell(4, 2).attr, 0x3F);
  EXPECT_EQ(context.browse.filePos(data::AreaNumber::fromNumber(1)), 2);
  EXPECT_EQ(context.browse.filePos(data::AreaNumber::fromNumber(2)), 0);  // the destination's position stays
  EXPECT_EQ(listRow(5, 2), "\x04   2 FILE3   .ZIP   Entry 3");            // the file level's keys work on
}

TEST_F(FileMoveSortTest, MovingTheOnlyFileEndsTheFileLevel) {
  writeNumberedList("UP", 1);
  writeNumberedList("UTIL", 2);
  const std::string made = listOf("UP");
  areaFile("UP", "FILE1.ZIP", 5);
  feed({k('m'), platform::key::down, platform::key::down,
        platform::key::enter});  // no Esc: the file level ends by itself
  enterArea(1);
  EXPECT_EQ(keysTaken(), 4u);
  std::string emptied = made.substr(0, kRecord);
  putU32At(emptied, 140, 0);
  EXPECT_EQ(listOf("UP"), emptied);  // the header alone, counting 0
  EXPECT_EQ(namesOf("UTIL"), (std::vector<std::string>{"FILE1   .ZIP", "FILE2   .ZIP", "FILE1   .ZIP"}));
  EXPECT_EQ(headerCount("UTIL"), 3u);
  EXPECT_TRUE(areaFileThere("UTIL", "FILE1.ZIP"));
}

TEST_F(FileMoveSortTest, AFailedCopyIsToldAndLosesNothing) {
  writeNumberedList("UP", 2);
  areaFile("UP", "FILE1.ZIP", 5);
  writeBytes("DATA/UP.EXT", extEntryBytes("FILE1   .ZIP", "kept"));
  const std::string made = listOf("UP");
  fs::remove_all(hostPath("../FILES/GAMES"));  // nowhere to copy to
  feed({k('m'), platform::key::down, platform::key::enter, platform::key::space, platform::key::esc});
  enterArea(1);
  EXPECT_EQ(messageTitle(3), "Error!");
  // Games stores its path without the closing backslash.
  EXPECT_EQ(messageText(3), "Error Copying to C:\\FILES\\GAMES\\FILE1.ZIP!");
  EXPECT_EQ(listOf("UP"), made);
  EXPECT_EQ(readBytes("DATA/UP.EXT"), extEntryBytes("FILE1   .ZIP", "kept"));
  EXPECT_TRUE(areaFileThere("UP", "FILE1.ZIP"));
  EXPECT_FALSE(fileThere("DATA/GAMES.DIR"));
  EXPECT_NE(titleLine(4).find(", 2 Records ]"), Text::npos);
}

TEST_F(FileMoveSortTest, MoveTaggedTakesTheTaggedEntriesToOneDestination) {
  writeNumberedList("UP", 6);
  writeNumberedList("UTIL", 1);
  for (const char* f : {"FILE2.ZIP", "FILE4.ZIP", "FILE5.ZIP"}) areaFile("UP", f, 7);
  watchMessages();
  feed({platform::key::down, k('t'), platform::key::down, platform::key::down, k('t'), platform::key::down,
        k('t'),                                                                                   // 0-6: tags 2, 4, 5
        platform::altKey('M'), platform::key::down, platform::key::down, platform::key::enter});  // 7-10
  feedIdle(1);                                       // nothing typed while the batch runs
  feed({platform::key::space, platform::key::esc});  // 11-12
  enterArea(1);
  EXPECT_EQ(namesOf("UP"), (std::vector<std::string>{"FILE1   .ZIP", "FILE3   .ZIP", "FILE6   .ZIP"}));
  EXPECT_EQ(namesOf("UTIL"),
            (std::vector<std::string>{"FILE1   .ZIP", "FILE2   .ZIP", "FILE4   .ZIP", "FILE5   .ZIP"}));
  for (const char* f : {"FILE2.ZIP", "FILE4.ZIP", "FILE5.ZIP"}) {
    EXPECT_FALSE(areaFileThere("UP", f)) << f;
    EXPECT_TRUE(areaFileThere("UTIL", f)) << f;
  }
  // The clock stands still here: the first state and the last one.
  EXPECT_EQ(shown, (std::vector<Text>{"Moving FILE2.ZIP (1 of 3)...", "Moving FILE5.ZIP (3 of 3)..."}));
  EXPECT_EQ(messageTitle(11), "Done");
  EXPECT_EQ(messageText(11), "3 files moved to Utils #2.");
  // The summary stands over the list as it is now, title and all.
  EXPECT_EQ(listRow(11, 2), "    2 FILE3   .ZIP   Entry 3");
  EXPECT_EQ(listRow(11, 4), "");
  EXPECT_NE(titleLine(11).find(", 3 Records ]"), Text::npos);
  // The tags went with their entries; the title counts what is left.
  for (int row = 1; row <= 3; ++row) EXPECT_NE(listRow(12, row).substr(0, 1), "\x04") << row;
  EXPECT_NE(titleLine(12).find(", 3 Records ]"), Text::npos);
}

TEST_F(FileMoveSortTest, MoveTaggedNeedsTagsAndStopsAtEsc) {
  writeNumberedList("UP", 3);
  const std::string made = listOf("UP");
  feed({platform::altKey('M'), platform::key::space,                                              // 0-1: nothing tagged
        platform::altKey('T'), platform::altKey('M'), platform::key::down, platform::key::enter,  // 2-5
        platform::key::esc,                          // 6: typed while it works
        platform::key::space, platform::key::esc});  // 7-8
  enterArea(1);
  EXPECT_EQ(messageText(1), "No entries are tagged.");
  EXPECT_EQ(messageText(7), "0 files moved to Games #1. Stopped by Esc, 3 not moved.");
  EXPECT_EQ(listOf("UP"), made);
  EXPECT_FALSE(fileThere("DATA/GAMES.DIR"));
}

TEST_F(FileMoveSortTest, MoveTaggedKeepsTheEntriesWhoseCopyFails) {
  writeNumberedList("UP", 3);
  for (const char* f : {"FILE1.ZIP", "FILE3.ZIP"}) areaFile("UP", f, 5);
  const std::string made = listOf("UP");
  fs::remove_all(hostPath("../FILES/GAMES"));
  feed({k('t'), platform::key::down, platform::key::down, k('t'), platform::altKey('M'), platform::key::down,
        platform::key::enter});  // 0-6
  feedIdle(1);
  feed({platform::key::space, platform::key::space, platform::key::esc});  // 7-9: the summary takes two rows
  enterArea(1);
  EXPECT_EQ(messageText(7) + " " + messageText(8),
            "0 files moved to Games #1. 2 files could not be copied and stay here: FILE1.ZIP, FILE3.ZIP.");
  EXPECT_EQ(listOf("UP"), made);
  EXPECT_TRUE(areaFileThere("UP", "FILE1.ZIP"));
  EXPECT_FALSE(fileThere("DATA/GAMES.DIR"));
  EXPECT_EQ(listRow(9, 3).substr(0, 1), "\x04");  // still tagged: nothing moved
}

// The destination holds another file of the same name: the operator is
// asked, and N (or any key but Y) keeps the entry, its file and its
// description where they are, and the other area's file as it was.
TEST_F(FileMoveSortTest, AMoveAsksBeforeWritingOverAnotherFileOfTheSameName) {
  struct Case {
    const char* name;
    platform::KeyCode answer;
    bool overwritten;
  };
  const Case cases[] = {{"N", k('n'), false},
                        {"Esc", platform::key::esc, false},
                        {"Enter", platform::key::enter, false},
                        {"Y", k('y'), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeNumberedList("UP", 2);
    writeBytes("DATA/GAMES.DIR", "");
    fs::remove(hostPath("DATA/GAMES.DIR"));
    areaFile("UP", "FILE1.ZIP", 5);
    writeBytes("../FILES/GAMES/FILE1.ZIP", "the other area's own file");
    writeBytes("DATA/UP.EXT", extEntryBytes("FILE1   .ZIP", "kept"));
    const std::string made = listOf("UP");
    const std::size_t base = keysTaken();
    feed({k('m'), platform::key::down, platform::key::enter, c.answer, platform::key::esc});
    enterArea(1);
    EXPECT_EQ(messageTitle(base + 3), "Verify");
    EXPECT_EQ(messageText(base + 3), "FILE1.ZIP is in Games already. Overwrite (Y/N)?");
    if (c.overwritten) {
      EXPECT_EQ(readBytes("../FILES/GAMES/FILE1.ZIP"), std::string(5, 'x'));
      EXPECT_FALSE(areaFileThere("UP", "FILE1.ZIP"));
      EXPECT_EQ(namesOf("GAMES"), (std::vector<std::string>{"FILE1   .ZIP"}));
      EXPECT_EQ(namesOf("UP"), (std::vector<std::string>{"FILE2   .ZIP"}));
      EXPECT_EQ(readBytes("DATA/GAMES.EXT"), extEntryBytes("FILE1   .ZIP", "kept"));
    } else {
      EXPECT_EQ(readBytes("../FILES/GAMES/FILE1.ZIP"), "the other area's own file");
      EXPECT_EQ(readBytes("../FILES/UP/FILE1.ZIP"), std::string(5, 'x'));
      EXPECT_EQ(listOf("UP"), made);
      EXPECT_EQ(readBytes("DATA/UP.EXT"), extEntryBytes("FILE1   .ZIP", "kept"));
      EXPECT_FALSE(fileThere("DATA/GAMES.DIR"));
      EXPECT_FALSE(fileThere("DATA/GAMES.EXT"));
      EXPECT_NE(titleLine(base + 4).find(", 2 Records ]"), Text::npos);
    }
    fs::remove(hostPath("DATA/GAMES.EXT"));
    fs::remove(hostPath("../FILES/GAMES/FILE1.ZIP"));
  }
}

// Alt-M asks once for each clash; Esc at a question stops the batch there.
TEST_F(FileMoveSortTest, MoveTaggedAsksForEachClashAndEscStopsTheBatch) {
  writeNumberedList("UP", 4);
  for (const char* f : {"FILE1.ZIP", "FILE2.ZIP", "FILE3.ZIP", "FILE4.ZIP"}) areaFile("UP", f, 3);
  for (const char* f : {"FILE1.ZIP", "FILE2.ZIP", "FILE4.ZIP"}) writeBytes(std::string("../FILES/GAMES/") + f, "games");
  // Each answer typed once its question is up (a key typed ahead is read
  // between two entries, where Esc stops the batch at once).
  feed({platform::altKey('T'), platform::altKey('M'), platform::key::down, platform::key::enter});  // 0-3
  feedIdle(1);
  feed(k('n'));  // 4: FILE1 stays
  feedIdle(1);
  feed(k('y'));  // 5: FILE2 goes over Games' own
  feedIdle(1);
  feed(platform::key::esc);  // 6: at FILE4 the batch stops (FILE3 has no clash and moves)
  feedIdle(1);
  feed({platform::key::space, platform::key::space, platform::key::esc});  // 7-9
  enterArea(1);
  EXPECT_EQ(messageText(4), "FILE1.ZIP is in Games already. Overwrite (Y/N)?");
  EXPECT_EQ(messageText(5), "FILE2.ZIP is in Games already. Overwrite (Y/N)?");
  EXPECT_EQ(messageText(6), "FILE4.ZIP is in Games already. Overwrite (Y/N)?");
  EXPECT_EQ(messageText(7) + " " + messageText(8),
            "2 files moved to Games #1. 1 file of the same name kept there, its entry stays here: FILE1.ZIP. "
            "Stopped by Esc, 1 not moved.");
  EXPECT_EQ(namesOf("UP"), (std::vector<std::string>{"FILE1   .ZIP", "FILE4   .ZIP"}));
  EXPECT_EQ(namesOf("GAMES"), (std::vector<std::string>{"FILE2   .ZIP", "FILE3   .ZIP"}));
  EXPECT_EQ(readBytes("../FILES/GAMES/FILE1.ZIP"), "games");
  EXPECT_EQ(readBytes("../FILES/GAMES/FILE2.ZIP"), "xxx");
  EXPECT_EQ(readBytes("../FILES/GAMES/FILE4.ZIP"), "games");
  EXPECT_TRUE(areaFileThere("UP", "FILE1.ZIP"));
  EXPECT_TRUE(areaFileThere("UP", "FILE4.ZIP"));
}

TEST_F(FileMoveSortTest, SortAsksTheOrderUntilAOrD) {
  // Names in reverse order, dates in another order again.
  const struct {
    const char* name;
    const char* date;
  } made[] = {{"ZED     .ZIP", "03/06/95"}, {"MID     .ZIP", "03/04/95"}, {"ALPHA   .ZIP", "03/05/95"}};
  const struct {
    const char* keys;  // after o
    std::vector<std::string> order;
  } cases[] = {
      {"X1d", {"MID     .ZIP", "ALPHA   .ZIP", "ZED     .ZIP"}},
      {"\x1b"
       "A",
       {"ALPHA   .ZIP", "MID     .ZIP", "ZED     .ZIP"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::vector<std::string> entries;
    for (const auto& m : made) {
      std::string e = entryBytes({.name = m.name}, m.name);
      putBytes(e, 72, m.date);
      entries.push_back(e);
    }
    writeList("UP", 3, entries);
    context.browse.filePos(data::AreaNumber::fromNumber(1)) = 0;
    const std::size_t first = keysTaken();
    feed({platform::key::down, k('o')});
    for (const char* key = c.keys; *key != 0; ++key) feed(*key == '\x1b' ? platform::key::esc : k(*key));
    feed(platform::key::esc);
    enterArea(1);
    EXPECT_EQ(namesOf("UP"), c.order);
    const std::size_t answered = first + 2 + std::strlen(c.keys) - 1;  // the last key of the question
    for (std::size_t i = first + 2; i <= answered; ++i) {
      EXPECT_EQ(messageTitle(i), "Question");
      EXPECT_EQ(messageText(i), "Sort by [D]ate or [A]lphabetically?");
    }
    // The highlight stays on entry 2, which now shows the entry sorted there.
    EXPECT_EQ(listCell(answered + 1, 2).attr, 0x3F);
    EXPECT_EQ(listRow(answered + 1, 2).substr(6, 12), c.order[1]);
    EXPECT_EQ(messageTitle(answered + 1), "");  // the message is gone
  }
}

// The tags belong to their entries: a sort takes them along, and Alt-D
// after it removes -- also from the disk -- only what was tagged.
TEST_F(FileMoveSortTest, TagsFollowTheirEntriesThroughASortAndAltDRemovesOnlyThose) {
  std::vector<std::string> entries;
  for (const char* name : {"CHARLIE .ZIP", "ALPHA   .ZIP", "DELTA   .ZIP", "BRAVO   .ZIP"})
    entries.push_back(entryBytes({.name = name}, name));
  writeList("UP", 4, entries);
  for (const char* f : {"CHARLIE.ZIP", "ALPHA.ZIP", "DELTA.ZIP", "BRAVO.ZIP"}) areaFile("UP", f, 5);
  feed({k('t'), platform::key::down, platform::key::down, k('t'),  // 0-3: tag CHARLIE (1) and DELTA (3)
        k('o'), k('a'),                                            // 4-5: sort by name
        platform::key::home,                                       // 6
        platform::altKey('D'), k('y'), k('y'),                     // 7-9
        platform::key::space, platform::key::esc});                // 10-11
  enterArea(1);
  // After the sort the tags are on CHARLIE (3) and DELTA (4).
  EXPECT_EQ(listRow(6, 3).substr(0, 18), "\x04   3 CHARLIE .ZIP");
  EXPECT_EQ(listRow(6, 4).substr(0, 18), "\x04   4 DELTA   .ZIP");
  EXPECT_EQ(listRow(6, 1).substr(0, 1), " ");
  EXPECT_EQ(listRow(6, 2).substr(0, 1), " ");
  EXPECT_EQ(messageText(8), "Remove 2 Tagged Files?");
  EXPECT_EQ(namesOf("UP"), (std::vector<std::string>{"ALPHA   .ZIP", "BRAVO   .ZIP"}));
  EXPECT_FALSE(areaFileThere("UP", "CHARLIE.ZIP"));
  EXPECT_FALSE(areaFileThere("UP", "DELTA.ZIP"));
  EXPECT_TRUE(areaFileThere("UP", "ALPHA.ZIP"));
  EXPECT_TRUE(areaFileThere("UP", "BRAVO.ZIP"));
}

TEST_F(FileMoveSortTest, SortShowsItsWorkingMessage) {
  writeNumberedList("UP", 2);
  watchMessages();
  feed({k('o'), k('a'), platform::key::esc});
  enterArea(1);
  EXPECT_EQ(shown, (std::vector<Text>{"Sorting File Area..."}));
}

}  // namespace
}  // namespace kav::files
