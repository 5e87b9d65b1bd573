// The area record editor on fed keys: the fields in the panel, what each
// ending key does, the checks of the fields, the saved bytes of DIRS.DAT
// and the renamed files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string_view>

#include "area_screen_board.h"
#include "data/area_record.h"

namespace kav::areas {

using namespace testing;  // the board's bytes

namespace {

// Keys to feed, in order: codes, typed text, Tabs.
struct Keys {
  // edit() feeds Down and Enter ahead of these, so codes[i] is fed key 2 + i. The tests work out
  // their beforeKey() indexes from that.
  std::vector<platform::KeyCode> codes;
  // Handing back the object lets codes, text and Tabs be chained in the order they are pressed. On
  // a temporary the result is good for an argument of edit(), but not for a reference kept beyond
  // that statement.
  Keys& operator()(platform::KeyCode k) {
    codes.push_back(k);
    return *this;
  }
  Keys& type(std::string_view text) {
    for (char c : text) codes.push_back(platform::keyFor(c));
    return *this;
  }
  // From the name field 1 Tab leads to the file name, 2 to the path, 3 to the DSL, 4 to the age, 5
  // to the DAR, 6 to the maximum and 7 to the mask.
  Keys& tabs(int n) {
    for (int i = 0; i < n; ++i) codes.push_back(platform::key::tab);
    return *this;
  }
};

// Screen cells of the fields (25 rows): row, column.
struct At {
  int row, col;
};
constexpr At kName{14, 14}, kFile{14, 66}, kPath{16, 14}, kDsl{18, 14}, kDar{18, 69};

class AreaEditorTest : public AreaScreenBoard {
 protected:
  void SetUp() override {
    AreaScreenBoard::SetUp();
    // The second path lacks the closing backslash that the other two have. A save adds it, so
    // saving shows in DIRS.DAT even when the path itself was left alone.
    records = {areaRecordBytes("Sysop", "SYSOP", "C:\\SYSOP\\"), areaRecordBytes("New", "NEW", "C:\\FILES\\NEW"),
               areaRecordBytes("Games", "GAMES", "C:\\GAMES\\")};
  }

  // Opens the editor on the second area (Down, Enter) and feeds `keys`; the
  // run ends where the program waits for a key no test fed.  The editor's
  // first key is fed key 2.  `prepare` changes the board first.
  void edit(const Keys& keys, const std::function<void()>& prepare = {}) {
    // Several tests call this in a loop, so files renamed or added by the run before must be gone
    // before the board is laid out again.
    std::filesystem::remove_all(hostPath("DATA"));
    startDataBoard(records);
    if (prepare) prepare();
    // Read after prepare, so that it holds the bytes the editor meets and a comparison with dirs()
    // shows what the run has written.
    before = dirs();
    feed({platform::key::down, platform::key::enter});
    for (platform::KeyCode k : keys.codes) feed(k);
    browse();
  }

  data::AreaRecord stored(std::size_t index) const {
    const std::string r = areaRecordOnDisk(index);
    return data::decodeAreaRecord(data::ConstAreaBytes(r.data(), 141));
  }
  // The attribute of a field's first cell tells whether it is being edited: the tests expect 0x9E
  // for the current field and 0x70 for another.
  platform::Cell at(std::size_t key, At field) const { return beforeKey(key).cell(field.row, field.col); }

  std::vector<std::string> records;
  std::string before;
};

TEST_F(AreaEditorTest, EscAndF1LeaveWithoutSaving) {
  const struct {
    const char* what;
    std::vector<platform::KeyCode> leave;
  } cases[] = {{"Esc", {platform::key::esc}},
               {"F1, then a key for the reference", {platform::key::f1, platform::keyFor('x')}}};
  for (const auto& c : cases) {
    Keys keys;
    keys.type("Changed").tabs(1).type("OTHER").tabs(2).type("99");
    for (platform::KeyCode k : c.leave) keys(k);
    // These are meant for the list: Esc raises its question and n turns it down. Were the editor
    // still open, this Esc would be spent on closing it and no question would stand there.
    keys(platform::key::esc)(platform::keyFor('n'));
    edit(keys);
    EXPECT_EQ(dirs(), before) << c.what;
    EXPECT_TRUE(fileThere("DATA/NEW.DIR")) << c.what;
    // The n is the last key fed, at 2 + size - 1, and the question is on the screen just before
    // it.
    const std::size_t question = 2 + keys.codes.size() - 1;
    EXPECT_EQ(messageTextBeforeKey(question), "Leave KAV Now (Y/N)?") << c.what << ": the editor was left";
    EXPECT_EQ(beforeKey(question).text(kName.row, kName.col, 8), "New     ")
        << c.what << ": the panel shows the old values";
    EXPECT_EQ(beforeKey(question).text(kFile.row, kFile.col, 8), "NEW     ") << c.what;
    if (c.leave.size() == 2) {
      EXPECT_NE(beforeKey(question - 2).text(3, 5, 70).find("[ Available Commands ]"), Text::npos)
          << "the reference was up when the key after F1 was pressed";
    }
  }
}

TEST_F(AreaEditorTest, EveryEndingKeySavesAndLeaves) {
  std::string expected = records[1];
  expected[131] = 30;
  // The path starts at byte 50. The new text is 13 characters and a NUL; the length 14 is given
  // because a string made from the literal alone would stop at the NUL.
  expected.replace(50, 14, std::string("C:\\FILES\\NEW\\\0", 14));  // the path gains its backslash
  const std::vector<platform::KeyCode> endings[] = {
      {platform::key::pgDn},
      {platform::key::pgUp},
      {platform::key::ctrlEnter},
      {platform::ctrlKey('K'), platform::ctrlKey('D')},
      {platform::ctrlKey('K'), platform::ctrlKey('Q')},
  };
  for (const auto& ending : endings) {
    Keys keys;
    keys.tabs(3).type("30");
    for (platform::KeyCode k : ending) keys(k);
    keys(platform::key::esc)(platform::keyFor('n'));
    edit(keys);
    EXPECT_EQ(dirs(), records[0] + expected + records[2]) << "ending key " << std::hex << ending[0];
    EXPECT_EQ(messageTextBeforeKey(2 + keys.codes.size() - 1), "Leave KAV Now (Y/N)?") << std::hex << ending[0];
  }
}

TEST_F(AreaEditorTest, ANewFileNameRenamesTheListAndThenTheDescriptions) {
  // NEW.DIR and NEW.EXT hold their own names as content, so a file found under a new name still
  // tells which one it was.
  const struct {
    const char* what;
    bool listThere;
    std::vector<const char*> after;  // in DATA besides DIRS.DAT, with their old content
    std::vector<const char*> was;
  } cases[] = {
      {"both files", true, {"UPLOADS.DIR", "UPLOADS.EXT"}, {"NEW.DIR", "NEW.EXT"}},
      {"no NEW.DIR: neither is renamed", false, {"NEW.EXT"}, {"NEW.EXT"}},
  };
  for (const auto& c : cases) {
    edit(Keys().tabs(1).type("UPLOADS")(platform::key::pgDn), [&] {
      if (!c.listThere) std::filesystem::remove(hostPath("DATA/NEW.DIR"));
    });
    EXPECT_EQ(data::fieldText(stored(1).fileName), "UPLOADS") << c.what;
    for (std::size_t i = 0; i < c.after.size(); ++i) {
      EXPECT_EQ(readBytes(std::string("DATA/") + c.after[i]), c.was[i]) << c.what << ": " << c.after[i];
    }
    EXPECT_EQ(fileThere("DATA/NEW.DIR"), false) << c.what;
    // The descriptions follow the list: NEW.EXT moves only when NEW.DIR was there to be renamed,
    // while the record takes the new file name either way.
    EXPECT_EQ(fileThere("DATA/NEW.EXT"), !c.listThere) << c.what;
  }
}

TEST_F(AreaEditorTest, FileNamesAreCheckedWhenTheFieldIsLeft) {
  const struct {
    const char* typed;   // nullptr: the field emptied with Ctrl-Y
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"READ.ME", nullptr}, {nullptr, nullptr}, {"A B", nullptr}, {"A+B", nullptr}, {" NEWER ", "NEWER"},
  };
  for (const auto& c : cases) {
    Keys keys;
    keys.tabs(1);
    if (c.typed)
      keys.type(c.typed);
    else
      keys(platform::ctrlKey('Y'));
    keys(platform::key::tab);
    // Counted after the Tab was added, this is the index of the key that follows it, so its screen
    // shows what the Tab did.
    const std::size_t afterTab = 2 + keys.codes.size();
    keys(c.stored ? platform::key::pgDn : platform::key::esc);
    edit(keys);
    const std::string what = c.typed ? c.typed : "(empty)";
    if (c.stored) {
      EXPECT_EQ(data::fieldText(stored(1).fileName), c.stored) << what;
      EXPECT_EQ(readBytes("DATA/NEWER.DIR"), "NEW.DIR") << what;
      EXPECT_EQ(device().bells(), 0) << what;
    } else {
      EXPECT_EQ(dirs(), before) << what;
      EXPECT_EQ(device().bells(), 1) << what << ": the refusal beeps";
      EXPECT_EQ(at(afterTab, kFile).attr, 0x9E) << what << ": still in the file name";
      EXPECT_EQ(at(afterTab, kPath).attr, 0x70) << what;
      EXPECT_NE(beforeKey(afterTab).text(11, 35, 10), "[ Error! ]") << what << ": no message";
    }
  }
}

TEST_F(AreaEditorTest, TheDarLetterIsStoredAsItsBitAndASetOfSeveralBitsSurvives) {
  // Letters A to P stand for bits 0 to 15, so O is 1 << 14 = 0x4000 and P is 1 << 15 = 0x8000. A
  // set of several bits has no single letter and shows as *; it is kept unless something is typed
  // over it.
  const struct {
    const char* what;
    std::uint16_t storedBefore;
    const char* typed;
    std::uint16_t storedAfter;
  } cases[] = {
      {"O", 0x0004, "O", 0x4000},
      {"o, turned to upper case", 0x0004, "o", 0x4000},
      {"a blank", 0x0004, " ", 0x0000},
      {"several bits, nothing typed", 0x0003, "", 0x0003},
      {"several bits, P typed", 0x0003, "P", 0x8000},
  };
  for (const auto& c : cases) {
    records[1][133] = static_cast<char>(c.storedBefore & 0xFF);
    records[1][134] = static_cast<char>(c.storedBefore >> 8);
    edit(Keys().tabs(5).type(c.typed)(platform::key::pgDn));
    EXPECT_EQ(stored(1).dar, c.storedAfter) << c.what;
    if (c.storedBefore == 0x0003) {
      // Five Tabs are keys 2 to 6, so the screen before key 7 is the DAR field just entered, with
      // nothing typed yet.
      EXPECT_EQ(at(2 + 5, kDar).ch, '*') << c.what;
    }
  }
  // A character in the field's range that is no letter A to P is refused.
  records[1][133] = 0x04, records[1][134] = 0;
  edit(Keys().tabs(5).type("1")(platform::key::pgDn)(platform::key::esc));
  EXPECT_EQ(dirs(), before);
  EXPECT_EQ(device().bells(), 1);
}

TEST_F(AreaEditorTest, NumberFieldsTakeOnlyTheirRange) {
  // A value out of range is refused as a whole when PgDn tries to save it, but a digit too many is
  // refused as it is typed: of 10000 the field keeps 1000, beeps once, and PgDn saves that.
  const struct {
    const char* what;
    int tabs;
    const char* typed;
    bool accepted;
    std::size_t offset;
    std::uint16_t value;  // stored, little-endian from `offset`
    int bytes;
    int bells;
  } cases[] = {
      {"DSL 255", 3, "255", true, 131, 255, 1, 0},
      {"DSL 256", 3, "256", false, 0, 0, 0, 1},
      {"age 99", 4, "99", true, 132, 99, 1, 0},
      {"age 100", 4, "100", false, 0, 0, 0, 1},
      {"max 0", 6, "0", false, 0, 0, 0, 1},
      {"max 9999", 6, "9999", true, 135, 9999, 2, 0},
      {"max 10000: the fifth digit does not go in", 6, "10000", true, 135, 1000, 2, 1},
      {"mask 65535", 7, "65535", true, 137, 65535, 2, 0},
      {"mask 65536", 7, "65536", false, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    Keys keys;
    keys.tabs(c.tabs).type(c.typed)(platform::key::pgDn);
    if (!c.accepted) keys(platform::key::esc);
    edit(keys);
    EXPECT_EQ(device().bells(), c.bells) << c.what;
    if (!c.accepted) {
      EXPECT_EQ(dirs(), before) << c.what;
      continue;
    }
    const std::string r = areaRecordOnDisk(1);
    // Without the cast a byte such as 0xFF would turn negative where char is signed. 9999 is
    // 0x270F, stored as 0F 27, and comes back as 15 + 39 * 256.
    unsigned value = static_cast<unsigned char>(r[c.offset]);
    if (c.bytes == 2) value |= static_cast<unsigned>(static_cast<unsigned char>(r[c.offset + 1])) << 8;
    EXPECT_EQ(value, c.value) << c.what;
  }
}

TEST_F(AreaEditorTest, AStoredNumberWiderThanItsFieldSurvivesWhenLeftAlone) {
  // 0x2710 is 10000, low byte first. The field takes four digits, so it could not give this value
  // back if it were typed again.
  records[1][135] = 0x10, records[1][136] = 0x27;  // max 10000, as the board may hold
  edit(Keys().tabs(3).type("40")(platform::key::pgDn));
  EXPECT_EQ(stored(1).maxFiles, 10000);
  EXPECT_EQ(stored(1).dsl, 40);
}

TEST_F(AreaEditorTest, AStoredPathIsNeverCutAndEndsWithOneSeparator) {
  // 3 + 67 = 70 characters, more than the 60 the field shows. Left alone, all 70 stay and a
  // backslash is added; once edited, the shown 60 less the one Backspace takes leave 59, plus the
  // backslash.
  const std::string longPath = "C:\\" + std::string(67, 'P');
  // Typed paths are turned to upper case, while a stored one left alone keeps its case. A slash at
  // the end counts as an ending just as a backslash does.
  const struct {
    const char* what;
    std::string storedBefore;
    Keys keys;
    std::string storedAfter;
  } cases[] = {
      {"a long path, another field edited: kept whole, with its backslash", longPath, Keys().tabs(3).type("40"),
       longPath + "\\"},
      {"a long path edited: its 60 characters shown", longPath,
       Keys().tabs(2)(platform::key::end)(platform::key::backspace), longPath.substr(0, 59) + "\\"},
      {"typed without an ending: the backslash", "C:\\FILES\\NEW", Keys().tabs(2).type("c:\\up"), "C:\\UP\\"},
      {"typed with a slash at its end: kept so", "C:\\FILES\\NEW", Keys().tabs(2).type("dloads/up/"), "DLOADS/UP/"},
      {"stored with a slash at its end, left alone", "dloads/new/", Keys().tabs(3).type("40"), "dloads/new/"},
  };
  for (const auto& c : cases) {
    records[1] = areaRecordBytes("New", "NEW", c.storedBefore);
    Keys keys = c.keys;
    edit(keys(platform::key::pgDn));
    EXPECT_EQ(data::fieldText(stored(1).path), c.storedAfter) << c.what;
    if (c.storedBefore == longPath) {
      EXPECT_EQ(beforeKey(2).text(kPath.row, kPath.col, 61), longPath.substr(0, 60) + " ")
          << c.what << ": the panel's last path column is not part of the field";
    }
  }
}

TEST_F(AreaEditorTest, AltBSavesSwitchesTheBeepAndStartsAgainWhereThisOpeningStarted) {
  Keys keys;
  keys.tabs(3).type("77")(platform::altKey('B'));
  const std::size_t secondPass = 2 + keys.codes.size();
  keys.tabs(3).type("x");                                             // refused, silently now
  keys(platform::altKey('B')).tabs(3).type("x")(platform::key::esc);  // the beep is back
  edit(keys);
  EXPECT_EQ(stored(1).dsl, 77);
  EXPECT_EQ(data::fieldText(stored(1).path), "C:\\FILES\\NEW\\");
  EXPECT_EQ(at(secondPass, kName).attr, 0x9E) << "the new pass starts in the name field";
  EXPECT_EQ(beforeKey(secondPass).text(kDsl.row, kDsl.col, 3), " 77");
  // The x is refused in two passes, but the first Alt-B had turned the beep off and the second
  // turned it on again, so one is heard.
  EXPECT_EQ(device().bells(), 1);
}

TEST_F(AreaEditorTest, AltBNeverSavesAValueTheFieldRefuses) {
  Keys keys;
  keys.tabs(3).type("999")(platform::altKey('B'));
  const std::size_t after = 2 + keys.codes.size();
  keys(platform::key::esc);
  edit(keys);
  // A save would at least have added the backslash to the path, so equal bytes mean that nothing
  // was written.
  EXPECT_EQ(dirs(), before);
  EXPECT_EQ(device().bells(), 1);
  EXPECT_EQ(at(after, kDsl).attr, 0x9E) << "still in the DSL field";
}

TEST_F(AreaEditorTest, MovingPastTheLastFieldGoesRoundToTheFirst) {
  // Back from the name field to the type field, on from it to the name.
  edit(Keys()(platform::key::up).type("7")(platform::key::tab).type("Renamed")(platform::key::pgDn));
  EXPECT_EQ(stored(1).type, 7);
  // Typing on arrival in a field replaces what it held, so New becomes Renamed and not a mixture
  // of both.
  EXPECT_EQ(data::fieldText(stored(1).name), "Renamed");
}

TEST_F(AreaEditorTest, TheEditorOpensInTheFieldItWasLastLeftIn) {
  edit(Keys().tabs(3)(platform::key::esc)(platform::key::down)(platform::key::enter)(platform::key::esc));
  // The keys are three Tabs, Esc, Down, Enter and Esc, so before key 2 + 6 = 8 the editor has just
  // opened on the third area.
  EXPECT_EQ(at(2 + 6, kDsl).attr, 0x9E) << "the next opening, on another area, starts in the DSL field";
  EXPECT_EQ(beforeKey(2 + 6).text(kName.row, kName.col, 5), "Games");
  // The fields count from 1 for the name, so three Tabs lead to 4.
  EXPECT_EQ(context.browse.lastEditField, 4);
}

TEST_F(AreaEditorTest, ARenameOverAnExistingFileIsToldAndChangesNothing) {
  edit(Keys().tabs(1).type("UPLOADS").tabs(1)(platform::key::pgDn)(platform::keyFor('x'))(platform::key::esc),
       [&] { writeBytes("DATA/UPLOADS.DIR", "another list"); });
  // The Tab at 10 leaves the file name without complaint; it is the PgDn at 11 that finds
  // UPLOADS.DIR in the way. The message then stands before key 12, the x that takes it off.
  EXPECT_EQ(messageTextBeforeKey(12), "UPLOADS.DIR already exists; nothing was saved.");
  EXPECT_EQ(beforeKey(12).text(11, 35, 10), "[ Error! ]");
  EXPECT_EQ(at(13, kFile).attr, 0x9E) << "editing goes on at the file name";
  EXPECT_EQ(dirs(), before);
  EXPECT_EQ(readBytes("DATA/UPLOADS.DIR"), "another list");
  EXPECT_EQ(readBytes("DATA/NEW.DIR"), "NEW.DIR");
  EXPECT_EQ(readBytes("DATA/NEW.EXT"), "NEW.EXT");
}

}  // namespace
}  // namespace kav::areas
