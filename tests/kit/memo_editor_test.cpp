/*
 * Runs the memo editor on a large fixed buffer whose text ends at an end mark, with scripted keys,
 * and checks the stored bytes, the changed flag, the bells and the cells. setText() lays out the
 * buffer, typeText() only queues keys, and edit() adds its own keys and a final Esc before it
 * calls editMemo(). Text typed beforehand is therefore read first. The options limit line length,
 * number of lines and total bytes at once, so a test that aims at one limit loosens those that
 * would act before it.
 */
#include "kit/memo_editor.h"

#include <gtest/gtest.h>

#include "kit/session.h"

namespace kav::kit {
namespace {

// The extended description editor's settings on a 25-row screen.
class MemoEditorTest : public ::testing::Test {
 protected:
  MemoEditorTest() { setText(""); }
  void setText(const Text& text) {
    buffer.assign(10240, ' ');
    // The replaced stretch is as long as the new one, text and mark together, so the buffer keeps
    // its 10240 bytes and the rest stays blank.
    buffer.replace(0, text.size() + 1, text + kMemoEndMark);
  }
  // Stops at the first end mark; whatever follows it is not part of the text.
  Text text() const { return buffer.substr(0, buffer.find(kMemoEndMark)); }
  MemoResult edit(std::initializer_list<platform::KeyCode> keys) {
    s.feed(keys);
    // Esc ends the edit but keeps the changes, unlike in the one-line editor. So edit({}) means:
    // read what is queued, then leave.
    s.feed(platform::key::esc);
    return editMemo(buffer, options);
  }
  void typeText(std::string_view t) { s.feedText(t); }
  HeadlessSession s{25};
  std::string buffer;
  // The area is columns 17 to 64 and rows 8 to 17, which is 48 columns by 10 rows. A full line of
  // 47 leaves one column free.
  MemoOptions options{.area = {17, 8, 64, 17},
                      .textAttr = 0x1F,
                      .controlAttr = 0x1E,
                      .tabWidth = 5,
                      .maxLineLength = 47,
                      .maxLines = 10,
                      .bufferSize = 480};
};

TEST_F(MemoEditorTest, LeavingWithoutChangesLeavesTheBufferAlone) {
  setText("first line\r\nsecond");
  std::string before = buffer;
  // Moving the cursor is no change: the flag stays false and the buffer is compared whole, with
  // the blanks behind the mark.
  EXPECT_FALSE(edit({platform::key::down, platform::key::end}).changed);
  EXPECT_EQ(buffer, before);
  EXPECT_EQ(s.text(8, 17, 10), "first line");
  EXPECT_EQ(s.text(9, 17, 6), "second");
  EXPECT_EQ(s.cell(9, 64).attr, 0x1F);
}

TEST_F(MemoEditorTest, TypedTextIsStoredWithCrLfLinesAndTheEndMark) {
  typeText("Hello");
  s.feed(platform::key::enter);
  typeText("World");
  EXPECT_TRUE(edit({}).changed);
  // The 13 bytes are 5 + 2 + 5 and the end mark.
  EXPECT_EQ(buffer.substr(0, 13), "Hello\r\nWorld\x1A");
}

// Lines end at CR LF or at a bare LF, whichever the text has; only an edit
// writes the text back, in the line break asked for.
TEST_F(MemoEditorTest, LinesEndAtCrLfOrLfAndAnEditWritesTheLineBreakAskedFor) {
  const struct {
    const char* stored;
    const char* lineBreak;
    const char* afterEdit;  // an x typed at the start
  } cases[] = {
      {"one\ntwo\n", "\n", "xone\ntwo\n"},
      {"one\ntwo\n", "\r\n", "xone\r\ntwo\r\n"},
      {"one\r\ntwo\nthree", "\n", "xone\ntwo\nthree"},
      {"one\r\ntwo", "\r\n", "xone\r\ntwo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    options.lineBreak = c.lineBreak;
    setText(c.stored);
    const std::string before = buffer;
    // Opening and leaving must not convert anything, not even where the stored breaks are mixed or
    // differ from lineBreak. The x typed afterwards makes the editor write all lines again with
    // one kind of break.
    EXPECT_FALSE(edit({}).changed);
    EXPECT_EQ(buffer, before);
    EXPECT_EQ(s.text(8, 17, 4), "one ");
    EXPECT_EQ(s.text(9, 17, 4), "two ");
    EXPECT_TRUE(edit({platform::keyFor('x')}).changed);
    EXPECT_EQ(text(), c.afterEdit);
  }
  // The limit counts the line breaks as they will be written: ten lines of
  // 47 in 480 bytes take LF between them, not CR LF.
  options.lineBreak = "\n";
  setText("");
  // Ten lines of 47 and nine LF make 479 bytes, and the end mark fills the 480. With CR LF it
  // would be 488 bytes before the mark. No Enter follows the tenth line, since it would ask for an
  // eleventh.
  for (int line = 0; line < 10; ++line) {
    typeText(std::string(47, 'a' + line));
    if (line < 9) s.feed(platform::key::enter);
  }
  EXPECT_TRUE(edit({}).changed);
  EXPECT_EQ(text().size(), 10u * 47 + 9);
}

TEST_F(MemoEditorTest, NoEndMarkWithinTheBufferSizeStartsEmpty) {
  buffer.assign(10240, ' ');
  // The only mark is at the last of 10240 bytes, far behind the 480 the editor may use, so the
  // blanks before it are not taken for text.
  buffer.back() = kMemoEndMark;
  typeText("x");
  EXPECT_TRUE(edit({}).changed);
  EXPECT_EQ(text(), "x");
}

TEST_F(MemoEditorTest, WordWrapCarriesTheLastWordToANewLine) {
  options.maxLineLength = 127;  // the margin (the area's 48 columns) wraps first
  // The line would be 45 + 1 + 5 = 51 characters. The word moves down whole, the blank before it
  // is replaced by the break, and no bell rings.
  typeText(Text(45, 'a') + " bcdef");
  EXPECT_TRUE(edit({}).changed);
  EXPECT_EQ(text(), Text(45, 'a') + "\r\nbcdef");
  EXPECT_EQ(s.bells(), 0);
}

TEST_F(MemoEditorTest, LineLengthLimitWrapsBeforeTheMargin) {
  // The word would end at character 50. Up to its g the line holds exactly 47, and the h carries
  // the whole word to the next line.
  typeText(Text(40, 'a') + " bcdefghij");
  edit({});
  EXPECT_EQ(text(), Text(40, 'a') + "\r\nbcdefghij");
}

TEST_F(MemoEditorTest, AWordTooLongToWrapIsRefused) {
  // Without a blank there is no place to break, so the 47 letters stay and the last 3 are refused
  // one by one.
  typeText(Text(50, 'a'));
  edit({});
  EXPECT_EQ(text(), Text(47, 'a'));
  EXPECT_EQ(s.bells(), 3);
}

TEST_F(MemoEditorTest, WithoutWrapALongLineIsRefused) {
  // The same text as in the wrap test now stops at 40 + 1 + 6 = 47 characters, with h, i and j
  // refused.
  options.wordWrap = false;
  typeText(Text(40, 'a') + " bcdefghij");
  edit({});
  EXPECT_EQ(text(), Text(40, 'a') + " bcdefg");
  EXPECT_EQ(s.bells(), 3);
}

TEST_F(MemoEditorTest, AnEleventhLineIsRefused) {
  // Nine Enters make ten lines, the most allowed; the tenth rings the bell and adds nothing.
  for (int i = 0; i < 10; ++i) s.feed(platform::key::enter);
  EXPECT_TRUE(edit({}).changed);
  Text nineBreaks;
  for (int i = 0; i < 9; ++i) nineBreaks += "\r\n";
  EXPECT_EQ(text(), nineBreaks);
  EXPECT_EQ(s.bells(), 1);
}

TEST_F(MemoEditorTest, TheBufferSizeIsAHardLimit) {
  // Line length, wrap and line count are moved out of the way, so that the 480 bytes are the first
  // limit met.
  options.maxLineLength = 127;
  options.wordWrap = false;
  options.maxLines = 100;
  options.area = {1, 1, 80, 25};
  // 479 bytes of text fit with the end mark: 9 lines of 50, 9 breaks, 11 more.
  for (int i = 0; i < 9; ++i) {
    typeText(Text(50, 'x'));
    s.feed(platform::key::enter);
  }
  // The lines so far take 9 * 50 + 9 * 2 = 468 bytes. Of the 20 letters 11 fill up to 479, and the
  // other 9 are refused.
  typeText(Text(20, 'y'));
  edit({});
  EXPECT_EQ(text().size(), 479u);
  EXPECT_EQ(s.bells(), 9);
}

struct KeyCase {
  const char* name;
  Text start;
  std::vector<platform::KeyCode> keys;
  Text want;
  int refusals;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class MemoKeysTest : public MemoEditorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MemoKeysTest, EditingKeys) {
  const KeyCase& c = GetParam();
  setText(c.start);
  for (platform::KeyCode k : c.keys) s.feed(k);
  edit({});
  EXPECT_EQ(text(), c.want);
  EXPECT_EQ(s.bells(), c.refusals);
}

const platform::KeyCode ctrlP = platform::ctrlKey('P');

// Joining two lines of 30 is refused, since 60 is above 47, and both stay as they were. Tab fills
// with blanks up to the next multiple of 5, so two letters get three blanks. In upKeepsTheColumn
// the cursor crosses a line of two characters and still lands behind the sixth in the third.
// Ctrl-P takes the next key as text, except for the end mark, which would cut the text short, and
// the bare line feed, which would read back as a line break. Ctrl-B without Ctrl-P is ignored
// silently.
INSTANTIATE_TEST_SUITE_P(
    Keys, MemoKeysTest,
    ::testing::Values(
        KeyCase{
            "enterSplits", "abcd", {platform::key::right, platform::key::right, platform::key::enter}, "ab\r\ncd", 0},
        KeyCase{
            "autoIndent", "  ab", {platform::key::end, platform::key::enter, platform::keyFor('c')}, "  ab\r\n  c", 0},
        KeyCase{"backspaceJoins", "ab\r\ncd", {platform::key::down, platform::key::backspace}, "abcd", 0},
        KeyCase{"delJoins", "ab\r\ncd", {platform::key::end, platform::key::del}, "abcd", 0},
        KeyCase{"joinTooLongRefused",
                Text(30, 'a') + "\r\n" + Text(30, 'b'),
                {platform::key::end, platform::key::del},
                Text(30, 'a') + "\r\n" + Text(30, 'b'),
                1},
        KeyCase{"insToggles", "abc", {platform::key::ins, platform::keyFor('x'), platform::keyFor('y')}, "xyc", 0},
        KeyCase{"tabToTheNextStop", "ab", {platform::key::end, platform::key::tab, platform::keyFor('c')}, "ab   c", 0},
        KeyCase{"ctrlYDeletesTheLine",
                "one\r\ntwo\r\nthree",
                {platform::key::down, platform::ctrlKey('Y')},
                "one\r\nthree",
                0},
        KeyCase{"arrowsCrossLineEnds",
                "ab\r\ncd",
                {platform::key::end, platform::key::right, platform::keyFor('x'), platform::key::left,
                 platform::key::left, platform::keyFor('y')},
                "aby\r\nxcd",
                0},
        KeyCase{"upKeepsTheColumn",
                "abcdef\r\nab\r\nabcdef",
                {platform::key::end, platform::key::down, platform::key::down, platform::keyFor('x')},
                "abcdef\r\nab\r\nabcdefx",
                0},
        KeyCase{"literalControlCharacter", "", {ctrlP, platform::ctrlKey('A')}, "\x01", 0},
        KeyCase{"endMarkCannotBeEntered", "", {ctrlP, platform::ctrlKey('Z'), platform::keyFor('a')}, "a", 1},
        KeyCase{"bareLineFeedCannotBeEntered", "", {platform::key::ctrlEnter, ctrlP, platform::key::ctrlEnter}, "", 1},
        KeyCase{"controlKeysAreNotTyped", "", {platform::ctrlKey('B'), platform::keyFor('a')}, "a", 0},
        KeyCase{"pgDnMovesDown", "a\r\nb", {platform::key::pgDn, platform::keyFor('x')}, "a\r\nxb", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemoEditorTest, PgDnCanBeRemovedFromTheKeyTable) {
  // The key table is reached through memoKeys() and not through the options, so the change applies
  // to editMemo() without being passed to it. PgDn then does nothing, and the x lands on the first
  // line.
  memoKeys().unbind(platform::key::pgDn);
  setText("a\r\nb");
  edit({platform::key::pgDn, platform::keyFor('x')});
  EXPECT_EQ(text(), "xa\r\nb");
}

TEST_F(MemoEditorTest, KeyCodeZeroEndsTheEditLikeEsc) {
  s.feed({platform::keyFor('a'), platform::key::none});
  // Called directly because edit() would add an Esc, and the test could not tell which key ended
  // the edit.
  EXPECT_TRUE(editMemo(buffer, options).changed);
  EXPECT_EQ(text(), "a");
}

TEST_F(MemoEditorTest, ControlCharactersShowInTheirOwnAttribute) {
  // The literal is split because a hex escape takes in all hex digits that follow, and b is one.
  setText(
      "a\x01"
      "b");
  edit({});
  EXPECT_EQ(s.cell(8, 17), (platform::Cell{'a', 0x1F}));
  EXPECT_EQ(s.cell(8, 18), (platform::Cell{0x01, 0x1E}));
}

TEST_F(MemoEditorTest, CursorShowsWhileEditing) {
  setCursorShape(platform::CursorShape::hidden);
  setText("ab");
  s.feed({platform::key::end});
  // The exception leaves the editor in the middle of the edit. The last picture still has the
  // visible cursor behind the two letters, at column 17 + 2 = 19, while the shape set before is
  // back in force: it is restored on this way out too.
  EXPECT_THROW(editMemo(buffer, options), platform::NoMoreKeys);
  EXPECT_EQ(s.lastShown().cursorRow, 8);
  EXPECT_EQ(s.lastShown().cursorCol, 19);
  EXPECT_EQ(s.lastShown().cursorShape, platform::CursorShape::normal);
  EXPECT_EQ(cursorShape(), platform::CursorShape::hidden);
}

}  // namespace
}  // namespace kav::kit
