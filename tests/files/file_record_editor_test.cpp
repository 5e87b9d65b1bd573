// The record editor run on fed keys: what the fields show, what the list,
// the area's directory and the .EXT file hold afterwards.
#include "files/file_record_editor.h"

#include <gtest/gtest.h>

#include "extdesc/ext_desc_editor.h"
#include "files/editor_board.h"
#include "support/fault_file_system.h"
#include "support/time_zone.h"

namespace kav::files {

using namespace testing;  // the board's bytes

namespace {

// Screen positions of the fields on 25 rows (the panel's inside starts at
// row 13, column 4).
constexpr int kNameRow = 14, kNameCol = 14;
// Same sum as for the Name field: Mask lies at row 6, column 65 inside the panel, so 12 + 6 = 18
// and 3 + 65 = 68.
constexpr int kMaskRow = 18, kMaskCol = 68;

// Keeps the terminator in the expected bytes. A padded name of 12 characters becomes 13 bytes, the
// full width of the record's name field.
std::string nul(std::string_view text) { return std::string(text) + '\0'; }

// `record` with dateSeconds set.
std::string withDateSeconds(std::string record, std::uint32_t seconds) {
  // dateSeconds is the 4-byte number at offset 136.
  putU32At(record, 136, seconds);
  return record;
}

class FileRecordEditorTest : public EditorBoard {
 protected:
  // Down from the Name field to field `n`.
  void toField(int n) {
    // Fields count from 1, so field 1 needs no key. The keys fed here come first in the queue and
    // shift every later key index by n - 1, which the tests must add when they ask for a screen or
    // a message.
    for (int i = 1; i < n; ++i) feed(platform::key::down);
  }
};

TEST_F(FileRecordEditorTest, ATypedNameIsShownInCapitalsStoredPaddedAndRenamesTheFileAndItsDescription) {
  const std::string old = entryNamed("OLD     .ZIP", 0x8000);
  startBoard({old});
  areaFile("OLD.ZIP", "old content");
  writeExt(extEntryBytes("OTHER   .ZIP", "x") + extEntryBytes("OLD     .ZIP", "Old text"));
  feedText("readme.txt");
  feed(platform::key::pgDn);
  ASSERT_TRUE(edit(1));

  // Key indexes start at 0: the ten letters are keys 0 to 9, so key 10 is PgDn and this screen
  // shows the finished name before the save.
  EXPECT_EQ(beforeKey(10).text(kNameRow, kNameCol, 12), "README.TXT  ");
  EXPECT_EQ(beforeKey(10).cell(kNameRow, kNameCol).attr, 0x9E);
  EXPECT_EQ(recordOnDisk(1).substr(0, 13), nul("README  .TXT"));
  // The comparison stops at byte 136 because saving computes dateSeconds anew.
  EXPECT_EQ(recordOnDisk(1).substr(13, 123), old.substr(13, 123));  // up to dateSeconds
  EXPECT_FALSE(areaFileThere("OLD.ZIP"));
  EXPECT_EQ(areaFileContent("README.TXT"), "old content");
  // The renamed description keeps its place and its text, and the entry in front of it is
  // unchanged.
  EXPECT_EQ(extOnDisk(), extEntryBytes("OTHER   .ZIP", "x") + extEntryBytes("README  .TXT", "Old text"));
}

TEST_F(FileRecordEditorTest, EveryFieldLiesOnItsPanelValue) {
  // Window row, column and width of fields 1 to 10; the Desc field takes
  // the 58 characters the record can store.
  const struct {
    const char* what;
    int row, col, width;
  } fields[] = {{"Name", 2, 11, 12}, {"UpBy", 2, 35, 35}, {"Desc", 4, 11, 58}, {"Sys", 6, 11, 5}, {"User", 6, 29, 5},
                {"DL'd", 6, 47, 5},  {"Mask", 6, 65, 5},  {"Dat", 8, 10, 8},   {"Typ", 8, 29, 3}, {"Sz", 8, 42, 9}};
  startBoard({entryNamed("FILE    .ZIP")});
  toField(10);
  feed(platform::key::esc);
  ASSERT_TRUE(edit(1));
  for (std::size_t n = 0; n < std::size(fields); ++n) {
    const auto& f = fields[n];
    SCOPED_TRACE(f.what);
    const testing::ScreenShot& s = beforeKey(n);  // the field being edited
    const int row = 12 + f.row, first = 3 + f.col, last = first + f.width - 1;
    EXPECT_EQ(s.cell(row, first).attr, 0x9E);
    EXPECT_EQ(s.cell(row, last).attr, 0x9E);
    EXPECT_NE(s.cell(row, first - 1).attr, 0x9E);
    EXPECT_NE(s.cell(row, last + 1).attr, 0x9E);
    EXPECT_EQ(beforeKey(n == 0 ? 1 : 0).cell(row, first).attr, 0x70) << "the others in 70h";
  }
  // The Ext Desc field: its three characters 254, as they are.
  EXPECT_EQ(beforeKey(0).text(20, 70, 3), "\xFE\xFE\xFE");
  EXPECT_EQ(beforeKey(0).cell(20, 70).attr, 0x70);
}

TEST_F(FileRecordEditorTest, NumberAndDateFieldsTakeOnlyTheirRange) {
  const struct {
    const char* what;
    int field;
    const char* typed;
    const char* refusal;  // nullptr: accepted
    // Refused cases leave this and the next two members at 0, as the loop goes on to the next case
    // before it reads them.
    std::size_t offset;   // of the stored value, little-endian
    int bytes;
    std::uint32_t value;
  } cases[] = {
      {"Sys 65535", 4, "65535", nullptr, 130, 2, 65535},
      {"Sys 65536", 4, "65536", "Enter a number from 0 to 65535.", 0, 0, 0},
      {"Mask 65535", 7, "65535", nullptr, 134, 2, 65535},
      {"Typ 255", 9, "255", nullptr, 127, 1, 255},
      {"Typ 256", 9, "256", "Enter a number from 0 to 255.", 0, 0, 0},
      {"Sz 999999999", 10, "999999999", nullptr, 140, 4, 999999999},
      {"a date that is none", 8, "022993", "Enter a valid date (mm/dd/yy).", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startBoard({entryNamed("FILE    .ZIP")});
    const std::string before = listOnDisk();
    toField(c.field);
    feedText(c.typed);
    feed(platform::key::pgDn);
    // Index of the key after PgDn, the one the message waits for. For "Sys 65536": Downs are keys
    // 0 to 2, digits 3 to 7, PgDn is 8 and the closing Space is 9, which is 3 + 5 + 1.
    const std::size_t message = static_cast<std::size_t>(c.field - 1) + std::string_view(c.typed).size() + 1;
    if (c.refusal) feed({platform::key::space, platform::key::esc});  // the key that closes the message, then leave
    ASSERT_TRUE(edit(1));
    if (c.refusal) {
      EXPECT_EQ(messageBeforeKey(message), c.refusal);
      EXPECT_EQ(listOnDisk(), before);
      EXPECT_GE(device().bells(), 1);
      continue;
    }
    const std::string r = recordOnDisk(1);
    std::uint32_t value = 0;
    // Reads from the highest byte down: 999999999 is 3B9AC9FFh, stored as FF C9 9A 3B, so 3B goes
    // in first. The cast matters where char is signed, since a byte such as FFh would otherwise be
    // widened to a negative number and set all the bits above it.
    for (int i = c.bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(r[c.offset + i]);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(FileRecordEditorTest, TheNameFieldRefusesWhatIsNoFileName) {
  const struct {
    const char* typed;  // "" clears the field
    bool accepted;
    const char* stored;
  } cases[] = {
      {"", false, nullptr},
      {"A.B.C", false, nullptr},
      {"ABCDEFGHI", false, nullptr},
      {"ABCDEFGHI.X", false, nullptr},
      {"A%B", false, nullptr},
      {"A+B.ZIP", false, nullptr},
      {"C:X", false, nullptr},
      {"A[B].ZIP", true, "A[B]    .ZIP"},
      {"A\"B.ZIP", true, "A\"B     .ZIP"},
      {"a.bcdefghijk", true, "A       .BCD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    startBoard({entryNamed("OLD     .ZIP")});
    const std::string before = listOnDisk();
    const std::size_t typedKeys = *c.typed ? std::string_view(c.typed).size() : 1;
    if (*c.typed)
      feedText(c.typed);
    else
      feed(platform::ctrlKey('Y'));
    feed(platform::key::pgDn);
    if (c.accepted) {
      ASSERT_TRUE(edit(1));
      EXPECT_EQ(recordOnDisk(1).substr(0, 13), nul(c.stored));
    } else {
      feed({platform::key::space, platform::key::esc});  // the key that closes the message, then leave
      ASSERT_TRUE(edit(1));
      EXPECT_EQ(messageBeforeKey(typedKeys + 1), "Not a valid filename.");
      EXPECT_EQ(listOnDisk(), before);
    }
  }
}

// Two-digit years below 70 are 20yy: 01/04/27 is 2027 (older versions of
// kav wrote the seconds of 12/28/2012), and 02/29/00 is a day; 70 and
// above are 19yy, as the board reads them (01/02/70 was once 2070).
TEST_F(FileRecordEditorTest, TheDateIsStoredWithItsSecondsFromNoonOfThatDay) {
  const ScopedTimeZone zone("UTC0");
  const struct {
    const char* typed;
    const char* stored;
    std::uint32_t seconds;
  } cases[] = {{"011592", "01/15/92", 695476800},
               {"010427", "01/04/27", 1799064000},
               {"022900", "02/29/00", 951825600},
               {"010270", "01/02/70", 129600}};
  for (const auto& c : cases) {
    startBoard({entryNamed("FILE    .ZIP")});
    toField(8);
    feedText(c.typed);
    feed(platform::key::pgDn);
    ASSERT_TRUE(edit(1)) << c.typed;
    EXPECT_EQ(recordOnDisk(1).substr(72, 9), nul(c.stored));
    EXPECT_EQ(u32At(recordOnDisk(1), 136), c.seconds) << c.typed;
  }
}

// Seconds that are no moment of the entry's day are computed anew; the
// board's time of the upload, a moment of that day, stays.
TEST_F(FileRecordEditorTest, PgDnWithoutAChangeRewritesTheRecordWithItsSecondsComputedAnew) {
  const ScopedTimeZone zone("UTC0");
  const struct {
    const char* date;
    std::uint32_t stored, written;
  } cases[] = {{"01/15/92", 1, 695476800},
               {"01/04/27", 1356696000, 1799064000},                      // an older kav's seconds
               {"01/15/92", 695476800 + 3 * 3600, 695476800 + 3 * 3600},  // the board's
               {"01/01/70", 65536, 65536}};  // a new entry's, a moment of 01/01/70 (once dated 2070)
  for (const auto& c : cases) {
    std::string record = entryNamed("FILE    .ZIP", 0x8001);
    putBytes(record, 72, nul(c.date));
    putU32At(record, 136, c.stored);
    startBoard({record});
    feed(platform::key::pgDn);
    ASSERT_TRUE(edit(1));
    // Every other byte as it was, the junk after each NUL and the reserved
    // bytes too.
    EXPECT_EQ(recordOnDisk(1), withDateSeconds(record, c.written)) << c.date << " " << c.stored;
  }
}

TEST_F(FileRecordEditorTest, AFieldLeftUntouchedKeepsWhatItCannotShow) {
  std::string record = entryNamed("FILE    .ZIP");
  // With its NUL this fills the 46 bytes from 81 to 126, but the field on the screen is 35 wide.
  // Writing back what the screen shows would cut the name.
  const std::string longUploader = "An uploader with a name of forty-five letters";  // 45
  putBytes(record, 81, nul(longUploader));
  putU32At(record, 140, static_cast<std::uint32_t>(-5));  // a size the field cannot hold
  putBytes(record, 72, nul("13/45/99"));                  // no date, left by another program
  // The date converts to no time, so the save has nothing to compute from and must leave this
  // number alone.
  putU32At(record, 136, 777);
  startBoard({record});
  feed(platform::key::pgDn);
  ASSERT_TRUE(edit(1));
  EXPECT_EQ(recordOnDisk(1), record);

  // A changed uploader is what the field holds.
  startBoard({record});
  toField(2);
  feedText("Sysop");
  feed(platform::key::pgDn);
  ASSERT_TRUE(edit(1));
  // The first typed letter replaces the old text instead of being inserted. Six bytes are written,
  // 81 to 86; from 87 on the tail of the longer name is still there, along with the odd date,
  // seconds and size.
  EXPECT_EQ(recordOnDisk(1).substr(81, 6), nul("Sysop"));
  EXPECT_EQ(recordOnDisk(1).substr(87), record.substr(87));
}

TEST_F(FileRecordEditorTest, ANameThatNamesTheSameFileRenamesNothing) {
  const struct {
    const char* stored;
    const char* onDisk;
    const char* typed;  // nullptr: the name is left as it is
  } cases[] = {
      {"NEW     .ZIP", "NEW.ZIP", "NEW.ZIP"},
      {"new.zip", "new.zip", nullptr},  // not in padded form, as another program wrote it
      {"new.zip", "new.zip", "NEW.ZIP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    startBoard({entryNamed(c.stored, 0x8000)});
    areaFile(c.onDisk, "content");
    const std::string ext = extEntryBytes(c.stored, "Text");
    writeExt(ext);
    if (c.typed) feedText(c.typed);
    feed(platform::key::pgDn);
    ASSERT_TRUE(edit(1));
    // The record gets the padded capital form even where the name was not touched, while the file
    // and the .EXT entry keep their own spelling.
    EXPECT_EQ(recordOnDisk(1).substr(0, 13), nul("NEW     .ZIP"));
    EXPECT_EQ(areaFileContent(c.onDisk), "content");
    EXPECT_EQ(extOnDisk(), ext);
  }
}

TEST_F(FileRecordEditorTest, TheFileIsFoundUnderAnAreaPathWithoutItsBackslash) {
  // The separator has to be added when the path is put together, or the file would be looked for
  // as upOLD.ZIP in the directory above.
  startBoard({entryNamed("OLD     .ZIP")}, 25, "c:\\files\\up");
  areaFile("OLD.ZIP");
  feedText("NEW.ZIP");
  feed(platform::key::pgDn);
  ASSERT_TRUE(edit(1));
  EXPECT_FALSE(areaFileThere("OLD.ZIP"));
  EXPECT_TRUE(areaFileThere("NEW.ZIP"));
}

TEST_F(FileRecordEditorTest, ANewNameThatIsTakenIsRefusedAndNothingIsSaved) {
  const struct {
    bool fileThere;    // README.TXT is in the area's directory
    bool listedThere;  // another entry of the list is README.TXT
    const char* message;
  } cases[] = {
      {true, false, "README.TXT already exists; nothing was saved."},
      {false, true, "README.TXT is already listed in this area; nothing was saved."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> entries{entryNamed("OLD     .ZIP", 0x8000)};
    if (c.listedThere) entries.push_back(entryNamed("README  .TXT", 0x8000));
    startBoard(entries);
    areaFile("OLD.ZIP", "old");
    if (c.fileThere) areaFile("README.TXT", "another file");
    // A description is already stored under the new name, so a rename that went ahead in spite of
    // the refusal would show up in these bytes.
    const std::string ext = extEntryBytes("OLD     .ZIP", "Old text") + extEntryBytes("README  .TXT", "Its own");
    writeExt(ext);
    const std::string list = listOnDisk();
    feedText("readme.txt");
    feed({platform::key::pgDn, platform::key::space});
    // Editing goes on at the Name field; the description typed is kept
    // until the operator leaves.
    feed({platform::key::down, platform::key::down});
    feedText("Changed");
    feed(platform::key::esc);
    ASSERT_TRUE(edit(1));
    // Ten letters and PgDn are keys 0 to 10, so the message stands before key 11, the Space that
    // closes it.
    EXPECT_EQ(messageBeforeKey(11), c.message);
    EXPECT_EQ(listOnDisk(), list);
    EXPECT_EQ(areaFileContent("OLD.ZIP"), "old");
    if (c.fileThere) {
      EXPECT_EQ(areaFileContent("README.TXT"), "another file");
    }
    EXPECT_EQ(extOnDisk(), ext);
  }
}

TEST_F(FileRecordEditorTest, ASecondSaveOfTheSameEditRenamesNothingMore) {
  startBoard({entryNamed("OLD     .ZIP", 0x8000)});
  areaFile("OLD.ZIP");
  writeExt(extEntryBytes("OLD     .ZIP", "Old text"));
  feedText("readme.txt");
  // Alt-B saves and stays in the editor, and PgDn then saves again with the same name in the
  // field. The second save must take README.TXT as the current name; measured against OLD.ZIP it
  // would try to rename a file that is gone.
  feed({platform::altKey('B'), platform::key::pgDn});
  ASSERT_TRUE(edit(1));
  EXPECT_TRUE(areaFileThere("README.TXT"));
  EXPECT_EQ(extOnDisk(), extEntryBytes("README  .TXT", "Old text"));
  EXPECT_EQ(recordOnDisk(1).substr(0, 13), nul("README  .TXT"));
}

TEST_F(FileRecordEditorTest, LeavingOnTheSizeFieldMakesTheNextEditStartThere) {
  startBoard({entryNamed("ONE     .ZIP"), entryNamed("TWO     .ZIP")});
  toField(10);
  feed(platform::key::pgDn);
  ASSERT_TRUE(edit(1));
  // No Downs here: the field the last edit ended on outlives that call, so the digits land in Sz
  // of the second entry. Had the cursor started at Name, the name check below would fail.
  feedText("777");
  feed(platform::key::pgDn);
  ASSERT_TRUE(edit(2));
  EXPECT_EQ(u32At(recordOnDisk(2), 140), 777u);
  EXPECT_EQ(recordOnDisk(2).substr(0, 13), nul("TWO     .ZIP"));
}

TEST_F(FileRecordEditorTest, EscAndF1LeaveWithoutSaving) {
  const struct {
    const char* name;
    std::vector<platform::KeyCode> keys;
  } cases[] = {
      {"Esc", {platform::key::esc}},
      {"F1", {platform::key::f1, platform::key::space}},  // the command reference, then the key that closes it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startBoard({entryNamed("OLD     .ZIP")});
    areaFile("OLD.ZIP");
    const std::string list = listOnDisk();
    feedText("NEW.ZIP");
    // Moves on to Desc, so that two changed fields, one of them already left, are pending when the
    // edit is given up.
    feed({platform::key::down, platform::key::down});
    feedText("Changed");
    for (platform::KeyCode k : c.keys) feed(k);
    ASSERT_TRUE(edit(1));
    EXPECT_EQ(listOnDisk(), list);
    EXPECT_TRUE(areaFileThere("OLD.ZIP"));
  }
}

TEST_F(FileRecordEditorTest, AltBSavesSwitchesTheBeepAndGoesOn) {
  startBoard({entryNamed("FILE    .ZIP")});
  toField(3);
  feedText("Saved by Alt-B");
  feed(platform::altKey('B'));
  // A letter in a number field is refused: with the beep off, silently.
  feed({platform::key::down, platform::keyFor('x'), platform::key::esc});
  ASSERT_TRUE(edit(1));
  EXPECT_EQ(recordOnDisk(1).substr(13, 15), nul("Saved by Alt-B"));
  // The same kind of refusal rings at least once with the beep on, as the range test checks. A
  // count of 0 therefore shows that Alt-B switched it off before the letter came.
  EXPECT_EQ(device().bells(), 0);

  // Alt-B on a value the field refuses saves nothing.
  startBoard({entryNamed("FILE    .ZIP")});
  const std::string list = listOnDisk();
  feedText("A.B.C");
  feed({platform::altKey('B'), platform::key::space, platform::key::esc});
  ASSERT_TRUE(edit(1));
  // Five letters are keys 0 to 4 and Alt-B is key 5, so the message is up before key 6.
  EXPECT_EQ(messageBeforeKey(6), "Not a valid filename.");
  EXPECT_EQ(listOnDisk(), list);
}

TEST_F(FileRecordEditorTest, ANewDescriptionFromTheExtDescFieldShowsInTheMaskAtOnce) {
  startBoard({entryNamed("FILE    .ZIP", 1)});
  // Up from the Name field goes round to Ext Desc, which opens the editor.
  feed({platform::key::up, platform::keyFor('y')});
  feedText("Hello");
  feed({platform::key::esc, platform::key::pgDn});
  ASSERT_TRUE(edit(1));
  const testing::ScreenShot& back = beforeKey(8);  // the record editor again
  EXPECT_EQ(back.text(kMaskRow, kMaskCol, 5), "32769");
  EXPECT_EQ(back.cell(kNameRow, kNameCol).attr, 0x9E);  // on the field it came from
  EXPECT_EQ(maskOnDisk(1), 32769);
  EXPECT_EQ(extOnDisk(), extEntryBytes("FILE    .ZIP", "Hello"));
}

TEST_F(FileRecordEditorTest, ARemovedDescriptionClearsTheMaskBitEvenWhenTheEditIsLeftWithEsc) {
  startBoard({entryNamed("FILE    .ZIP", 0x8002)});
  writeExt(extEntryBytes("FILE    .ZIP", "Old text"));
  // Ctrl-Y deletes the one line of text, and leaving the empty description with Esc removes its
  // entry from the .EXT file. The next Esc, key 3, leaves the record editor.
  feed({platform::key::up, platform::ctrlKey('Y'), platform::key::esc});
  feed(platform::key::esc);
  ASSERT_TRUE(edit(1));
  EXPECT_EQ(beforeKey(3).text(kMaskRow, kMaskCol, 5), "    2");
  // 8002h without 8000h is 2. The bit describes the .EXT file, which has already changed, so it
  // reaches the disk apart from the save that Esc skips.
  EXPECT_EQ(maskOnDisk(1), 2);
  EXPECT_EQ(extOnDisk(), "");
}

TEST_F(FileRecordEditorTest, OpeningAnExistingDescriptionKeepsTheRepairedFlag) {
  startBoard({entryNamed("FILE    .ZIP", 0)});
  writeExt(extEntryBytes("FILE    .ZIP", "Old text"));
  // The mask starts at 0 although a description exists, and opening it sets the flag. PgDn then
  // has to save the mask with that flag, not the 0 read when the edit began.
  feed({platform::key::up, platform::key::esc, platform::key::pgDn});
  ASSERT_TRUE(edit(1));
  EXPECT_EQ(maskOnDisk(1), 0x8000);
}

TEST_F(FileRecordEditorTest, EnterAndEInTheFileBrowserEditTheHighlightedEntry) {
  for (platform::KeyCode k : {platform::key::enter, platform::keyFor('e')}) {
    SCOPED_TRACE(k);
    startBoard({entryNamed("ONE     .ZIP"), entryNamed("TWO     .ZIP")});
    feed({platform::key::down, k});
    feedText("three.zip");
    feed({platform::key::pgDn, platform::key::esc});
    ASSERT_TRUE(browse());
    EXPECT_EQ(recordOnDisk(2).substr(0, 13), nul("THREE   .ZIP"));
    EXPECT_EQ(recordOnDisk(1).substr(0, 13), nul("ONE     .ZIP"));
  }
}

TEST_F(FileRecordEditorTest, AnAddedEntryOpensInTheEditor) {
  startBoard({entryNamed("ONE     .ZIP")});
  feed(platform::keyFor('a'));
  feedText("added.zip");
  feed({platform::key::pgDn, platform::key::esc});
  ASSERT_TRUE(browse());
  // The new entry goes in after the current one, so it is record 2.
  EXPECT_EQ(recordOnDisk(2).substr(0, 13), nul("ADDED   .ZIP"));
}

TEST_F(FileRecordEditorTest, XInTheFileBrowserWritesTheHighlightedEntrysDescription) {
  startBoard({entryNamed("ONE     .ZIP"), entryNamed("TWO     .ZIP")});
  feed({platform::key::down, platform::keyFor('x'), platform::keyFor('y')});
  feedText("Two");
  feed({platform::key::esc, platform::key::esc});
  ASSERT_TRUE(browse());
  EXPECT_EQ(extOnDisk(), extEntryBytes("TWO     .ZIP", "Two"));
  EXPECT_EQ(maskOnDisk(2), 0x8000);
  EXPECT_EQ(maskOnDisk(1), 0);
  // Keys 0 to 6 are Down, x, y, three letters and the Esc out of the description. Key 7 is the Esc
  // that leaves the browser, so this is the list with its panel already brought up to date.
  EXPECT_EQ(beforeKey(7).text(20, 70, 3), "Yes");  // the panel, back in the list
}

TEST_F(FileRecordEditorTest, ADescriptionThatCannotBeRenamedTakesTheFileBackToItsName) {
  // The .EXT file cannot be rewritten: its scratch file cannot be made.
  // Then the file gets its old name back and nothing is saved -- or, when
  // even that rename fails, the list follows the file to its new name.
  std::uint64_t renameBack = 0;  // the call that renames the file back
  for (bool backFails : {false, true}) {
    SCOPED_TRACE(backFails ? "the rename back fails" : "the rename back works");
    startBoard({entryNamed("OLD     .ZIP", 0x8000)});
    areaFile("OLD.ZIP", "old");
    const std::string ext = extEntryBytes("OLD     .ZIP", "Old text");
    writeExt(ext);
    const std::string list = listOnDisk();
    feedText("readme.txt");
    feed({platform::key::pgDn, platform::key::space, platform::key::esc});
    // Made after the board's files are written, so the setup calls are not in its log. Both passes
    // make the same calls up to the rename back, which is why the number found in one fits the
    // other.
    testing::FaultFileSystem faults;
    faults.failOpens("LIAHDMFO.JKS");
    if (backFails) faults.failOperation(renameBack, dos::accessDenied);
    ASSERT_TRUE(edit(1));
    // Calls are numbered from 1 and the log is indexed from 0. The last match wins: the first
    // rename gives the file its new name, and the later one takes it back.
    for (std::uint64_t k = 1; k <= faults.log().size(); ++k) {
      if (faults.log()[k - 1].kind == "rename") renameBack = k;
    }
    EXPECT_EQ(extOnDisk(), ext);
    if (!backFails) {
      EXPECT_EQ(messageBeforeKey(11), "Description not renamed: access denied; name kept.");
      EXPECT_EQ(listOnDisk(), list);
      EXPECT_EQ(areaFileContent("OLD.ZIP"), "old");
    } else {
      EXPECT_EQ(messageBeforeKey(11), "File renamed, description not: access denied.");
      // The file could not be taken back, so the record is saved under the new name; with the old
      // one the list would point to a file that is no longer there.
      EXPECT_EQ(recordOnDisk(1).substr(0, 13), nul("README  .TXT"));
      EXPECT_EQ(areaFileContent("README.TXT"), "old");
    }
  }
}

}  // namespace
}  // namespace kav::files
