/*
 * Drives a form of four fields with scripted keys on a headless screen and checks what run()
 * returns, what the cells show and how often the bell rang. A test queues its keys and calls
 * run(), which reads them until one ends the form; if they give out first, platform::NoMoreKeys is
 * thrown and the last picture stays to be examined. A field's picture shapes what can be typed,
 * while the whole value is judged when the field is left. So setText() and setNumber() can plant
 * values that are refused only later. The last test needs no screen: it formats dates and times
 * and reads dates back.
 */
#include "kit/entry_screen.h"

#include <gtest/gtest.h>

#include "kit/date_picture.h"
#include "kit/session.h"

namespace kav::kit {
namespace {

// A form in the manner of the area editor: its area starts at row 13,
// column 4 of a 25-row screen.
class EntryScreenTest : public ::testing::Test {
 protected:
  EntryScreenTest() : form({4, 13, 75, 21}) {
    // The two attributes differ so that a single cell tells whether a field is the one being
    // edited.
    form.options().normalAttr = 0x70;
    form.options().editingAttr = 0x9E;
    // addField() returns the field's number, counted from 1 in the order of adding. The case
    // tables below write these numbers out as 1 to 4, so a further field must be added after these
    // four.
    name = form.addField({.row = 2, .col = 11, .width = 8, .picture = "!!!!!!!!", .required = true});
    dsl = form.addField(
        {.row = 6, .col = 11, .width = 3, .picture = "999", .kind = FieldKind::number, .min = 0, .max = 255});
    // The range begins at the blank, which makes the blank stored below a valid value: the
    // movement tests can leave this field without a refusal.
    dar = form.addField(
        {.row = 6, .col = 66, .width = 1, .picture = "!", .kind = FieldKind::character, .min = ' ', .max = 'P'});
    date = form.addField(
        {.row = 8, .col = 10, .width = 8, .picture = "mm/dd/yy", .kind = FieldKind::date, .required = true});
    form.setText(name, "NEW");
    form.setNumber(dsl, 10);
    form.setText(dar, " ");
    form.setText(date, "01/01/93");
  }
  // Screen position of a field's first cell.
  platform::Cell at(int field, int offset = 0) {
    // Field positions count from 1 inside the area, hence both subtractions: dsl at row 6, column
    // 11 begins on screen row 13 + 6 - 1 = 18, column 4 + 11 - 1 = 14.
    const EntryField& f = form.field(field);
    return s.cell(13 + f.row - 1, 4 + f.col - 1 + offset);
  }
  Text shown(int field) {
    const EntryField& f = form.field(field);
    return s.text(13 + f.row - 1, 4 + f.col - 1, f.width);
  }
  EntryResult run(std::initializer_list<platform::KeyCode> keys, int start = 1) {
    // Feeding adds to the queue, so a key that an earlier run did not read would come first here.
    s.feed(keys);
    return form.run(start);
  }
  // Members are built in the order of their declaration and destroyed in reverse, so the session
  // exists before the form and outlives it.
  HeadlessSession s{25};
  EntryScreen form;
  int name = 0, dsl = 0, dar = 0, date = 0;
};

TEST_F(EntryScreenTest, FieldsShowInTheNormalAttributeAndTheCurrentOneInTheEditingAttribute) {
  // With nothing queued, run() draws the form and throws at its first wait for a key. That freezes
  // the screen in the middle of an edit, which a normal return would not show.
  s.feed({});
  EXPECT_THROW(form.run(2), platform::NoMoreKeys);
  EXPECT_EQ(shown(name), "NEW     ");
  EXPECT_EQ(at(name).attr, 0x70);
  EXPECT_EQ(shown(dsl), "10 ");  // being edited: left-aligned digits
  EXPECT_EQ(at(dsl).attr, 0x9E);
  EXPECT_EQ(shown(date), "01/01/93");
  // The cursor waits on the first cell of dsl, row 18, column 14.
  EXPECT_EQ(s.lastShown().cursorRow, 13 + 5);
  EXPECT_EQ(s.lastShown().cursorCol, 4 + 10);
  EXPECT_EQ(s.lastShown().cursorShape, platform::CursorShape::normal);

  // Starting on name this time leaves dsl outside the edit, so it is drawn with its resting
  // alignment and attribute.
  run({platform::key::esc}, 1);
  EXPECT_EQ(shown(dsl), " 10");  // numbers stand right-aligned otherwise
  EXPECT_EQ(at(dsl).attr, 0x70);
}

// One typing script for one field: the keys, the text they must leave behind and the number of
// keys refused, each of which rings the bell once.
struct TypingCase {
  const char* name;
  int field;  // 1 name, 2 dsl, 3 dar, 4 date
  std::vector<platform::KeyCode> keys;
  Text want;
  int refusals;
  // GoogleTest finds this function through argument-dependent lookup and prints the case's name in
  // a failure instead of the bytes of the struct.
  friend void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added to
// it.
class EntryTypingTest : public EntryScreenTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(EntryTypingTest, PicturesShapeWhatCanBeTyped) {
  const TypingCase& c = GetParam();
  for (platform::KeyCode k : c.keys) s.feed(k);
  // Esc ends the form without taking the typing back, so the text compared below is what the keys
  // made of it.
  s.feed(platform::key::esc);
  form.run(c.field);
  EXPECT_EQ(form.text(c.field), c.want);
  EXPECT_EQ(s.bells(), c.refusals);
}

// The first key typed replaces the old value, but a cursor key first keeps it: NEW, End, s gives
// NEWS, then Home and Del give EWS. In a date the cursor steps over the slashes: End and 4 make
// 01/01/94, Home and two Rights reach the first digit of the day, and 5 makes 01/51/94. That is no
// date, yet typing accepts it, since only the slots are checked here. For the character field q
// becomes Q, which lies above P and is refused; o becomes O and fits.
INSTANTIATE_TEST_SUITE_P(
    Pictures, EntryTypingTest,
    ::testing::Values(
        TypingCase{"upperCasePictureAndFirstKeyReplaces", 1, {platform::keyFor('u'), platform::keyFor('p')}, "UP", 0},
        TypingCase{"textLimitedToTheWidth",
                   1,
                   {platform::keyFor('a'), platform::keyFor('b'), platform::keyFor('c'), platform::keyFor('d'),
                    platform::keyFor('e'), platform::keyFor('f'), platform::keyFor('g'), platform::keyFor('h'),
                    platform::keyFor('i')},
                   "ABCDEFGH",
                   1},
        TypingCase{"cursorKeysEditInPlace",
                   1,
                   {platform::key::end, platform::keyFor('s'), platform::key::home, platform::key::del},
                   "EWS",
                   0},
        TypingCase{
            "digitsOnlyInANumber", 2, {platform::keyFor('1'), platform::keyFor('x'), platform::keyFor('2')}, "12", 1},
        TypingCase{"characterRangeWhileTyping", 3, {platform::keyFor('q'), platform::keyFor('o')}, "O", 1},
        TypingCase{"blankIsACharacter", 3, {platform::keyFor(' ')}, " ", 0},
        TypingCase{"dateSlotsSkipTheSlashes",
                   4,
                   {platform::keyFor('0'), platform::keyFor('2'), platform::keyFor('2'), platform::keyFor('9'),
                    platform::keyFor('9'), platform::keyFor('2')},
                   "02/29/92",
                   0},
        TypingCase{"dateRefusesLetters", 4, {platform::keyFor('x')}, "01/01/93", 1},
        TypingCase{"dateFirstKeyBlanksTheSlots", 4, {platform::keyFor('1')}, "1 /  /  ", 0},
        TypingCase{"dateCursorKeys",
                   4,
                   {platform::key::end, platform::keyFor('4'), platform::key::home, platform::key::right,
                    platform::key::right, platform::keyFor('5')},
                   "01/51/94",
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

// Each position of the picture is a literal, so there is no slot for the letter: it rings the bell
// and the cells stay as they were.
TEST_F(EntryScreenTest, FieldOfLiteralsOnlyShowsThemAndTakesNoTyping) {
  int ext = form.addField({.row = 8, .col = 67, .width = 3, .picture = "\xFE\xFE\xFE"});
  run({platform::keyFor('a'), platform::key::esc}, ext);
  EXPECT_EQ(shown(ext), "\xFE\xFE\xFE");
  EXPECT_EQ(s.bells(), 1);
}

// A value planted directly in a field and the verdict expected on it. The errorCode is compared
// only when the value is refused; in accepted cases it is a filler.
struct RefusalCase {
  const char* name;
  int field;
  Text value;
  bool accepted;
  int errorCode;
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class EntryRefusalTest : public EntryScreenTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(EntryRefusalTest, ValuesAreCheckedWhenTheFieldIsLeft) {
  const RefusalCase& c = GetParam();
  form.setText(c.field, c.value);
  // check() judges without ringing: the bell count at the end covers only the Tab.
  EXPECT_EQ(form.check(c.field).ok, c.accepted);
  if (!c.accepted) {
    EXPECT_EQ(form.check(c.field).errorCode, c.errorCode);
  }
  EntryResult r = run({platform::key::tab, platform::key::esc}, c.field);
  // An accepted value lets Tab move on, with 4 % 4 + 1 = 1 for the wrap from the last field. This
  // formula holds only for a form of four fields. A refused value keeps the cursor where it was.
  EXPECT_EQ(r.stopField, c.accepted ? c.field % 4 + 1 : c.field);
  EXPECT_EQ(s.bells(), c.accepted ? 0 : 1);
}

// The codes are 1 for a required field left empty or blank, 2 for a value out of range and 3 for
// text that is no date. An empty date gives 1 and not 3, so the test for emptiness comes first. An
// empty number passes because dsl is not required. 02/29 is accepted for 92 and refused for 93,
// which has no leap day.
INSTANTIATE_TEST_SUITE_P(Checks, EntryRefusalTest,
                         ::testing::Values(RefusalCase{"requiredEmpty", 1, "", false, 1},
                                           RefusalCase{"requiredBlanks", 1, "   ", false, 1},
                                           RefusalCase{"numberAtTheTop", 2, "255", true, 0},
                                           RefusalCase{"numberAboveTheRange", 2, "256", false, 2},
                                           RefusalCase{"emptyNumberAllowed", 2, "", true, 0},
                                           RefusalCase{"characterOutOfRange", 3, "Z", false, 2},
                                           RefusalCase{"leapDay", 4, "02/29/92", true, 0},
                                           RefusalCase{"noSuchDay", 4, "02/29/93", false, 3},
                                           RefusalCase{"noSuchMonth", 4, "13/01/93", false, 3},
                                           RefusalCase{"incompleteDate", 4, "01/1 /93", false, 3},
                                           RefusalCase{"requiredDate", 4, "", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryScreenTest, ValidationCallbackRefusesWithItsMessageShownOnlyWhenAskedFor) {
  // The field's own check works on the text and chooses its own code and message; both must reach
  // showError unchanged.
  form.field(name).validate = [](const Text& t) {
    return t.find('.') == Text::npos ? FieldCheck::accept() : FieldCheck::refuse(10, "Not a valid filename.");
  };
  std::vector<std::pair<int, Text>> shownErrors;
  // The callback holds a reference to a local vector while the form belongs to the fixture and
  // lives longer, so the form must not run again once the test body has ended.
  form.options().showError = [&](int code, const Text& message) { shownErrors.emplace_back(code, message); };
  form.setText(name, "READ.ME");

  // With showErrors still off, the refusal keeps the cursor on name and rings, but the callback is
  // not called.
  EXPECT_EQ(run({platform::key::tab, platform::key::esc}).stopField, name);
  EXPECT_TRUE(shownErrors.empty());
  EXPECT_EQ(s.bells(), 1);

  // Display and bell are separate switches: the second refusal is reported through the callback
  // and the bell count stays at 1.
  form.options().showErrors = true;
  form.options().beep = false;
  // PgDn is refused, so the form goes on and it is Esc that ends it.
  EXPECT_EQ(run({platform::key::pgDn, platform::key::esc}).exit, EntryExit::escape);
  ASSERT_EQ(shownErrors.size(), 1u);
  EXPECT_EQ(shownErrors[0], (std::pair<int, Text>{10, "Not a valid filename."}));
  EXPECT_EQ(s.bells(), 1);
}

TEST_F(EntryScreenTest, DefaultErrorDisplayIsAWindowThatAnyKeyCloses) {
  form.options().showErrors = true;
  // setNumber() stores 300 although the field's maximum is 255; the refusal comes with the Tab.
  // The message text is made from the field's min and max.
  form.setNumber(dsl, 300);
  s.feed({platform::key::tab});
  // The message window waits for a key of its own. With none left the exception leaves it on the
  // last picture shown, where its text can be searched for.
  EXPECT_THROW(form.run(dsl), platform::NoMoreKeys);
  EXPECT_NE(s.dumpLastShown().find("Enter a number from 0 to 255."), std::string::npos) << s.dumpLastShown();
  s.feed({platform::key::esc, platform::key::esc});  // closes the message, then the form
  form.run(dsl);
}

struct ExitCase {
  const char* name;
  std::vector<platform::KeyCode> keys;
  EntryExit exit;
  // The number bound to the key when exit is EntryExit::command, and 0 for the other exits in the
  // table.
  int command;
  friend void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }
};

class EntryExitTest : public EntryScreenTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(EntryExitTest, EveryWayOut) {
  const ExitCase& c = GetParam();
  // The extra binding is present in every case, so it must not disturb the built-in keys. dsl
  // holds 10, a valid value, and so does not block the exits that check it.
  form.keys().bind(platform::altKey('B'), 1);
  for (platform::KeyCode k : c.keys) s.feed(k);
  EntryResult r = form.run(2);
  EXPECT_EQ(r.exit, c.exit);
  EXPECT_EQ(r.command, c.command);
  EXPECT_EQ(r.stopField, 2);
}

// Ctrl-K opens a sequence whose second key may be typed with or without Ctrl. Key code zero counts
// as Esc.
INSTANTIATE_TEST_SUITE_P(
    Keys, EntryExitTest,
    ::testing::Values(ExitCase{"esc", {platform::key::esc}, EntryExit::escape, 0},
                      ExitCase{"keyCodeZero", {platform::key::none}, EntryExit::escape, 0},
                      ExitCase{"ctrlKCtrlD", {platform::ctrlKey('K'), platform::ctrlKey('D')}, EntryExit::done, 0},
                      ExitCase{"ctrlKCtrlQ", {platform::ctrlKey('K'), platform::ctrlKey('Q')}, EntryExit::done, 0},
                      ExitCase{"ctrlKLetterD", {platform::ctrlKey('K'), platform::keyFor('d')}, EntryExit::done, 0},
                      ExitCase{"ctrlJ", {platform::key::ctrlEnter}, EntryExit::done, 0},
                      ExitCase{"pgUp", {platform::key::pgUp}, EntryExit::previousRecord, 0},
                      ExitCase{"pgDn", {platform::key::pgDn}, EntryExit::nextRecord, 0},
                      ExitCase{"extraCommand", {platform::altKey('B')}, EntryExit::command, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryScreenTest, RefusedValueBlocksDoneAndRecordKeysButNotEscOrExtraCommands) {
  form.keys().bind(platform::altKey('B'), 1);
  form.setNumber(dsl, 999);
  // Each of the three keys would end the form but is refused with a bell, so the script runs out
  // inside run().
  EXPECT_THROW(run({platform::key::pgDn, platform::key::pgUp, platform::key::ctrlEnter}, dsl), platform::NoMoreKeys);
  EXPECT_EQ(s.bells(), 3);
  // A bound command leaves without the check, and the caller finds 999 still in the field. Whoever
  // handles a command must therefore expect values that check() refuses.
  EXPECT_EQ(run({platform::altKey('B')}, dsl).exit, EntryExit::command);
  EXPECT_EQ(form.number(dsl), 999u);
  EXPECT_EQ(run({platform::key::esc}, dsl).exit, EntryExit::escape);
}

TEST_F(EntryScreenTest, MovementWrapsAroundAndStopsWithoutWrap) {
  EXPECT_EQ(run({platform::key::up, platform::key::esc}, 1).stopField, 4);
  EXPECT_EQ(run({platform::key::tab, platform::key::esc}, 4).stopField, 1);
  // Enter and Down go forward from 1 to 2 to 3, and Shift-Tab goes back to 2.
  EXPECT_EQ(run({platform::key::enter, platform::key::down, platform::key::shiftTab, platform::key::esc}, 1).stopField,
            2);
  // Without wrap the same keys at either end leave the cursor on its field.
  form.options().wrap = false;
  EXPECT_EQ(run({platform::key::tab, platform::key::esc}, 4).stopField, 4);
  EXPECT_EQ(run({platform::key::up, platform::key::esc}, 1).stopField, 1);
}

TEST_F(EntryScreenTest, StartFieldOutsideTheFormStartsAtTheFirst) {
  // Field numbers run from 1 to 4 here, so 0 and 9 lie just below and well above the range.
  EXPECT_EQ(run({platform::key::esc}, 0).stopField, 1);
  EXPECT_EQ(run({platform::key::esc}, 9).stopField, 1);
}

TEST_F(EntryScreenTest, FieldThatEndsTheScreenReportsItselfAndTheFieldLeft) {
  int ext = form.addField({.row = 8, .col = 67, .width = 3, .picture = "\xFE\xFE\xFE", .endsScreen = true});
  // Tab from date, the fourth field, moves into the fifth, and entering it is what ends the run.
  // The result names both fields: the one entered and the one the cursor came from.
  EntryResult r = run({platform::key::tab}, date);
  EXPECT_EQ(r.exit, EntryExit::enteredField);
  EXPECT_EQ(r.enteredField, ext);
  EXPECT_EQ(r.stopField, date);
  // Back from the first field wraps into it as well.
  r = run({platform::key::up}, 1);
  EXPECT_EQ(r.enteredField, ext);
  EXPECT_EQ(r.stopField, 1);
  // Starting on it does not end the screen at once.
  EXPECT_EQ(run({platform::key::esc}, ext).exit, EntryExit::escape);
}

TEST_F(EntryScreenTest, ValuesComeBackAsTyped) {
  // One script fills three fields in a row. Each Tab passes the check of the field it leaves, and
  // PgDn ends the form on the third, so stopField is dar.
  EntryResult r = run({platform::keyFor('u'), platform::keyFor('p'), platform::key::tab, platform::keyFor('4'),
                       platform::keyFor('2'), platform::key::tab, platform::keyFor('c'), platform::key::pgDn});
  EXPECT_EQ(r.exit, EntryExit::nextRecord);
  EXPECT_EQ(r.stopField, dar);
  EXPECT_EQ(form.text(name), "UP");
  EXPECT_EQ(form.number(dsl), 42u);
  EXPECT_EQ(form.text(dar), "C");
}

// The picture alone sets the order, the separators and the width of the year, and single digits
// are padded with zeros: hour 9 becomes 09.
TEST(DatePicture, FormatsAndReadsByPicture) {
  platform::LocalTime t{1993, 1, 15, 9, 5, 7};
  EXPECT_EQ(formatDate("mm/dd/yy", t), "01/15/93");
  EXPECT_EQ(formatDate("dd/mm/yy", t), "15/01/93");
  EXPECT_EQ(formatDate("yy/mm/dd", t), "93/01/15");
  EXPECT_EQ(formatDate("dd.mm.yyyy", t), "15.01.1993");
  EXPECT_EQ(formatTime("hh:mm:ss", t), "09:05:07");
  EXPECT_EQ(parseDate("mm/dd/yy", "01/15/92"), (Date{1992, 1, 15}));
  // Two-digit years from 70 on are 19yy, those below 20yy: 2000 was a leap
  // year (1900 was none), 2069 is none.
  EXPECT_EQ(parseDate("dd/mm/yy", "29/02/00"), (Date{2000, 2, 29}));
  EXPECT_EQ(parseDate("mm/dd/yy", "12/31/69"), (Date{2069, 12, 31}));
  EXPECT_EQ(parseDate("mm/dd/yy", "01/01/70"), (Date{1970, 1, 1}));
  // 69 is read as 2069, which has no 29 February, so the result is empty rather than moved on to 1
  // March.
  EXPECT_EQ(parseDate("mm/dd/yy", "02/29/69"), std::nullopt);
  // The text must fill the picture place by place: a month of one digit is not accepted for mm.
  EXPECT_EQ(parseDate("mm/dd/yy", "1/15/92"), std::nullopt);
  EXPECT_EQ(datePictureFor(platform::DateOrder::dayMonthYear), "dd/mm/yy");
}

}  // namespace
}  // namespace kav::kit
