// The file level as the operator meets it: keys fed to the browser, the
// cells of the screen and the bytes of the list file read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/tag_table.h"
#include "data/open_list.h"
#include "file_level_board.h"
#include "files/entry_commands.h"
#include "files/file_browser.h"
#include "files/file_panel.h"
#include "frame/area_state.h"
#include "frame/search_text.h"
#include "kit/screen.h"
#include "support/board_lists.h"
#include "support/fault_file_system.h"

namespace kav::files {

using namespace testing;  // the board's bytes

namespace {

namespace fs = std::filesystem;

// The low byte is the character and the high byte the scan code, as the PC BIOS returns a key: 15h
// and 79h for y.
constexpr platform::KeyCode kY = 0x1579;  // 'y'
constexpr platform::KeyCode kN = 0x316E;  // 'n'

platform::KeyCode k(char c) { return platform::keyFor(c); }

class FileBrowserTest : public FileLevelBoard {
 protected:
  // The list row (1 to 5) that carries the highlight before fed key `key`;
  // 0 when none does.
  int highlightedRow(std::size_t key) const {
    // The list window has five rows, and 3Fh is the highlight's colour against 1Fh for an ordinary
    // row. Callers that go on to read the row check for 0 first.
    for (int row = 1; row <= 5; ++row)
      if (listCell(key, row).attr == 0x3F) return row;
    return 0;
  }
  // copy_file throws when the target is already there, so a test calls this once, before its cases
  // and not inside their loop.
  void installCreditProgram() const { fs::copy_file(KAV_CREDIT_PROBE, hostPath("UTS.EXE")); }
  // A missing log reads as empty, so a case where the program never ran can be compared with ""
  // like the others.
  std::string creditLog() const { return fileThere("CREDIT.LOG") ? readBytes("CREDIT.LOG") : ""; }
};

TEST_F(FileBrowserTest, EnteringShowsTitleListPanelAndHintLine) {
  EntrySpec model;
  model.name = "README  .TXT";
  model.ownerSystem = 12;
  model.ownerUser = 345;
  model.size = 123456;
  writeList("UP", 2, {entryBytes(model, "Read me first"), entryBytes({}, "Second")});
  // The only key is the Esc that leaves, so every check below looks at screen 0, the one drawn on
  // entry before a key is taken.
  feed(platform::key::esc);
  enterArea(1);

  // The title centred over 72 double lines.
  const Text title = "[ File Listing: Uploads #0, 2 Records ]";
  const int at = kit::centredOffset(72, static_cast<int>(title.size()));
  // The row is built whole, 39 characters of title laid over 72 line characters. A title that is
  // off centre, or that wipes the line beside it, fails the comparison.
  Text expected(72, '\xCD');
  expected.replace(static_cast<std::size_t>(at), title.size(), title);
  EXPECT_EQ(titleLine(0), expected);
  EXPECT_EQ(beforeKey(0).cell(3, 4).attr, 0x1B);
  EXPECT_EQ(beforeKey(0).cell(3, 4 + at).attr, 0x70);

  // The number is right-aligned in five columns and the first of them doubles as the place of the
  // tag mark. The list shows the name as stored, with its padding blanks; the panel below shows it
  // without them.
  EXPECT_EQ(listRow(0, 1), "    1 README  .TXT   Read me first");
  EXPECT_EQ(listCell(0, 1).attr, 0x3F);
  EXPECT_EQ(listCell(0, 1, 72).attr, 0x3F);  // the bar spans the inside
  EXPECT_EQ(listRow(0, 2), "    2 FILE    .ZIP   Second");
  EXPECT_EQ(listCell(0, 2).attr, 0x1F);

  // Every label and value box in 70h with its shadow in 01h.
  for (const FileInfoField& f : fileInfoFields()) {
    const int len = static_cast<int>(Text(f.label).size());
    SCOPED_TRACE(f.label);
    // panelText counts from the panel's own corner, while cell takes screen positions, which lie
    // 12 rows and 3 columns further on. Panel row 2, column 11 is therefore screen row 14, column
    // 14.
    EXPECT_EQ(panelText(0, f.row, f.labelCol, len), f.label);
    EXPECT_EQ(beforeKey(0).cell(12 + f.row, 3 + f.labelCol).attr, 0x70);
    // The shadow is the cell just past the end on the same row and, on the row below, cells
    // shifted one column to the right. For the label the first cell of the lower part is checked,
    // for the value box the last.
    EXPECT_EQ(beforeKey(0).cell(12 + f.row, 3 + f.labelCol + len), (platform::Cell{0xDF, 0x01}));
    EXPECT_EQ(beforeKey(0).cell(13 + f.row, 4 + f.labelCol), (platform::Cell{0xDC, 0x01}));
    EXPECT_EQ(beforeKey(0).cell(12 + f.row, 3 + f.fieldCol).attr, 0x70);
    EXPECT_EQ(beforeKey(0).cell(12 + f.row, 3 + f.fieldCol + f.fieldWidth), (platform::Cell{0xDF, 0x01}));
    EXPECT_EQ(beforeKey(0).cell(13 + f.row, 4 + f.fieldCol + f.fieldWidth - 1), (platform::Cell{0xDC, 0x01}));
  }
  // The values of entry 1, each in its place and width.
  const struct {
    // The test sets only the name, the owner and the size; the other values are EntrySpec's
    // defaults. The mask 32769 is 8001h, and its bit 15 is what makes the last line say Yes.
    FileInfoItem item;
    const char* shown;
  } values[] = {
      {FileInfoItem::name, "README.TXT  "},
      {FileInfoItem::upBy, "Sysop #1                           "},
      {FileInfoItem::description, "Read me first"},
      {FileInfoItem::ownerSystem, "   12"},
      {FileInfoItem::ownerUser, "  345"},
      {FileInfoItem::downloads, "    3"},
      {FileInfoItem::mask, "32769"},
      {FileInfoItem::date, "03/04/95"},
      {FileInfoItem::fileType, "  7"},
      {FileInfoItem::size, "   123456"},
      {FileInfoItem::extDesc, "Yes"},
  };
  for (const auto& v : values) {
    const FileInfoField& f = fileInfoField(v.item);
    Text shown = v.shown;
    // Padding to the full width checks the blanks as well, so text left over behind a short value
    // such as "Read me first" would be noticed.
    shown.resize(static_cast<std::size_t>(f.valueWidth), ' ');
    EXPECT_EQ(panelText(0, f.row, f.valueCol, f.valueWidth), shown) << f.label;
    EXPECT_EQ(beforeKey(0).cell(12 + f.row, 3 + f.valueCol).attr, 0x70) << f.label;
  }
  // Only the first 23 cells of the hint line are compared; what follows them is left open.
  EXPECT_EQ(beforeKey(0).text(25, 5, 23), "Add UnComment Del Edit ");
}

// The title counts the entries there are; a header that counts otherwise
// is told, not believed.
TEST_F(FileBrowserTest, TheTitleCountsTheEntriesThereAndTellsADisagreeingHeader) {
  struct Case {
    std::uint32_t header;
    unsigned inFile;
    const char* title;
  };
  // The title gives the smaller of the two counts and adds the other in brackets when they differ:
  // 13 in the header with 8 present shows 8, while 2 in the header with 5 present shows 2.
  const Case cases[] = {
      {3, 3, "[ File Listing: Uploads #0, 3 Records ]"},
      {13, 8, "[ File Listing: Uploads #0, 8 Records (header: 13) ]"},
      {2, 5, "[ File Listing: Uploads #0, 2 Records (5 in the file) ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<std::string> entries;
    for (unsigned i = 0; i < c.inFile; ++i) entries.push_back(entryBytes({}, "Entry"));
    writeList("UP", c.header, entries);
    // Screens are numbered by fed key over the whole test, not per visit. The count so far is
    // therefore the number of the first screen this pass will draw.
    const std::size_t base = keysTaken();
    feed(platform::key::esc);
    enterArea(1);
    // The title is searched for and not compared in place, because its column depends on its
    // length.
    EXPECT_NE(titleLine(base).find(c.title), Text::npos) << titleLine(base);
  }
}

TEST_F(FileBrowserTest, PanelFollowsTheHighlight) {
  writeNumberedList("UP", 3, {.size = 70000});
  feed({platform::key::down, platform::key::down, platform::key::esc});
  enterArea(1);
  const FileInfoField& name = fileInfoField(FileInfoItem::name);
  // Screen 1 is what stood when key 1 was taken, so it shows the effect of key 0: one Down, entry
  // 2. Screen 2 shows entry 3 in the same way.
  EXPECT_EQ(panelText(1, name.row, name.valueCol, 12), "FILE2.ZIP   ");
  EXPECT_EQ(panelText(2, name.row, name.valueCol, 12), "FILE3.ZIP   ");
  EXPECT_EQ(highlightedRow(2), 3);
}

TEST_F(FileBrowserTest, PanelValuesOfUnusualRecords) {
  // A mask without bit 15, a negative size of ten characters, a name field
  // without NUL after 12 characters.
  std::string e = entryBytes({.name = "ABCDEFGH.ZIP", .size = -123456789}, "x");
  e[12] = 'Q';          // 13 characters, no NUL: the name shows 12
  putU16At(e, 134, 1);  // no extended description
  writeList("UP", 1, {e});
  feed(platform::key::esc);
  enterArea(1);
  EXPECT_EQ(panelText(0, 2, 11, 12), "ABCDEFGH.ZIP");
  // -123456789 has ten characters and the box nine, so the last digit is cut off and the sign
  // stays.
  EXPECT_EQ(panelText(0, 8, 42, 9), "-12345678");
  EXPECT_EQ(panelText(0, 8, 67, 3), "Nah");
  EXPECT_EQ(panelText(0, 6, 65, 5), "    1");
}

TEST_F(FileBrowserTest, LeavingTakesBothWindowsAway) {
  writeNumberedList("UP", 3);
  const kit::ScreenImage before = kit::saveScreen();
  feed(platform::key::esc);
  enterArea(1);
  const kit::ScreenImage after = kit::saveScreen();
  // Rows 2 to 24 as before; the hint line is the area level's to draw again.
  ASSERT_EQ(before.cells.size(), after.cells.size());
  // Cells run row by row, 80 to a row, so index 80 is the start of row 2 and 24 * 80 is just past
  // row 24. ASSERT stops at the first difference instead of reporting up to 1840 of them.
  for (std::size_t i = 80; i < 24 * 80; ++i) ASSERT_EQ(before.cells[i], after.cells[i]) << i;
}

TEST_F(FileBrowserTest, PositionIsRememberedPerArea) {
  writeNumberedList("UP", 10);
  writeNumberedList("GAMES", 3);
  // Six Downs lead from entry 1 to entry 7. The key numbers run on over the three visits, which is
  // why the later ones are looked up as screens 7 and 8.
  feed({platform::key::down, platform::key::down, platform::key::down, platform::key::down, platform::key::down,
        platform::key::down, platform::key::esc});  // keys 0-6
  enterArea(1);
  feed(platform::key::esc);  // key 7
  enterArea(2);
  feed(platform::key::esc);  // key 8
  enterArea(1);
  EXPECT_EQ(highlightedRow(0), 1);  // a first visit opens on entry 1
  EXPECT_EQ(highlightedRow(7), 1);
  EXPECT_EQ(listRow(7, 1), "    1 FILE1   .ZIP   Entry 1");
  // The row is looked up because this test is about the entry, not about where the window places
  // it.
  const int row = highlightedRow(8);
  ASSERT_GE(row, 1);
  EXPECT_EQ(listRow(8, row), "    7 FILE7   .ZIP   Entry 7");
  EXPECT_EQ(panelText(8, 2, 11, 12), "FILE7.ZIP   ");
  EXPECT_EQ(context.browse.filePos(data::AreaNumber::fromNumber(1)), 7);
}

TEST_F(FileBrowserTest, TheFirstVisibleLineIsOneValueKeptForTheRun) {
  writeNumberedList("UP", 20);
  writeNumberedList("GAMES", 20);
  // Nine Downs lead from entry 1 to entry 10. The window has five rows and scrolls only as far as
  // it must, so its top line becomes 10 - 5 + 1 = 6.
  for (int i = 0; i < 9; ++i) feed(platform::key::down);  // 0-8: entry 10 on the last row
  feed(platform::key::esc);                               // 9
  enterArea(1);
  feed(platform::key::esc);  // 10
  enterArea(1);
  // Entry 8 already lies within 6 to 10, so the second area opens without scrolling and the
  // highlight falls on row 8 - 6 + 1 = 3. An entry outside that span would move the top line and
  // prove nothing.
  context.browse.filePos(data::AreaNumber::fromNumber(2)) = 8;  // as a search that found entry 8 leaves it
  feed(platform::key::esc);                                     // 11
  enterArea(2);
  EXPECT_EQ(listRow(9, 1), "    6 FILE6   .ZIP   Entry 6");
  EXPECT_EQ(highlightedRow(9), 5);
  EXPECT_EQ(listRow(10, 1), "    6 FILE6   .ZIP   Entry 6") << "the area reopens with the same top line";
  EXPECT_EQ(highlightedRow(10), 5);
  EXPECT_EQ(listRow(11, 1), "    6 FILE6   .ZIP   Entry 6") << "another area starts from the same top line";
  EXPECT_EQ(highlightedRow(11), 3);
}

TEST_F(FileBrowserTest, UpperCaseLettersAndTheAreaLevelsLettersDoNothing) {
  writeNumberedList("UP", 5);
  const std::string made = listOf("UP");
  feed({k('A'), k('D'), k('T'), k('f'), platform::key::esc});
  enterArea(1);
  EXPECT_EQ(listOf("UP"), made);
  // All five keys are gone and the file level has ended, so the Esc was free to leave it and was
  // not spent on closing something a letter had opened.
  EXPECT_EQ(keysTaken(), 5u);
  EXPECT_EQ(listRow(4, 3), "    3 FILE3   .ZIP   Entry 3");  // no tag
}

TEST_F(FileBrowserTest, TagsMoveWithAddAndDeleteAndAreGoneOnReentry) {
  writeNumberedList("UP", 5);
  // A tag belongs to the record and not to its number. FILE3 is tagged as entry 3, becomes 4 when
  // the new record goes in as entry 2, and is 3 again once entry 1 is deleted; the mark has to
  // move each time.
  feed({platform::key::down, platform::key::down, k('t'),  // 0-2: tag entry 3
        platform::key::home, k('a'),                       // 3-4: add after entry 1
        platform::key::esc,                                // 5: leave the editor it opens
        platform::key::home,                               // 6
        k('d'), kY, kN,                                    // 7-9: delete entry 1, keep its file
        platform::key::esc});                              // 10
  enterArea(1);
  EXPECT_EQ(listRow(3, 3), "\x04   3 FILE3   .ZIP   Entry 3");
  EXPECT_EQ(listRow(6, 4), "\x04   4 FILE3   .ZIP   Entry 3");
  EXPECT_EQ(listRow(6, 2), "    2 NEW     .ZIP   New Record");
  EXPECT_EQ(listRow(10, 3), "\x04   3 FILE3   .ZIP   Entry 3");
  EXPECT_EQ(listRow(10, 2), "    2 FILE2   .ZIP   Entry 2");
  feed(platform::key::esc);  // 11
  enterArea(1);
  // Only the first column is checked, as that is where the tag mark would stand.
  for (int row = 1; row <= 5; ++row) EXPECT_NE(listRow(11, row).substr(0, 1), "\x04") << row;
}

TEST_F(FileBrowserTest, AddOpensTheNewEntryAfterTheCurrentOne) {
  writeNumberedList("UP", 5);
  const std::string made = listOf("UP");
  // Two Downs put the highlight on entry 3, so the new record becomes entry 4. The old entries 4
  // and 5 move to 5 and 6 with their bytes unchanged.
  feed({platform::key::down, platform::key::down, k('a'), platform::key::esc,
        platform::key::esc});  // the editor opens on it and is left
  enterArea(1);
  EXPECT_EQ(headerCount("UP"), 6u);
  EXPECT_EQ(recordOf("UP", 4), defaultEntryBytes());
  // The header takes record 0, so in the saved copy 4 * kRecord is the old entry 4, now expected
  // as entry 5.
  EXPECT_EQ(recordOf("UP", 5), made.substr(4 * kRecord, kRecord));
  EXPECT_EQ(recordOf("UP", 6), made.substr(5 * kRecord, kRecord));
  const int row = highlightedRow(4);
  ASSERT_GE(row, 1);
  EXPECT_EQ(listRow(4, row), "    4 NEW     .ZIP   New Record");
  EXPECT_NE(titleLine(4).find("[ File Listing: Uploads #0, 6 Records ]"), Text::npos);
  EXPECT_EQ(context.browse.filePos(data::AreaNumber::fromNumber(1)), 4);
}

TEST_F(FileBrowserTest, AddQueuesEnterForTheEditor) {
  writeNumberedList("UP", 5);
  // The command is called here without the browser, so the test itself opens the list it works on.
  ASSERT_TRUE(openList().open(bbs(), data::AreaNumber::fromIndex(0)));
  std::uint16_t current = 3;
  // The position is passed by reference and comes back on the new entry, 3 becoming 4.
  addFileEntry(bbs(), context.session, current);
  EXPECT_EQ(current, 4);
  ASSERT_TRUE(platform::keyWaiting());
  // Exactly one key is left waiting. The browser reads it next and so opens the editor on the new
  // entry, which is why the tests that press a feed an extra Esc to leave that editor.
  EXPECT_EQ(platform::readKey(), platform::key::enter);
  EXPECT_FALSE(platform::keyWaiting());
}

TEST_F(FileBrowserTest, AddToAFullListIsRefusedInWords) {
  // With 10000 entries the list is exactly at the limit, the smallest count that has to be
  // refused.
  std::vector<std::string> entries(10000, entryBytes({}, "x"));
  writeList("UP", 10000, entries);
  const std::string made = listOf("UP");
  feed({k('a'), platform::key::space, platform::key::esc});
  enterArea(1);
  EXPECT_EQ(listOf("UP"), made);
  EXPECT_EQ(messageTitle(1), "Error!");
  EXPECT_EQ(messageText(1), "The list holds 10000 entries or more; no more can be added.");
}

// A description too long for the editor is shown read-only: the keys typed
// into the view are its own, never commands of the list below.
TEST_F(FileBrowserTest, KeysTypedIntoAReadOnlyDescriptionActOnNothing) {
  EntrySpec second;
  second.name = "AAA     .ZIP";
  writeList("UP", 2, {entryBytes({}, "First"), entryBytes(second, "Second")});
  // The 600 characters are more than the editor takes, so x opens the read-only view instead.
  const std::string ext = extEntryBytes("FILE    .ZIP", std::string(600, 'D'));
  writeBytes("DATA/UP.EXT", ext);
  const std::string list = listOf("UP");
  // x opens the view. In the list d followed by y would delete the entry, a would add one and t
  // would tag it, so a key that leaked through would show in the names or the tags. The first Esc
  // closes the view, the second leaves the list.
  feed({k('x'), k('o'), k('n'), k('d'), k('y'), k('a'), k('t'), platform::key::esc, platform::key::esc});
  enterArea(1);
  EXPECT_EQ(keysTaken(), 9u);
  EXPECT_EQ(readBytes("DATA/UP.EXT"), ext);
  EXPECT_EQ(namesOf("UP"), (std::vector<std::string>{"FILE    .ZIP", "AAA     .ZIP"}));
  // The list is as it was but for the flag the view repairs.
  EXPECT_EQ(listOf("UP").substr(2 * kRecord), list.substr(2 * kRecord));
  EXPECT_EQ(listRow(8, 1).substr(0, 4), "    ");  // nothing tagged
}

TEST_F(FileBrowserTest, DeleteKeepsTheHighlightInTheList) {
  // The highlight keeps its number, so the next entry slides under it: after deleting 2 it stands
  // on FILE3, now entry 2. Only when the last entry goes does it step back, from 5 to 4.
  const struct {
    unsigned count, at;
    std::vector<std::string> left;
    const char* highlighted;  // the line highlighted afterwards
  } cases[] = {
      {5, 2, {"FILE1   .ZIP", "FILE3   .ZIP", "FILE4   .ZIP", "FILE5   .ZIP"}, "    2 FILE3   .ZIP   Entry 3"},
      {5, 5, {"FILE1   .ZIP", "FILE2   .ZIP", "FILE3   .ZIP", "FILE4   .ZIP"}, "    4 FILE4   .ZIP   Entry 4"},
      {5, 1, {"FILE2   .ZIP", "FILE3   .ZIP", "FILE4   .ZIP", "FILE5   .ZIP"}, "    1 FILE2   .ZIP   Entry 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    writeNumberedList("UP", c.count);
    context.browse.filePos(data::AreaNumber::fromNumber(1)) = static_cast<std::uint16_t>(c.at);
    const std::size_t first = keysTaken();
    // Screen first + 1 shows the question about the entry, first + 2 the one about the file on
    // disk, and first + 3 the list again after both answers.
    feed({k('d'), kY, kN, platform::key::esc});
    enterArea(1);
    EXPECT_EQ(namesOf("UP"), c.left);
    EXPECT_EQ(headerCount("UP"), c.count - 1);
    const int row = highlightedRow(first + 3);
    ASSERT_GE(row, 1);
    EXPECT_EQ(listRow(first + 3, row), c.highlighted);
    EXPECT_NE(titleLine(first + 3).find(", 4 Records ]"), Text::npos);
    EXPECT_EQ(messageText(first + 1), "Remove This File?");
    EXPECT_EQ(messageText(first + 2), "Delete FILE" + std::to_string(c.at) + ".ZIP in DOS too (Y/N)?");
  }
}

TEST_F(FileBrowserTest, DeletingTheOnlyEntryEndsTheFileLevel) {
  writeNumberedList("UP", 1);
  feed({k('d'), kY, kN});  // no Esc: the file level ends by itself
  enterArea(1);
  // What remains is a bare header that counts 0 entries, not a missing file, and the remembered
  // position becomes 0 because there is no entry to stand on.
  EXPECT_EQ(listOf("UP"), headerBytes(0));
  EXPECT_EQ(context.browse.filePos(data::AreaNumber::fromNumber(1)), 0);
}

TEST_F(FileBrowserTest, DiskQuestionDecidesWhetherTheFileGoes) {
  // Only y, small or capital, deletes the file; Esc counts as a no. The entry itself is gone in
  // all four cases, since the question before this one was already answered with y.
  const struct {
    platform::KeyCode answer;
    bool kept;
  } cases[] = {{kN, true}, {platform::key::esc, true}, {kY, false}, {k('Y'), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::keyName(c.answer));
    // List and file are made anew for each answer, because the pass before has removed the entry
    // and perhaps the file.
    writeNumberedList("UP", 2);
    areaFile("UP", "FILE1.ZIP", 10);
    context.browse.filePos(data::AreaNumber::fromNumber(1)) = 1;
    feed({k('d'), kY, c.answer, platform::key::esc});
    enterArea(1);
    EXPECT_EQ(namesOf("UP"), std::vector<std::string>{"FILE2   .ZIP"});
    EXPECT_EQ(areaFileThere("UP", "FILE1.ZIP"), c.kept);
  }
}

// Lists kept elsewhere and linked into the data directory, as some boards
// share them: a rewrite goes to the file the link names, and the link stays.
TEST_F(FileBrowserTest, AListAndDescriptionsThatAreLinksStayLinks) {
  writeNumberedList("UP", 3);
  writeBytes("DATA/UP.EXT",
             extEntryBytes("FILE2   .ZIP", "Second's text") + extEntryBytes("FILE3   .ZIP", "Third's text"));
  makeDirectories("SHARED");
  for (const char* name : {"UP.DIR", "UP.EXT"}) {
    fs::rename(hostPath(std::string("DATA/") + name), hostPath(std::string("SHARED/") + name));
    // A relative link is resolved from the directory that holds it, here DATA, so ../SHARED
    // reaches the directory beside it.
    fs::create_symlink(std::string("../SHARED/") + name, hostPath(std::string("DATA/") + name));
  }
  context.browse.filePos(data::AreaNumber::fromNumber(1)) = 2;
  feed(k('x'));  // a new start for entry 2's description
  feedText("New ");
  // The first Esc ends the description editor, whose text now begins with "New ". The keys after
  // it delete the entry but keep its file.
  feed({platform::key::esc, k('d'), kY, kN, platform::key::esc});
  enterArea(1);
  // A rewrite that renamed its new file onto the link's own name would leave a plain file there,
  // and SHARED would keep the old bytes.
  for (const char* name : {"DATA/UP.DIR", "DATA/UP.EXT"}) EXPECT_TRUE(fs::is_symlink(hostPath(name))) << name;
  EXPECT_EQ(namesOf("UP"), (std::vector<std::string>{"FILE1   .ZIP", "FILE3   .ZIP"}));
  EXPECT_EQ(readBytes("SHARED/UP.DIR"), listOf("UP"));
  EXPECT_EQ(headerCount("UP"), 2u);
  // Deleting the entry while keeping its file leaves its description in place, so the new text of
  // FILE2 is still expected here although the list no longer names it.
  EXPECT_EQ(readBytes("SHARED/UP.EXT"),
            extEntryBytes("FILE2   .ZIP", "New Second's text") + extEntryBytes("FILE3   .ZIP", "Third's text"));
}

TEST_F(FileBrowserTest, AnythingButYLeavesTheEntry) {
  writeNumberedList("UP", 2);
  const std::string made = listOf("UP");
  // After a no the list takes the next key at once, with no question about the disk in between.
  // Enter is a no as well, so a stray Enter deletes nothing.
  feed({k('d'), kN, k('d'), platform::key::enter, platform::key::esc});
  enterArea(1);
  EXPECT_EQ(listOf("UP"), made);
}

TEST_F(FileBrowserTest, CreditProgramSeesTheUploaderAndTheKilobytes) {
  installCreditProgram();
  // The program gets the user number and the size in whole kilobytes, as a negative amount: 123456
  // / 1024 is 120.56, so -120. ownerSystem 0 is this system; an entry from system 1 has no user
  // here to charge.
  const struct {
    platform::KeyCode answer;
    std::uint16_t ownerSystem;
    const char* log;
  } cases[] = {
      {kY, 0, "UTS.EXE 5 -1 -120\n"}, {kN, 0, ""}, {kY, 1, ""},  // not this system's uploader: no question, nothing run
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    // The log is removed before each case, since a line left from the first would look like a run
    // in the next.
    fs::remove(hostPath("CREDIT.LOG"));
    writeList("UP", 2,
              {entryBytes({.name = "BIG     .ZIP", .ownerSystem = c.ownerSystem, .ownerUser = 5, .size = 123456}, "b"),
               entryBytes({}, "other")});
    context.browse.filePos(data::AreaNumber::fromNumber(1)) = 1;
    const std::size_t first = keysTaken();
    // The keys must match the questions exactly. If the credit question came up for system 1, the
    // Esc would answer it and the file level would be left waiting for a key that was not fed.
    if (c.ownerSystem == 0)
      feed({k('d'), kY, kN, c.answer, platform::key::esc});
    else
      feed({k('d'), kY, kN, platform::key::esc});
    enterArea(1);
    EXPECT_EQ(creditLog(), c.log);
    if (c.ownerSystem == 0) {
      EXPECT_EQ(messageText(first + 3), "Remove credit too (Y/N)?");
    }
    // The entry goes whatever the answer about the credit was.
    EXPECT_EQ(namesOf("UP"), std::vector<std::string>{"FILE    .ZIP"});
  }
}

TEST_F(FileBrowserTest, AFailedRewriteIsToldAndTheListStays) {
  writeNumberedList("UP", 3);
  const std::string made = listOf("UP");
  testing::FaultFileSystem faults;
  // The rewritten list takes its place by a rename, so refusing renames stops the change at its
  // last step, when the old list must still be whole.
  faults.failRenames(dos::accessDenied);
  // A delete fails after its two questions, so its error is up when the fourth key is taken, first
  // + 3. An add asks nothing and fails straight away, at first + 1.
  const struct {
    std::vector<platform::KeyCode> keys;
    std::size_t errorKey;  // the key taken while the error is up
  } cases[] = {{{k('d'), kY, kN}, 3}, {{k('a')}, 1}};
  for (const auto& c : cases) {
    const std::size_t first = keysTaken();
    for (platform::KeyCode key : c.keys) feed(key);
    // The second space is there in case the message runs on to another row, which needs a key of
    // its own.
    feed({platform::key::space, platform::key::space, platform::key::esc});
    enterArea(1);
    EXPECT_EQ(listOf("UP"), made);
    EXPECT_EQ(messageTitle(first + c.errorKey), "Error!");
    const Text words = messageText(first + c.errorKey);
    // The first 24 characters are the sentence both cases share; the words after it are left open
    // but printed when the check fails.
    EXPECT_EQ(words.substr(0, 24), "The list was not changed") << words;
  }
}

TEST_F(FileBrowserTest, LongLinesAreCutTo71Characters) {
  const std::string description(58, 'd');
  writeList("UP", 1, {entryBytes({.name = "LONGNAME.ZIP"}, description)});
  feed(platform::key::esc);
  enterArea(1);
  // Number, name and gaps take 21 characters, so the full line would have 79. Cut to 71 it keeps
  // 50 of the 58 letters, and the last of the 72 cells stays blank.
  const Text line = "    1 LONGNAME.ZIP   " + description;
  EXPECT_EQ(beforeKey(0).text(4, 4, 72), line.substr(0, 71) + " ");
}

TEST_F(FileBrowserTest, TagAllTagsExactlyTheEntriesOfTheList) {
  writeNumberedList("UP", 12);
  feed({platform::altKey('T'), platform::key::esc});
  enterArea(1);
  // The screen shows only five of the twelve rows, so the tag table is asked about the rest. Entry
  // 13 is asked too, to see that tagging stops at the end of the list.
  for (std::uint32_t i = 1; i <= 12; ++i) EXPECT_TRUE(context.session.tags.isTagged(i)) << i;
  EXPECT_FALSE(context.session.tags.isTagged(13));
  EXPECT_EQ(context.session.tags.taggedCount(9999), 12u);
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(listRow(1, row).substr(0, 1), "\x04") << row;
  feed({platform::altKey('U'), platform::key::esc});
  enterArea(1);
  EXPECT_EQ(context.session.tags.taggedCount(9999), 0u);
}

TEST_F(FileBrowserTest, TagAndUntagOneEntry) {
  writeNumberedList("UP", 3);
  // t leaves the highlight where it is, so each step needs its own Down, and the u that follows
  // the second t takes away the mark just set on entry 3.
  feed({platform::key::down, k('t'), platform::key::down, k('t'), k('u'), platform::key::esc});
  enterArea(1);
  EXPECT_FALSE(context.session.tags.isTagged(1));
  EXPECT_TRUE(context.session.tags.isTagged(2));
  EXPECT_FALSE(context.session.tags.isTagged(3));
  EXPECT_EQ(listRow(5, 2), "\x04   2 FILE2   .ZIP   Entry 2");
  // A tag adds only its mark; the row keeps the ordinary colour.
  EXPECT_EQ(listCell(5, 2).attr, 0x1F);
}

TEST_F(FileBrowserTest, EntriesAbove9999HaveNoTag) {
  std::vector<std::string> entries;
  for (unsigned i = 1; i <= 10002; ++i) {
    std::string name = "F" + std::to_string(i);
    // The name is padded to eight characters before the extension, as the list stores it: F1 and
    // six blanks, then .ZIP.
    name.resize(8, ' ');
    entries.push_back(entryBytes({.name = name + ".ZIP"}, "e"));
  }
  writeList("UP", 10002, entries);
  feed({platform::key::end, k('t'), platform::key::space,  // 0-2
        platform::altKey('T'), platform::key::space,       // 3-4
        platform::key::esc});                              // 5
  enterArea(1);
  EXPECT_EQ(messageTitle(2), "Error!");
  EXPECT_EQ(messageText(2), "Entry 10002 cannot be tagged: only entries 1 to 9999 can.");
  // Alt-T tags what it can and counts the rest: entries 10000, 10001 and 10002 make the 3.
  EXPECT_EQ(messageText(4), "3 entries above 9999 cannot be tagged.");
  EXPECT_EQ(context.session.tags.taggedCount(9999), 9999u);
  // A number of five digits fills the column of the tag mark as well, while 9998 leaves that
  // column free for it.
  EXPECT_EQ(listRow(5, 5), "10002 F10002  .ZIP   e");
  // The text is split in two because a hex escape takes every hex digit that follows it; written
  // as one literal, the digits 9998 would become part of the escape.
  EXPECT_EQ(listRow(5, 1),
            "\x04"
            "9998 F9998   .ZIP   e");
}

// c and Alt-C: an archive whose comment went is shorter, and its record
// says so, as z would have it; an archiver that fails leaves the record.
TEST_F(FileBrowserTest, CommentRemovalWritesTheNewSizeIntoTheRecord) {
  // The comment remover: rewrites the archive shorter and ends with 0, or
  // fails on FILE3 without touching it.
  makeDirectories("../UTIL");
  writeBytes("../UTIL/PKZIP.EXE",
             "#!/bin/sh\n"
             "read answer\n"
             "case \"$2\" in *FILE3*) exit 4 ;; esac\n"
             "printf 'shorter' > \"$2\"\n");
  // The file is written as plain bytes and needs the execute right before it can be started.
  fs::permissions(hostPath("../UTIL/PKZIP.EXE"), fs::perms::owner_all);
  writeNumberedList("UP", 3, {.size = 5000});
  for (const char* name : {"FILE1.ZIP", "FILE2.ZIP", "FILE3.ZIP"}) areaFile("UP", name, 5000);
  const std::string made = listOf("UP");
  constexpr int kRunMs = 60000;  // time for the program, with no key
  // c works on entry 1, and the x after the idle time closes the program's frame. Then entries 2
  // and 3 are tagged, and Alt-C runs the program once for each, every run with its own idle time
  // and x. Idle time does not count as a key, so the total is 10.
  feed(k('c'));
  feedIdle(kRunMs);
  feed({k('x'), platform::key::down, k('t'), platform::key::down, k('t'), platform::altKey('C')});
  feedIdle(kRunMs);
  feed(k('x'));
  feedIdle(kRunMs);
  feed({k('x'), platform::key::esc});
  enterArea(1);
  EXPECT_EQ(keysTaken(), 10u);
  for (unsigned entry : {1u, 2u}) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(readBytes("../FILES/UP/FILE" + std::to_string(entry) + ".ZIP"), "shorter");
    std::string expected = made.substr(entry * kRecord, kRecord);
    // The size is four bytes at offset 140, low byte first, and "shorter" has 7 of them. The
    // length 4 is given because the string would otherwise end at the first NUL.
    expected.replace(140, 4, std::string("\x07\0\0\0", 4));
    EXPECT_EQ(recordOf("UP", entry), expected);
  }
  // FILE3's record must match byte for byte, although it ran in the same batch as FILE2, which did
  // change.
  EXPECT_EQ(recordOf("UP", 3), made.substr(3 * kRecord, kRecord));
  EXPECT_EQ(listOf("UP").substr(0, kRecord), made.substr(0, kRecord));
  EXPECT_EQ(panelText(2, 8, 42, 9), "        7");  // the panel once the frame is gone
}

// The comment went, but the new size cannot be taken: the record stays as
// it was, and the operator is told why instead of left with a stale size.
TEST_F(FileBrowserTest, ASizeCommentRemovalCannotRecordIsTold) {
  // An archiver that leaves a folder where the archive was, and ends well.
  makeDirectories("../UTIL");
  // The script exits with 0 when both steps work, so the run counts as a success. What then stands
  // under the archive's name is a directory, which has no file length to record.
  writeBytes("../UTIL/PKZIP.EXE",
             "#!/bin/sh\n"
             "read answer\n"
             "rm -f \"$2\" && mkdir \"$2\"\n");
  fs::permissions(hostPath("../UTIL/PKZIP.EXE"), fs::perms::owner_all);
  writeNumberedList("UP", 2, {.size = 5000});
  for (const char* name : {"FILE1.ZIP", "FILE2.ZIP"}) areaFile("UP", name, 5000);
  const std::string made = listOf("UP");
  constexpr int kRunMs = 60000;
  feed(k('c'));
  feedIdle(kRunMs);
  // Each message has two rows, a key each.
  feed({k('x'), platform::key::space, platform::key::space, platform::key::down, k('t'), platform::altKey('C')});
  feedIdle(kRunMs);
  feed({k('x'), platform::key::space, platform::key::space, platform::key::esc});
  enterArea(1);
  EXPECT_EQ(keysTaken(), 11u);
  EXPECT_EQ(listOf("UP"), made);
  for (unsigned entry : {1u, 2u}) {
    SCOPED_TRACE(entry);
    // Entry 1 is told at keys 2 and 3, after c and the x that closes the frame. Down, t, Alt-C and
    // another x are keys 4 to 7, so the words for entry 2 stand at 8 and 9.
    const std::size_t told = entry == 1 ? 2 : 8;
    EXPECT_EQ(messageTitle(told), "Error!");
    EXPECT_EQ(messageText(told), "Cannot measure 'FILE" + std::to_string(entry) + ".ZIP': access denied (open");
    EXPECT_EQ(messageText(told + 1), "C:\\FILES\\UP\\FILE" + std::to_string(entry) + ".ZIP; a directory).");
  }
}

TEST_F(FileBrowserTest, AShellThatCannotStartIsTold) {
  writeNumberedList("UP", 1);
  // COMSPEC names the shell to start, as in DOS; a path that does not exist makes the start fail
  // before anything runs.
  setEnv("COMSPEC", "/nonexistent/COMMAND.COM");
  feed({platform::altKey('S'), platform::key::space, platform::key::esc});
  enterArea(1);
  EXPECT_EQ(messageTitle(1), "Error!");
  // The path is shortened in the middle, from 24 characters to 22, so that the file name at its
  // end stays readable.
  EXPECT_EQ(messageText(1), "Cannot start the shell /nonexi.../COMMAND.COM: file not found.");
  EXPECT_EQ(listRow(2, 1), "    1 FILE1   .ZIP   Entry 1");  // the list is back
}

TEST_F(FileBrowserTest, SizeUpdateTakesTheFilesLengthWithoutWaiting) {
  // A file of 0 bytes is there and has a size, so 0 has to be written over the 1024 and not be
  // taken for a missing file.
  const struct {
    std::size_t bytes;
    const char* shown;
  } cases[] = {{0, "        0"}, {70000, "    70000"}};
  for (const auto& c : cases) {
    writeList("UP", 1, {entryBytes({.name = "NEW     .ZIP", .size = 1024}, "n")});
    areaFile("UP", "NEW.ZIP", c.bytes);
    const std::string made = listOf("UP");
    const std::size_t first = keysTaken();
    feed({k('z'), platform::key::esc});  // Esc ends the file level: z waits for no key
    enterArea(1);
    std::string expected = made;
    // The header record is skipped and the size of entry 1 replaced; the whole list is then
    // compared, so a change to another byte would show too.
    putU32At(expected, kRecord + 140, static_cast<std::uint32_t>(c.bytes));
    EXPECT_EQ(listOf("UP"), expected);
    EXPECT_EQ(panelText(first + 1, 8, 42, 9), c.shown);
  }
}

TEST_F(FileBrowserTest, SizeUpdateOfAMissingOrUnmeasurableFileLeavesTheRecord) {
  writeList(
      "UP", 2,
      {entryBytes({.name = "GONE    .ZIP", .size = 77}, "g"), entryBytes({.name = "DIR     .ZIP", .size = 88}, "d")});
  // A directory under the entry's name exists but cannot be measured as a file. That is an error
  // to be told, while GONE.ZIP, which is simply absent, is passed over without a message.
  makeDirectories("../FILES/UP/DIR.ZIP");
  const std::string made = listOf("UP");
  feed({k('z'),                                             // 0: not there, no key awaited
        platform::key::down, k('z'), platform::key::space,  // 1-3: cannot be measured: told
        platform::key::space, platform::key::esc});         // the rest of the words, if any
  enterArea(1);
  EXPECT_EQ(listOf("UP"), made);
  EXPECT_EQ(messageTitle(3), "Error!");
  EXPECT_EQ(messageText(3).substr(0, 24), "Cannot measure 'DIR.ZIP'");
}

TEST_F(FileBrowserTest, SearchKeysNeedASpecAndThenLeaveForTheAreaLevel) {
  writeNumberedList("UP", 3);
  // Without a search text the bracket only brings up a message and queues nothing, so the Esc that
  // leaves has to be fed.
  feed({k('['), platform::key::space, platform::key::esc});
  enterArea(1);
  EXPECT_EQ(messageText(1), frame::kNoSearchText);
  EXPECT_FALSE(platform::keyWaiting());

  context.browse.searchSpec = "*.ZIP";
  for (char c : {'[', ']'}) {
    feed(k(c));  // no Esc: the queued one ends the file level
    enterArea(1);
    ASSERT_TRUE(platform::keyWaiting());
    // Behind its Esc the browser has queued the same bracket again, for the area level to start
    // the search with. It is read out here, or the next pass would meet it before its own key.
    EXPECT_EQ(platform::readKey(), platform::keyFor(c));
  }
}

TEST_F(FileBrowserTest, SearchSpecIsEditedAtTheFileLevel) {
  writeNumberedList("UP", 3);
  feed({k('s')});
  // The text is typed in small letters and kept in capitals. Enter ends the input and the Esc
  // after it the file level.
  feedText("*.zip");
  feed({platform::key::enter, platform::key::esc});
  enterArea(1);
  EXPECT_EQ(context.browse.searchSpec, "*.ZIP");
}

// The outside programs look for an entry's file in the directory of the
// area whose list is open, not in a neighbour's that holds the same name.
TEST_F(FileBrowserTest, OutsideCommandsLookInTheOpenAreasDirectory) {
  const struct {
    char key;
    const char* told;
  } cases[] = {
      {'p', "FILE1.ZIP not physically present!"},
      {'c', "FILE1.ZIP not physically present!"},
      {'v', "File not physically present!"},
  };
  writeNumberedList("GAMES", 1);
  // The same name is put into two directories that are not the open area's. A command that looked
  // there would find the file and not give the message.
  areaFile("UP", "FILE1.ZIP", 10);
  areaFile("UTIL", "FILE1.ZIP", 10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const std::size_t first = keysTaken();
    feed({k(c.key), platform::key::space, platform::key::esc});
    enterArea(2);
    EXPECT_EQ(messageText(first + 1), c.told);
  }
}

TEST_F(FileBrowserTest, AVanishedListEndsTheFileLevel) {
  writeNumberedList("UP", 3);
  // The list file went after the area level opened it: the file level
  // ends without waiting for a key (none is fed).
  context.browse.currentArea = 1;
  ASSERT_TRUE(openList().open(bbs(), data::AreaNumber::fromIndex(0)));
  fs::remove(hostPath("DATA/UP.DIR"));
  // The browser is called directly and no key is fed, so waiting for one would throw NoMoreKeys
  // and fail the test.
  fileBrowser(context);
  openList().close();
  EXPECT_EQ(keysTaken(), 0u);
}

TEST_F(FileBrowserTest, DeleteTaggedRemovesThemInOneRewrite) {
  writeNumberedList("UP", 5);
  for (const char* f : {"FILE2.ZIP", "FILE5.ZIP"}) areaFile("UP", f, 5);  // FILE4 is not there
  // No fault is set; the object is here only to note the target of each rename.
  testing::FaultFileSystem counting;
  feed({platform::key::down, k('t'), platform::key::down, platform::key::down, k('t'),  // 0-4: tag 2 and 4
        platform::altKey('D'), kY, kY,                                                  // 5-7
        platform::key::space, platform::key::esc});                                     // 8-9
  enterArea(1);
  EXPECT_EQ(namesOf("UP"), (std::vector<std::string>{"FILE1   .ZIP", "FILE3   .ZIP", "FILE5   .ZIP"}));
  EXPECT_EQ(headerCount("UP"), 3u);
  EXPECT_FALSE(areaFileThere("UP", "FILE2.ZIP"));
  EXPECT_FALSE(areaFileThere("UP", "FILE4.ZIP"));
  // FILE5 was not tagged and keeps its file, even though its entry moves from number 5 to 3 during
  // the delete.
  EXPECT_TRUE(areaFileThere("UP", "FILE5.ZIP"));
  const std::string target = fs::weakly_canonical(hostPath("DATA/UP.DIR")).string();
  std::size_t rewrites = 0;
  // Both paths are resolved first, so that different spellings of one file compare equal. Each
  // comparison adds 1 or 0; removing the two entries one after the other would give 2.
  for (const auto& t : counting.renameTargets()) rewrites += fs::weakly_canonical(t).string() == target;
  EXPECT_EQ(rewrites, 1u);
  EXPECT_EQ(messageText(6), "Remove 2 Tagged Files?");
  EXPECT_EQ(messageText(7), "Delete 2 Tagged Files in DOS too (Y/N)?");
  EXPECT_EQ(messageTitle(8), "Done");
  EXPECT_EQ(messageText(8), "2 records removed, 1 file deleted, 1 not there.");
  // The summary stands over the list as it is now.
  EXPECT_EQ(listRow(8, 2), "    2 FILE3   .ZIP   Entry 3");
  EXPECT_EQ(listRow(8, 3), "    3 FILE5   .ZIP   Entry 5");
  EXPECT_EQ(listRow(8, 4), "");
  EXPECT_NE(titleLine(8).find(", 3 Records ]"), Text::npos);
  EXPECT_NE(titleLine(9).find(", 3 Records ]"), Text::npos);
}

TEST_F(FileBrowserTest, DeleteTaggedAsksForTheCreditOnce) {
  installCreditProgram();
  std::vector<std::string> entries;
  for (std::uint16_t user : {7, 8, 9})
    entries.push_back(entryBytes(
        {.name = "U" + std::to_string(user) + "      .ZIP", .ownerSystem = 0, .ownerUser = user, .size = 4096}, "u"));
  writeList("UP", 3, entries);
  // Alt-T tags the three entries and Alt-D asks three questions: the records, yes; the files, no;
  // the credit, yes. That one last answer stands for all three uploaders.
  feed({platform::altKey('T'), platform::altKey('D'), kY, kN, kY, platform::key::space, platform::key::esc});
  enterArea(1);
  // The program still runs once per entry, in the order of the list, each time with 4096 / 1024 =
  // 4 kilobytes.
  EXPECT_EQ(creditLog(), "UTS.EXE 7 -1 -4\nUTS.EXE 8 -1 -4\nUTS.EXE 9 -1 -4\n");
  EXPECT_EQ(messageText(4), "Remove credit too (Y/N)?");
  // The summary names only what was done; no file was to be deleted, so it says nothing of files.
  EXPECT_EQ(messageText(5), "3 records removed, 3 credits taken back.");
  EXPECT_EQ(listOf("UP"), headerBytes(0));
}

TEST_F(FileBrowserTest, BatchesWithNothingTaggedSaySo) {
  writeNumberedList("UP", 3);
  const std::string made = listOf("UP");
  // Neither batch asks its question when nothing is tagged. The message is the first thing up, at
  // keys 1 and 3, and each space takes one away.
  feed({platform::altKey('D'), platform::key::space, platform::altKey('Z'), platform::key::space, platform::key::esc});
  enterArea(1);
  EXPECT_EQ(listOf("UP"), made);
  EXPECT_EQ(messageText(1), "No entries are tagged.");
  EXPECT_EQ(messageText(3), "No entries are tagged.");
}

TEST_F(FileBrowserTest, SizeUpdateOfTaggedEntries) {
  writeNumberedList("UP", 4, {.size = 500});
  areaFile("UP", "FILE1.ZIP", 500);
  areaFile("UP", "FILE2.ZIP", 0);
  feed({k('t'), platform::key::down, k('t'), platform::key::down, k('t'), platform::altKey('Z'), platform::key::space,
        platform::key::esc});
  enterArea(1);
  EXPECT_EQ(u32At(recordOf("UP", 1), 140), 500u);
  EXPECT_EQ(u32At(recordOf("UP", 2), 140), 0u);
  EXPECT_EQ(u32At(recordOf("UP", 3), 140), 500u);  // not there: left alone
  EXPECT_EQ(messageTitle(6), "Done");
  // Updated counts the files that could be measured, changed those whose size differed: FILE1
  // still has its 500 bytes, FILE2 goes from 500 to 0, and FILE3 is not there.
  EXPECT_EQ(messageText(6), "Sizes of 3 entries: 2 updated (1 changed), 1 not there.");
}

}  // namespace
}  // namespace kav::files
