// The extended description editor run on fed keys for the highlighted
// entry: the window, the limits of the text, and what the .EXT file and the
// entry's flag hold afterwards.
#include "extdesc/ext_desc_editor.h"

#include <gtest/gtest.h>

#include "files/editor_board.h"
#include "platform/io_errors.h"
#include "support/fault_file_system.h"

namespace kav::extdesc {

using namespace testing;  // the board's bytes

namespace {

// The name field as an entry holds it, the base padded with blanks to eight characters. The lookup
// must ignore padding and case, since the tests also expect this entry to find text stored under
// "file.zip".
constexpr const char* kName = "FILE    .ZIP";

// Each test sets up the list and the .EXT bytes, feeds the whole run of keys and only then calls
// editDescription(), which works through them. Screens from during the run are read back by key
// index, beforeKey(0) being the one the first key met; cell() reads the screen that is left at the
// end. In `mask`, bit 0x8000 marks an entry that has an extended description, and the other bits
// must come through unchanged.
class ExtDescEditorTest : public files::EditorBoard {
 protected:
  // The list holds entry 1 FILE.ZIP with `mask`, then entry 2 OTHER.ZIP.
  void startWith(std::uint16_t mask, int rows = 25) {
    startBoard({entryNamed(kName, mask), entryNamed("OTHER   .ZIP")}, rows);
  }
};

TEST_F(ExtDescEditorTest, TheWindowLiesInTheMiddleOfTheScreen) {
  // The window is 12 rows high, ten of them text, and sits at (rows - 12) / 2 + 1, rounded down:
  // row 7 of 25, row 15 of 40. Across, it takes columns 16 to 65, which leaves 48 for the text.
  const struct { int rows, top, bottom; } cases[] = {{25, 7, 18}, {40, 15, 26}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    startWith(0, c.rows);
    writeExt(extEntryBytes(kName, "First line\r\nSecond"));
    feed(platform::key::esc);
    ASSERT_TRUE(editDescription());
    // Esc closes the window, so the picture has to come from the moment before that key was taken.
    const testing::ScreenShot& s = beforeKey(0);
    EXPECT_EQ(s.cell(c.top, 16), (platform::Cell{0xC9, 0x70}));
    EXPECT_EQ(s.cell(c.bottom, 65), (platform::Cell{0xBC, 0x70}));
    EXPECT_EQ(s.text(c.top, 31, 20), "Extended Description");
    EXPECT_EQ(s.cell(c.top, 31).attr, 0x70);
    // The text area: columns 17 to 64, the rows inside the frame.
    EXPECT_EQ(s.text(c.top + 1, 17, 12), "First line  ");
    EXPECT_EQ(s.text(c.top + 2, 17, 6), "Second");
    EXPECT_EQ(s.cell(c.top + 1, 17).attr, 0x1F);
    EXPECT_EQ(s.cell(c.bottom - 1, 64).attr, 0x1F);
    EXPECT_EQ(s.cell(c.bottom - 1, 65).ch, 0xBA);
  }
}

TEST_F(ExtDescEditorTest, AControlCharacterInTheTextShowsInYellowOnBlue) {
  startWith(0);
  // The literal is split because B is a hex digit: written in one piece, \x07B would be read as a
  // single escape.
  writeExt(extEntryBytes(kName,
                         "A\x07"
                         "B"));
  feed(platform::key::esc);
  ASSERT_TRUE(editDescription());
  EXPECT_EQ(beforeKey(0).cell(8, 17), (platform::Cell{'A', 0x1F}));
  EXPECT_EQ(beforeKey(0).cell(8, 18), (platform::Cell{0x07, 0x1E}));
  EXPECT_EQ(beforeKey(0).cell(8, 19), (platform::Cell{'B', 0x1F}));
}

TEST_F(ExtDescEditorTest, LeavingAnUnchangedDescriptionWritesNothingButSetsTheFlag) {
  startWith(0x0004);
  const std::string ext = extEntryBytes("OTHER   .ZIP", "a") + extEntryBytes(kName, "Text");
  writeExt(ext);
  // Moving the cursor is not a change, so the entry even keeps its second place in the file. The
  // flag is still corrected, from 0x0004 to 0x8004, because a description was found.
  feed({platform::key::right, platform::key::esc});
  ASSERT_TRUE(editDescription());
  EXPECT_EQ(extOnDisk(), ext);
  EXPECT_EQ(maskOnDisk(1), 0x8004);
  EXPECT_EQ(described, data::ExtEditStatus::nothing);
  EXPECT_NE(cell(7, 16).ch, 0xC9);  // the window is gone
}

TEST_F(ExtDescEditorTest, AChangedDescriptionMovesToTheFrontOfTheFile) {
  startWith(0x8000);
  writeExt(extEntryBytes("A.ZIP", "a") + extEntryBytes("file.zip", "Old") + extEntryBytes("B.ZIP", "b"));
  // The cursor starts before the first character, so the typed text lands in front of "Old".
  feedText("New ");
  feed(platform::key::esc);
  ASSERT_TRUE(editDescription());
  // The entry keeps the name field it was stored under.
  EXPECT_EQ(extOnDisk(),
            extEntryBytes("file.zip", "New Old") + extEntryBytes("A.ZIP", "a") + extEntryBytes("B.ZIP", "b"));
  EXPECT_EQ(maskOnDisk(1), 0x8000);
  EXPECT_EQ(described, data::ExtEditStatus::written);
}

TEST_F(ExtDescEditorTest, DeletingAllTheTextRemovesTheDescriptionAndClearsTheFlag) {
  startWith(0x8001);
  writeExt(extEntryBytes(kName, "Line one\r\nLine two") + extEntryBytes("B.ZIP", "b"));
  // Each Ctrl-Y takes out one line, hence two of them for the two lines.
  feed({platform::ctrlKey('Y'), platform::ctrlKey('Y'), platform::key::esc});
  ASSERT_TRUE(editDescription());
  EXPECT_EQ(extOnDisk(), extEntryBytes("B.ZIP", "b"));
  EXPECT_EQ(maskOnDisk(1), 0x0001);
  EXPECT_EQ(described, data::ExtEditStatus::removed);
}

TEST_F(ExtDescEditorTest, F1EndsTheEditorAndAChangedTextIsStored) {
  startWith(0);
  writeExt(extEntryBytes(kName, "Old"));
  // Without End the text would go in front of "Old" instead of after it.
  feed(platform::key::end);
  feedText(" and more");
  feed({platform::key::f1, platform::key::space});  // the command reference, then the key that closes it
  ASSERT_TRUE(editDescription());
  EXPECT_EQ(extOnDisk(), extEntryBytes(kName, "Old and more"));
  EXPECT_EQ(maskOnDisk(1), 0x8000);
}

TEST_F(ExtDescEditorTest, WithoutADescriptionTheOperatorIsAskedFirst) {
  const struct {
    bool extFile;  // the area has a .EXT file (holding another entry)
    platform::KeyCode answer;
    const char* typed;  // in the editor, before Esc
    // True when the typed text must end up in the .EXT file with the flag set; otherwise file,
    // flag and status must show no change.
    bool stored;
  } cases[] = {
      {true, platform::keyFor('n'), nullptr, false},
      {true, platform::key::enter, nullptr, false},
      {true, platform::keyFor('y'), "Hello", true},
      {false, platform::keyFor('Y'), "Hello", true},  // the .EXT file is made
      {true, platform::keyFor('y'), "", false},       // nothing typed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.extFile ? "with .EXT, " : "without .EXT, ") +
                 static_cast<char>(platform::keyChar(c.answer)));
    startWith(0x0002);
    const std::string other = extEntryBytes("OTHER   .ZIP", "other");
    if (c.extFile) writeExt(other);
    feed(c.answer);
    // A null `typed` means the question was declined and no editor opens, so no further key may be
    // fed; an empty string means the editor opens but is left without text.
    if (c.typed) {
      feedText(c.typed);
      // Typed and deleted again: no text either.
      if (!*c.typed) feed({platform::keyFor('x'), platform::key::backspace});
      feed(platform::key::esc);
    }
    ASSERT_TRUE(editDescription());
    EXPECT_EQ(messageBeforeKey(0), "Create an extended description (Y/N)?");
    if (!c.typed) {
      EXPECT_EQ(keysTaken(), 1u);  // no editor came
      EXPECT_NE(cell(7, 16).ch, 0xC9);
    }
    const std::string created = extEntryBytes(kName, "Hello");
    if (c.stored) {
      // A new description goes to the end of the file, unlike a changed one, which moves to the
      // front.
      EXPECT_EQ(extOnDisk(), c.extFile ? other + created : created);
      EXPECT_EQ(maskOnDisk(1), 0x8002);
      EXPECT_EQ(described, data::ExtEditStatus::written);
    } else {
      EXPECT_EQ(extThere(), c.extFile);
      if (c.extFile) {
        EXPECT_EQ(extOnDisk(), other);
      }
      EXPECT_EQ(maskOnDisk(1), 0x0002);
      EXPECT_EQ(described, data::ExtEditStatus::nothing);
    }
  }
}

// The keys that type `text`: a line break is Enter, a tab is Tab.
std::vector<platform::KeyCode> typing(const std::string& text) {
  std::vector<platform::KeyCode> keys;
  for (char ch : text)
    keys.push_back(ch == '\n' ? platform::key::enter : ch == '\t' ? platform::key::tab : platform::keyFor(ch));
  return keys;
}

// Lets a case put special keys between typed stretches. `a` is taken by value, so the caller's
// list is not altered.
std::vector<platform::KeyCode> operator+(std::vector<platform::KeyCode> a, const std::vector<platform::KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(ExtDescEditorTest, TheTextKeepsToTheEditorsLimits) {
  const std::string line47(47, 'a');
  std::string tenLines, tenFullLines;
  for (int i = 0; i < 10; ++i) {
    // The same ten lines are built twice: as typed, with one Enter between them, and as stored,
    // with CR LF. Stored in full they would take 10 * 47 + 9 * 2 = 488 bytes, so the 479 byte
    // limit cuts the tenth line to 38 characters.
    tenLines += (i ? "\n" : "") + line47;
    tenFullLines += (i ? "\r\n" : "") + line47;
  }
  const struct {
    const char* what;
    std::vector<platform::KeyCode> keys;
    std::string stored;
  } cases[] = {
      {"a 48th character has no room", typing(line47 + "b"), line47},
      {"a word that passes the margin goes on the next line", typing(std::string(44, 'a') + " word"),
       std::string(44, 'a') + "\r\nword"},
      {"no eleventh line", typing("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11"),
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n1011"},
      {"479 bytes at most", typing(tenLines), tenFullLines.substr(0, 479)},
      {"tabs every 5 columns", typing("\tx"), "     x"},
      {"a new line keeps the indent", typing("  one\ntwo"), "  one\r\n  two"},
      {"PgDn does nothing",
       typing("one\ntwo") + std::vector<platform::KeyCode>{platform::key::up, platform::key::pgDn} + typing("!"),
       "one!\r\ntwo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startWith(0);
    // The entry has no description yet, so the first key answers the question whether to create
    // one; the case's own keys follow in the editor.
    feed(platform::keyFor('y'));
    for (platform::KeyCode k : c.keys) feed(k);
    feed(platform::key::esc);
    ASSERT_TRUE(editDescription());
    EXPECT_EQ(extOnDisk(), extEntryBytes(kName, c.stored));
  }
}

TEST_F(ExtDescEditorTest, ADescriptionTheEditorCannotHoldIsShownReadOnlyAndKept) {
  std::string longText;
  // Numbered lines make the scroll position readable from the screen. The text is then cut to
  // exactly 12000 bytes, the count the bottom line has to show.
  for (int i = 0; longText.size() < 12000; ++i) longText += "Line " + std::to_string(i) + "\r\n";
  longText.resize(12000);
  const struct {
    // The first case is one byte over the 479 that can be typed.
    const char* what;
    std::string text;
    const char* bottomLine;
  } cases[] = {
      {"over the editor's buffer", longText.substr(0, 480), "[ 480 bytes: too long to edit, read only ]"},
      {"over descText", longText, "[ 12000 bytes: too long to edit, read only ]"},
      {"holding ^Z",
       "Before\x1A"
       "after",
       "[ Holds a ^Z: cannot be edited, read only ]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startWith(0);
    const std::string ext = extEntryBytes("A.ZIP", "a") + extEntryBytes(kName, c.text) + extEntryBytes("B.ZIP", "b");
    writeExt(ext);
    // Keys typed into the view are taken by it and change nothing; only
    // its closing key ends it.
    feed(
        {platform::key::pgDn, platform::keyFor('x'), platform::keyFor('o'), platform::keyFor('d'), platform::key::esc});
    ASSERT_TRUE(editDescription());
    EXPECT_EQ(keysTaken(), 5u);
    const platform::Text bottom = c.bottomLine;
    const int width = static_cast<int>(bottom.size());
    // The message is centred in the 48 columns inside the frame, on its bottom row: 42 characters
    // for the 480 byte case give 17 + (48 - 42) / 2 = column 20.
    EXPECT_EQ(beforeKey(0).text(18, 17 + (48 - width) / 2, width), bottom);
    EXPECT_EQ(beforeKey(0).text(8, 17, 6), c.text.substr(0, 6));
    if (c.text.size() > 480) {
      EXPECT_EQ(beforeKey(1).text(8, 17, 7), "Line 10");  // PgDn scrolled on by ten rows
    }
    EXPECT_EQ(extOnDisk(), ext);
    // Viewing sets the flag too, as it depends on a description being there and not on one being
    // saved.
    EXPECT_EQ(maskOnDisk(1), 0x8000);
    EXPECT_EQ(described, data::ExtEditStatus::nothing);
  }
}

TEST_F(ExtDescEditorTest, AChangeThatCannotBeStoredIsToldAndTheFileStaysAsItWas) {
  for (bool existing : {true, false}) {  // a description to change, or a new one
    SCOPED_TRACE(existing ? "changed" : "new");
    startWith(0);
    const std::string ext = extEntryBytes("OTHER   .ZIP", "other") + (existing ? extEntryBytes(kName, "Old") : "");
    writeExt(ext);
    if (!existing) feed(platform::keyFor('y'));
    feedText("New");
    feed({platform::key::esc, platform::key::space});  // leave the editor, close the message
    // The fault starts only after the board and the .EXT file have been written, and ends with
    // this pass of the loop, so the next pass can set up its own files.
    testing::FaultFileSystem faults;
    faults.diskFullAfter(0);
    ASSERT_TRUE(editDescription());
    // The message is on the screen when the last key, the space, is taken. That is index 4 for the
    // changed text (N, e, w, Esc, space) and 5 for the new one, where the answer "y" comes first.
    EXPECT_EQ(messageBeforeKey(keysTaken() - 1), "Extended description not stored: disk write error.");
    EXPECT_EQ(extOnDisk(), ext);
    EXPECT_EQ(described, data::ExtEditStatus::nothing);
    // The flag follows what the .EXT file still holds after the failed save: the old description
    // keeps it set, while a new one that was never stored leaves it clear.
    EXPECT_EQ(maskOnDisk(1), existing ? 0x8000 : 0);
  }
}

}  // namespace
}  // namespace kav::extdesc
