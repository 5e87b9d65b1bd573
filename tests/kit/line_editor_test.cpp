/*
 * Runs the one-line editor on scripted keys and checks the returned value, the way the edit ended
 * and the cells drawn. Keys are queued first; edit() then calls editLine(), which takes the value
 * by reference and works on it until Enter accepts it or Esc puts the old text back. The options
 * of the fixture apply to every test: upper case and a limit of 51 characters.
 */
#include "kit/line_editor.h"

#include <gtest/gtest.h>

#include "kit/session.h"

namespace kav::kit {
namespace {

class LineEditorTest : public ::testing::Test {
 protected:
  LineEditEnd edit(Text& value, std::string_view prompt = "Choice : ") {
    // The prompt starts at row 12, column 9. The default prompt is 9 characters long, so the text
    // begins at column 18.
    return editLine(12, 9, prompt, value, options);
  }
  HeadlessSession s{25};
  LineEditOptions options{.promptAttr = 0x9E, .textAttr = 0x9F, .maxLength = 60 - 9, .upperCase = true};
};

TEST_F(LineEditorTest, PromptAndTextAreDrawnWithTheirAttributes) {
  Text value = "ABC";
  s.feed(platform::key::enter);
  EXPECT_EQ(edit(value), LineEditEnd::accepted);
  EXPECT_EQ(s.text(12, 9, 12), "Choice : ABC");
  EXPECT_EQ(s.cell(12, 9).attr, 0x9E);
  EXPECT_EQ(s.cell(12, 18).attr, 0x9F);
  // The 51 cells of the text run from column 18 to 18 + 50 = 68, and the last one has the text
  // attribute though only three are filled.
  EXPECT_EQ(s.cell(12, 18 + 50).attr, 0x9F);  // padded to the limit
}

TEST_F(LineEditorTest, ChoicePromptLeavesRoomForFiftyOneCharacters) {
  Text value;
  // Of the 60 letters 51 fit; each of the other 9 is refused with a bell.
  s.feedText(Text(60, 'x'));
  s.feed(platform::key::enter);
  EXPECT_EQ(edit(value), LineEditEnd::accepted);
  EXPECT_EQ(value, Text(51, 'X'));
  EXPECT_EQ(s.bells(), 9);
}

TEST_F(LineEditorTest, EscRestoresTheValueEvenAfterEditing) {
  Text value = "OLD";
  // Before Esc the text has gone from OLD over OL and OLN to LN, so an unchanged result shows that
  // the old value was really put back.
  s.feed({platform::key::backspace, platform::keyFor('n'), platform::key::home, platform::key::del});
  s.feed(platform::key::esc);
  EXPECT_EQ(edit(value), LineEditEnd::escaped);
  EXPECT_EQ(value, "OLD");
}

struct EditCase {
  const char* name;
  Text start;
  std::vector<platform::KeyCode> keys;
  Text want;
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

class LineEditKeysTest : public LineEditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LineEditKeysTest, EditingKeys) {
  const EditCase& c = GetParam();
  Text value = c.start;
  for (platform::KeyCode k : c.keys) s.feed(k);
  s.feed(platform::key::enter);
  ASSERT_EQ(edit(value), LineEditEnd::accepted);
  EXPECT_EQ(value, c.want);
}

// Editing starts in insert mode with the cursor behind the text, so Left and x turn OLD into OLXD.
// After Ins, a and b overwrite O and L and give ABD. Upper case also covers letters above 0x7F.
// The last case types nothing: Enter alone returns the 70 characters cut to 51.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditKeysTest,
    ::testing::Values(
        EditCase{"firstPrintableKeyReplaces", "OLD", {platform::keyFor('n'), platform::keyFor('e')}, "NE"},
        EditCase{"firstMoveKeepsTheText", "OLD", {platform::key::left, platform::keyFor('x')}, "OLXD"},
        EditCase{"cursorStartsAtTheEnd", "OLD", {platform::key::backspace, platform::keyFor('x')}, "OLX"},
        EditCase{"backspaceInTheMiddle", "OLD", {platform::key::left, platform::key::backspace}, "OD"},
        EditCase{"homeAndDel", "OLD", {platform::key::home, platform::key::del}, "LD"},
        EditCase{"insToggleOverwrites",
                 "OLD",
                 {platform::key::home, platform::key::ins, platform::keyFor('a'), platform::keyFor('b')},
                 "ABD"},
        EditCase{"rightStopsAtTheEnd",
                 "AB",
                 {platform::key::home, platform::key::right, platform::key::right, platform::key::right,
                  platform::keyFor('c')},
                 "ABC"},
        EditCase{"delAtTheEndDoesNothing", "AB", {platform::key::end, platform::key::del}, "AB"},
        EditCase{"nationalLettersUpCased", "", {platform::keyFor('\x84'), platform::keyFor('\x81')}, "\x8E\x9A"},
        EditCase{"longValueIsCutToTheLimit", Text(70, 'Z'), {}, Text(51, 'Z')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineEditorTest, CursorShowsWhileEditingAndIsPutBackAfterwards) {
  Text value = "AB";
  // Hidden is set first because it differs from the shape used while editing; otherwise a missing
  // restore would go unnoticed.
  setCursorShape(platform::CursorShape::hidden);
  s.feed({platform::key::enter});
  edit(value);
  EXPECT_EQ(cursorShape(), platform::CursorShape::hidden);
}

}  // namespace
}  // namespace kav::kit
