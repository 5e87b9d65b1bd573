// The message services as the operator meets them: what the windows show,
// which keys answer, what the prompt line lets through.
#include "frame/messages.h"

#include <gtest/gtest.h>

#include "frame/screen_fixture.h"
#include "frame/screen_frame.h"
#include "frame/search_text.h"
#include "kit/screen.h"
#include "kit/window.h"

namespace kav {
namespace {

using frame::askYesNo;
using frame::promptLine;
using frame::showError;
using frame::showMessage;

// Each test starts on a 25-row screen with the frame drawn. The message window then takes rows 11
// to 13 and columns 8 to 71, and the fixed positions in the tests below rest on that, since the
// window opens around the middle row.
class MessagesTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    startScreen(25);
  }
  // The top frame row of the message window (row 11) from column 9 to 70.
  Text frameRow() { return text(11, 9, 62); }
};

TEST_F(MessagesTest, AMessageShowsItsTitleAndCentredTextAndStaysUp) {
  showMessage("Working", "Sorting File Area...");
  // The title's 11 characters leave 51 of the 62 columns for the line: 25 before it and 26 after,
  // the odd one on the right. The title so covers columns 34 to 44, whose two ends are checked for
  // colour next.
  EXPECT_EQ(frameRow(), Text(25, '\xCD') + "[ Working ]" + Text(26, '\xCD'));
  EXPECT_EQ(cell(11, 9).attr, 0x9B);
  EXPECT_EQ(cell(11, 34).attr, 0x9E);
  EXPECT_EQ(cell(11, 44).attr, 0x9E);
  EXPECT_EQ(text(12, 9, 62), Text(21, ' ') + "Sorting File Area..." + Text(21, ' '));
  EXPECT_EQ(cell(12, 30).attr, 0x9F);
  // showMessage waits for no key and returns with its window still open, so the caller has to
  // erase it.
  EXPECT_EQ(kit::topWindow(), &frame::messageWindow());
  // A shorter message replaces the whole line; the caller takes it away.
  showMessage("", "Done");
  EXPECT_EQ(text(12, 9, 62), Text(29, ' ') + "Done" + Text(29, ' '));
  EXPECT_TRUE(kit::eraseTopWindow());
  EXPECT_EQ(cell(12, 30), (platform::Cell{' ', 0x9F}));
}

// A message longer than the window's line: its paths give way in their
// middle, so the reason and the file's name are always read.
TEST_F(MessagesTest, ALongMessageFitsTheLineWithTheFileNameAndTheReason) {
  const Text longDir = "C:\\BBS\\FILES\\A-VERY-LONG-DIRECTORY-NAME-INDEED\\";
  // Each expected text is exactly 62 characters long, so nothing more is cut than the line needs.
  // With two paths, the second shrinks to its drive and name while the first keeps what room is
  // left: 12 + 22 + 4 + 12 + 12 = 62.
  const struct {
    Text text;
    Text shown;
  } cases[] = {
      {"The list was not changed: access denied (" + longDir + "UPLOADS.DIR).",
       "The list was not changed: access denied (C:\\B...\\UPLOADS.DIR)."},
      {"Error Copying to " + longDir + "SUB\\README.TXT!",
       "Error Copying to C:\\BBS\\FILES\\A-VERY-LONG-DIREC...\\README.TXT!"},
      {"Cannot move " + longDir + "A.ZIP to " + longDir + "B.ZIP: disk full.",
       "Cannot move C:\\BBS\\FILES\\...\\A.ZIP to C:\\...\\B.ZIP: disk full."},
      {"A message without a path but with one overlongwordthatnobodycanreadwhole at its end.",
       "A message without a path but with one over...whole at its end."},
      {Text(62, 'x'), Text(62, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    showMessage("Error!", c.text);
    ASSERT_LE(c.shown.size(), 62u);
    // The centring rule: half of the free columns go before the text, rounded down. A text of 62
    // characters starts in column 9, the first one inside the frame.
    const int at = 9 + (62 - static_cast<int>(c.shown.size())) / 2;
    EXPECT_EQ(text(12, at, static_cast<int>(c.shown.size())), c.shown);
    EXPECT_EQ(cell(12, 8).ch, 0xBA);  // the frame stays whole
    EXPECT_EQ(cell(12, 71).ch, 0xBA);
    kit::eraseTopWindow();
  }
  // A question is made to fit the same way.
  feed(platform::keyFor('y'));
  EXPECT_TRUE(askYesNo("Verify", "Erase " + longDir + "OLD\\UPLOADS.DIR from the disk too (Y/N)?"));
  // The question is gone from the screen once askYesNo returns, so it is read from the shot kept
  // before its key.
  EXPECT_EQ(beforeKey(0).text(12, 9, 62), "Erase C:\\BBS\\FILES\\A-V...\\UPLOADS.DIR from the disk too (Y/N)?");
}

// A question keeps its one wording, whatever the length of the name in it.
TEST_F(MessagesTest, TheOverwriteQuestionHasOneWording) {
  const struct {
    const char* path;
    const char* shown;
  } cases[] = {
      {"DATA\\DIRS.DAT", "DIRS.DAT changed since kav read it. Overwrite (Y/N)?"},
      {"DATA\\FILENAME.EXT", "FILENAME.EXT changed since kav read it. Overwrite (Y/N)?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The shots pile up over the whole test, so the count before the call is the index of this
    // case's key: 0 in the first round, 1 in the second.
    const std::size_t key = keysTaken();
    feed(platform::keyFor('n'));
    EXPECT_FALSE(frame::askOverwriteChangedFile(c.path));
    const Text line = beforeKey(key).text(12, 9, 62);
    // The row still has the blanks of the centring around the question, hence a search and not a
    // comparison.
    EXPECT_NE(line.find(c.shown), Text::npos) << line;
  }
}

TEST_F(MessagesTest, AnEmptyTitleKeepsWhatTheFrameRowShowed) {
  showMessage("", "first");
  // No title was given since start-up, so the frame row still has the one the window was set up
  // with.
  EXPECT_EQ(text(11, 34, 11), "[ Message ]");
  kit::eraseTopWindow();

  feed(platform::keyFor('x'));
  showError(frame::kNoSearchText);
  showMessage("", "after the error");
  // The title belongs to the window and outlives its closing: showError wrote "[ Error! ]", and
  // the untitled message that follows opens under it.
  EXPECT_EQ(frameRow(), Text(26, '\xCD') + "[ Error! ]" + Text(26, '\xCD'));
}

TEST_F(MessagesTest, AnErrorSoundsWaitsForAnyKeyAndGoes) {
  const platform::Cell before = cell(12, 30);
  feed(platform::key::f1);  // any key, F1 too: the command reference does not open here
  showError("No files in that area!");
  ASSERT_EQ(keysTaken(), 1u);
  EXPECT_EQ(beforeKey(0).text(11, 35, 10), "[ Error! ]");
  EXPECT_EQ(beforeKey(0).text(12, 9 + 20, 22), "No files in that area!");
  ASSERT_EQ(device().tones().size(), 1u);
  EXPECT_EQ(device().tones()[0], (platform::HeadlessScreen::Tone{300, 100}));
  // showError takes its own window away, so the cell under the text is back to what it was; the
  // one window still shown is the frame's.
  EXPECT_EQ(cell(12, 30), before);
  EXPECT_EQ(kit::shownWindowCount(), 1);
}

struct AnswerCase {
  const char* name;
  platform::KeyCode key;
  bool yes;
};

// MessagesTest already brings in the test base class, so only the parameter interface is added.
// The leading "::" is needed because a plain "testing" would mean kav::testing here.
class AskYesNoTest : public MessagesTest, public ::testing::WithParamInterface<AnswerCase> {};

// Y in either case is the only key in the list that gives true. The others, Enter, Esc and Alt-Y
// among them, answer no and close the window just the same.
TEST_P(AskYesNoTest, OnlyYConfirms) {
  feed(GetParam().key);
  EXPECT_EQ(askYesNo("Verify", "Leave KAV Now (Y/N)?"), GetParam().yes);
  EXPECT_EQ(beforeKey(0).text(11, 35, 10), "[ Verify ]");
  EXPECT_EQ(beforeKey(0).text(12, 30, 20), "Leave KAV Now (Y/N)?");
  EXPECT_EQ(kit::shownWindowCount(), 1);
}

// The lambda makes each case's name the end of its test name, so a new case needs a name that is
// unique and has only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, AskYesNoTest,
    ::testing::Values(AnswerCase{"y", platform::keyFor('y'), true}, AnswerCase{"Y", platform::keyFor('Y'), true},
                      AnswerCase{"N", platform::keyFor('N'), false}, AnswerCase{"n", platform::keyFor('n'), false},
                      AnswerCase{"Enter", platform::key::enter, false}, AnswerCase{"Esc", platform::key::esc, false},
                      AnswerCase{"AltY", platform::altKey('Y'), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessagesTest, ThePromptLineShowsTitlePromptAndValue) {
  Text wanted = "ZIP";
  feed(platform::key::enter);
  EXPECT_TRUE(promptLine(frame::kSearchTextTitle, frame::kSearchTextPrompt, wanted));
  EXPECT_EQ(wanted, "ZIP");
  // This refers into the recorder's vector, which may move when another key is taken, so use it
  // only until then.
  const testing::ScreenShot& shown = beforeKey(0);
  EXPECT_EQ(shown.text(11, 29, 21), std::string("[ ") + frame::kSearchTextTitle + " ]");
  EXPECT_EQ(shown.cell(11, 29).attr, 0x9E);
  // The prompt is 9 characters long and starts in column 10, one blank after the frame, which puts
  // the value in column 19.
  EXPECT_EQ(shown.text(12, 10, 12), "Choice : ZIP");
  EXPECT_EQ(shown.cell(12, 10).attr, 0x9E);
  EXPECT_EQ(shown.cell(12, 19).attr, 0x9F);
  EXPECT_EQ(shown.cell(12, 9), (platform::Cell{' ', 0x9F}));
  EXPECT_EQ(kit::shownWindowCount(), 1);
}

TEST_F(MessagesTest, ThePromptTakesAtMostSixtyMinusThePromptCharactersInUpperCase) {
  Text wanted;
  feedText(Text(60, 'a'));
  feed(platform::key::enter);
  EXPECT_TRUE(promptLine(frame::kSearchTextTitle, frame::kSearchTextPrompt, wanted));
  // The prompt's 9 characters come off 60, so 51 of the 60 typed letters are kept, turned to upper
  // case, and the last 9 are refused.
  EXPECT_EQ(wanted, Text(51, 'A'));
  EXPECT_GT(device().bells(), 0);  // the refused characters beep
}

TEST_F(MessagesTest, TheFirstKeyReplacesTheValueLaterKeysInsert) {
  Text wanted = "OLD";
  feedText("new");
  // The "n" wipes "OLD" and the next two letters follow it, giving "NEW". Home then moves to the
  // front, where the "x" is inserted and not written over the "N".
  feed({platform::key::home, platform::keyFor('x'), platform::key::enter});
  promptLine(frame::kSearchTextTitle, frame::kSearchTextPrompt, wanted);
  EXPECT_EQ(wanted, "XNEW");
}

TEST_F(MessagesTest, EscPutsTheValueBackEvenAfterEditing) {
  Text wanted = "ZIP";
  feed({platform::key::end, platform::key::backspace, platform::key::backspace, platform::keyFor('q'),
        platform::key::esc});
  // The false result tells the caller that the operator gave up, and the variable has its old
  // value whatever was edited before Esc.
  EXPECT_FALSE(promptLine(frame::kSearchTextTitle, frame::kSearchTextPrompt, wanted));
  EXPECT_EQ(wanted, "ZIP");
  Text empty;
  feed({platform::keyFor('a'), platform::key::esc});
  promptLine(frame::kSearchTextTitle, frame::kSearchTextPrompt, empty);
  EXPECT_EQ(empty, "");
}

TEST(MessageRows, LongWordsAreShownInRowsThatFitTheWindow) {
  const Text words =
      "The list was not changed: access denied (rename $0$0$0$0.$0$ to "
      "C:\\BBS\\DATA\\A-VERY-LONG-DIRECTORY-NAME-INDEED\\UPLOADS.DIR).";
  // An empty text gives no row at all, and a word of 63 characters is split because it cannot fit
  // one row. The long text breaks before "to" into rows of 60 and 62 characters, so it just fits
  // in two.
  const struct {
    Text words;
    std::size_t rows;
  } cases[] = {{"", 0}, {"short", 1}, {Text(62, 'x'), 1}, {Text(63, 'x'), 2}, {words, 2}};
  for (const auto& c : cases) {
    const std::vector<Text> rows = frame::messageRows(c.words);
    EXPECT_EQ(rows.size(), c.rows) << c.words;
    Text joined;
    for (const Text& r : rows) {
      EXPECT_LE(r.size(), frame::kMessageRoom) << r;
      joined += r;
    }
    Text squeezed = c.words;
    std::erase(squeezed, ' ');
    std::erase(joined, ' ');
    // A row break may swallow the blank it falls on, so both sides are compared without blanks:
    // the letters and their order must survive.
    EXPECT_EQ(joined, squeezed) << "no word is lost";
  }
}

}  // namespace
}  // namespace kav
