/*
 * Runs a pick list inside a framed window with scripted keys and mouse events, and checks the
 * command that ended it, the position handed back and the rows drawn. run() takes the current item
 * and the top item by reference, brings them into range, then reads input until a bound key, a
 * double click or a requested end stops it. Items count from 1. Several tests call run() more than
 * once, so each call goes on from the position the one before left in current and top.
 */
#include "kit/pick_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/session.h"

namespace kav::kit {
namespace {

class PickListTest : public ::testing::Test {
 protected:
  // Five rows inside, 46 columns, like the area list on a 25-row screen.
  PickListTest() : window({17, 3, 64, 9}, {.inside = 0x1F, .frame = 0x1B}), list(window) {
    // The frame takes the outer cells, which leaves rows 4 to 8 and columns 18 to 63 for the list.
    window.display();
    list.itemCount = 20;
    list.lineText = [](int item) { return "item " + std::to_string(item); };
    list.colors = {.normal = 0x1F, .highlight = 0x3F};
  }
  // Runs the list on the fed keys; returns the command it ended with.
  int run(std::initializer_list<platform::KeyCode> keys) {
    s.feed(keys);
    return list.run(current, top);
  }
  HeadlessSession s{25};
  // The list is built on the window, so the window must be declared first.
  Window window;
  PickList list;
  int current = 1;
  int top = 1;
};

TEST_F(PickListTest, LinesArePaddedToTheInsideWidthWithTheHighlightOnTheCurrentItem) {
  current = 2;
  EXPECT_EQ(run({platform::key::esc}), pick::escape);
  // The six characters of the text and 40 blanks fill the 46 columns, and the highlight covers
  // this full width, not just the text.
  EXPECT_EQ(s.text(4, 18, 46), Text("item 1").append(40, ' '));
  EXPECT_EQ(s.cell(4, 18).attr, 0x1F);
  EXPECT_EQ(s.cell(4, 63).attr, 0x1F);
  EXPECT_EQ(s.text(5, 18, 6), "item 2");
  EXPECT_EQ(s.cell(5, 18).attr, 0x3F);
  EXPECT_EQ(s.cell(5, 63).attr, 0x3F);
  EXPECT_EQ(s.cell(5, 64).ch, 0xBA);  // the frame is not overwritten
  EXPECT_EQ(s.text(8, 18, 6), "item 5");
}

TEST_F(PickListTest, LongLinesAreCutAndShortListsLeaveBlankRows) {
  list.itemCount = 2;
  // 60 characters are too many for 46 columns; the cut has to come before column 64, where the
  // frame stands.
  list.lineText = [](int) { return Text(60, 'x'); };
  run({platform::key::esc});
  EXPECT_EQ(s.text(4, 18, 46), Text(46, 'x'));
  EXPECT_EQ(s.cell(4, 64).ch, 0xBA);
  EXPECT_EQ(s.text(6, 18, 46), Text(46, ' '));
}

// A starting position, the keys and the position expected after Enter. The start may be out of
// range on purpose, to show how run() corrects it.
struct MoveCase {
  const char* name;
  int count, current, top;
  std::vector<platform::KeyCode> keys;
  int wantCurrent, wantTop;
  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class PickMoveTest : public PickListTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PickMoveTest, MovesKeepTheCurrentItemVisible) {
  const MoveCase& m = GetParam();
  list.itemCount = m.count;
  current = m.current;
  top = m.top;
  for (platform::KeyCode k : m.keys) s.feed(k);
  s.feed(platform::key::enter);
  EXPECT_EQ(list.run(current, top), pick::select);
  EXPECT_EQ(current, m.wantCurrent);
  EXPECT_EQ(top, m.wantTop);
  // What is on screen agrees with the result.
  EXPECT_EQ(s.text(4 + current - top, 18, 5), "item ");
  EXPECT_EQ(s.cell(4 + current - top, 18).attr, 0x3F);
}

const platform::KeyCode ctrlQ = platform::ctrlKey('Q');

// A page is the five rows of the window. PgDn moves item and top together: 2 and 1 become 7 and 6.
// Near the end top stops at 20 - 5 + 1 = 16, so the last page is always full: 14 and 12 become 19
// and 16, not 17. A current item outside 1 to 20 becomes the first. A top below the current item
// moves up to it, and one too far above follows just enough: item 12 needs top 12 - 5 + 1 = 8.
// After Ctrl-Q an unknown second key is swallowed without effect.
INSTANTIATE_TEST_SUITE_P(
    Keys, PickMoveTest,
    ::testing::Values(MoveCase{"downWithinPage", 20, 1, 1, {platform::key::down, platform::key::down}, 3, 1},
                      MoveCase{"downScrollsOneRow", 20, 5, 1, {platform::key::down}, 6, 2},
                      MoveCase{"upScrollsOneRow", 20, 6, 6, {platform::key::up}, 5, 5},
                      MoveCase{"upStopsAtFirst", 20, 1, 1, {platform::key::up}, 1, 1},
                      MoveCase{"downStopsAtLast", 20, 20, 16, {platform::key::down}, 20, 16},
                      MoveCase{"pageDown", 20, 2, 1, {platform::key::pgDn}, 7, 6},
                      MoveCase{"pageDownNearEnd", 20, 14, 12, {platform::key::pgDn}, 19, 16},
                      MoveCase{"pageUp", 20, 9, 7, {platform::key::pgUp}, 4, 2},
                      MoveCase{"pageUpAtTop", 20, 3, 1, {platform::key::pgUp}, 1, 1},
                      MoveCase{"end", 20, 1, 1, {platform::key::end}, 20, 16},
                      MoveCase{"home", 20, 17, 16, {platform::key::home}, 1, 1},
                      MoveCase{"ctrlQCtrlCLast", 20, 1, 1, {ctrlQ, platform::ctrlKey('C')}, 20, 16},
                      MoveCase{"ctrlQCtrlRFirst", 20, 20, 16, {ctrlQ, platform::ctrlKey('R')}, 1, 1},
                      MoveCase{"ctrlQLetterR", 20, 20, 16, {ctrlQ, platform::keyFor('r')}, 1, 1},
                      MoveCase{"brokenSequenceDoesNothing", 20, 3, 1, {ctrlQ, platform::keyFor('x')}, 3, 1},
                      MoveCase{"currentZeroIsFirst", 20, 0, 5, {}, 1, 1},
                      MoveCase{"currentAboveCountIsFirst", 20, 21, 3, {}, 1, 1},
                      MoveCase{"topBelowCurrentMovesUp", 20, 4, 9, {}, 4, 4},
                      MoveCase{"topFarAboveCurrentFollows", 20, 12, 1, {}, 12, 8},
                      MoveCase{"topPastTheEndFillsTheWindow", 20, 19, 19, {}, 19, 16},
                      MoveCase{"shortList", 3, 3, 1, {platform::key::pgDn, platform::key::down}, 3, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickListTest, MoveCallbackSeesTheHighlightedItemBeforeEachKeyWait) {
  std::vector<int> seen;
  list.onMove = [&](int item) { seen.push_back(item); };
  run({platform::key::down, platform::key::down, platform::key::up, platform::key::enter});
  // Four waits give four calls: the first before any key, then one after each move. Enter ends the
  // list, so no call follows it.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 2}));
}

TEST_F(PickListTest, BoundKeysEndTheListWithTheirCommandAndHandBackThePosition) {
  list.keys.bind(platform::keyFor('a'), 14);
  list.keys.bind(platform::altKey('S'), 20);
  current = 7;
  top = 3;
  // Keys are matched exactly: A is not a. Unlike the form and the memo editor, the list passes
  // over key code zero and goes on waiting.
  EXPECT_EQ(run({platform::keyFor('A'), platform::keyFor('x'), platform::key::none, platform::keyFor('a')}), 14);
  EXPECT_EQ(current, 7);
  EXPECT_EQ(top, 3);
  EXPECT_EQ(run({platform::key::down, platform::altKey('S')}), 20);
  // Item 8 lies one below the page that began at 3, so top has moved on as well.
  EXPECT_EQ(current, 8);
  EXPECT_TRUE(s.device().allKeysTaken());

  EXPECT_EQ(list.keys.commandFor(platform::keyFor('a')), 14);
  list.keys.unbind(platform::keyFor('a'));
  EXPECT_FALSE(list.keys.commandFor(platform::keyFor('a')).has_value());
  EXPECT_THROW(run({platform::keyFor('a')}), platform::NoMoreKeys);  // now does nothing: the list waits on
}

TEST_F(PickListTest, EnterAndEscapeCanBeRebound) {
  // Enter and Esc are ordinary entries of the table: binding one replaces its command, and
  // unbinding it leaves a key that does nothing.
  list.keys.bind(platform::key::enter, 17);
  EXPECT_EQ(run({platform::key::enter}), 17);
  list.keys.unbind(platform::key::esc);
  EXPECT_THROW(run({platform::key::esc}), platform::NoMoreKeys);
}

TEST_F(PickListTest, ListReadsThroughTheKeyWaitHook) {
  int calls = 0;
  platform::setKeyWaitHook([&] {
    ++calls;
    platform::KeyCode k = platform::readKey();
    // The hook may swallow a key by returning none, which the list ignores. F1 still counts as a
    // call, which makes three.
    return k == platform::key::f1 ? platform::key::none : k;
  });
  EXPECT_EQ(run({platform::key::f1, platform::key::down, platform::key::esc}), pick::escape);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(current, 2);
}

TEST_F(PickListTest, MovingOneLineRedrawsOnlyTheTwoLinesConcerned) {
  int calls = 0;
  list.lineText = [&](int item) {
    ++calls;
    return "item " + std::to_string(item);
  };
  run({platform::key::down, platform::key::esc});
  // The first drawing asks for the five visible lines. Down then asks for two more: the one losing
  // the highlight and the one getting it.
  EXPECT_EQ(calls, 5 + 2);
}

// The window's inside is rows 4 to 8, columns 18 to 63.
struct MouseMoveCase {
  const char* name;
  int count, current, top;
  std::vector<platform::MouseEvent> events;
  int wantCurrent, wantTop;
  friend void PrintTo(const MouseMoveCase& c, std::ostream* os) { *os << c.name; }
};

class PickMouseTest : public PickListTest, public ::testing::WithParamInterface<MouseMoveCase> {};

// The list ends with Esc, so the position checked comes from the mouse events alone.
TEST_P(PickMouseTest, ClicksHighlightTheLineAndTheWheelScrolls) {
  const MouseMoveCase& m = GetParam();
  list.itemCount = m.count;
  current = m.current;
  top = m.top;
  std::vector<int> seen;
  list.onMove = [&](int item) { seen.push_back(item); };
  for (const platform::MouseEvent& e : m.events) s.feedMouse(e);
  s.feed(platform::key::esc);
  EXPECT_EQ(list.run(current, top), pick::escape);
  EXPECT_EQ(current, m.wantCurrent);
  EXPECT_EQ(top, m.wantTop);
  Text line = "item " + std::to_string(current);
  // Padding to 8 cells keeps item 1 from matching the beginning of item 10 or any later item with
  // the same first digit.
  line.resize(8, ' ');
  EXPECT_EQ(s.text(4 + current - top, 18, 8), line);
  EXPECT_EQ(s.cell(4 + current - top, 18).attr, 0x3F);
  EXPECT_EQ(seen.back(), m.wantCurrent) << "the per-move routine sees where the highlight went";
}

constexpr platform::MouseAction click = platform::MouseAction::click, wheelUp = platform::MouseAction::wheelUp,
                                wheelDown = platform::MouseAction::wheelDown;

// A click picks top + row - 4, so row 6 with top 1 is item 3, and row 4 with top 7 is item 7. Rows
// 3 and 9 and columns 17 and 64 belong to the frame. The wheel moves item and top by three, each
// within its limits: from 17 and 16 the item goes to 20 while top stays. The wheel works wherever
// the pointer is, but a click needs an item under it.
INSTANTIATE_TEST_SUITE_P(
    Mouse, PickMouseTest,
    ::testing::Values(
        MouseMoveCase{"clickOnALine", 20, 1, 1, {{click, 6, 30}}, 3, 1},
        MouseMoveCase{"clickOnTheLinesFirstAndLastColumn", 20, 1, 1, {{click, 5, 18}, {click, 7, 63}}, 4, 1},
        MouseMoveCase{"clickInAScrolledList", 20, 9, 7, {{click, 4, 40}}, 7, 7},
        MouseMoveCase{"clickOnTheFrameDoesNothing",
                      20,
                      2,
                      1,
                      {{click, 3, 30}, {click, 9, 30}, {click, 6, 17}, {click, 6, 64}},
                      2,
                      1},
        MouseMoveCase{"clickOutsideTheWindowDoesNothing", 20, 2, 1, {{click, 20, 30}, {click, 1, 1}}, 2, 1},
        MouseMoveCase{"clickBelowTheLastItemDoesNothing", 3, 1, 1, {{click, 8, 30}}, 1, 1},
        MouseMoveCase{"wheelDownScrollsThreeLines", 20, 2, 1, {{wheelDown, 6, 30}}, 5, 4},
        MouseMoveCase{"wheelUpScrollsBack", 20, 5, 4, {{wheelUp, 6, 30}}, 2, 1},
        MouseMoveCase{"wheelDownAtTheEndMovesTheHighlightToTheLast",
                      20,
                      17,
                      16,
                      {{wheelDown, 6, 30}, {wheelDown, 6, 30}},
                      20,
                      16},
        MouseMoveCase{"wheelUpAtTheTopStopsAtTheFirst", 20, 2, 1, {{wheelUp, 6, 30}}, 1, 1},
        MouseMoveCase{"wheelInAShortList", 4, 1, 1, {{wheelDown, 5, 30}}, 4, 1},
        MouseMoveCase{"wheelOutsideTheWindowScrollsAllTheSame", 20, 1, 1, {{wheelDown, 20, 1}}, 4, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickListTest, ADoubleClickDoesWhatEnterDoesOnTheLineClicked) {
  std::vector<int> seen;
  list.onMove = [&](int item) { seen.push_back(item); };
  s.feedMouse({platform::MouseAction::doubleClick, 6, 30});
  EXPECT_EQ(list.run(current, top), pick::select);
  EXPECT_EQ(current, 3);
  // The move routine hears of item 3 before the list ends, so a caller that keeps its own state
  // there is up to date when select comes back.
  EXPECT_EQ(seen, (std::vector<int>{1, 3}));
  EXPECT_EQ(s.cell(6, 18).attr, 0x3F);
  EXPECT_EQ(s.cell(4, 18).attr, 0x1F);

  // The double click looks up what Enter is bound to instead of returning select itself, so
  // rebinding Enter changes both.
  list.keys.bind(platform::key::enter, 17);
  s.feedMouse({platform::MouseAction::doubleClick, 8, 30});
  EXPECT_EQ(list.run(current, top), 17);
  EXPECT_EQ(current, 5);
  // Outside the lines a double click does nothing.
  s.feedMouse({platform::MouseAction::doubleClick, 9, 30});
  EXPECT_THROW(list.run(current, top), platform::NoMoreKeys);
  EXPECT_EQ(current, 5);
}

TEST_F(PickListTest, TheMouseIsNoKeyForTheSecondHalfOfASequence) {
  // Ctrl-Q waits for its second key; a click meanwhile is not read.
  s.feed(platform::ctrlKey('Q'));
  s.feedMouse({platform::MouseAction::click, 6, 30});
  s.feed({platform::ctrlKey('C'), platform::key::esc});
  // Ctrl-C still completes the sequence and goes to the last item. Had the click been read after
  // that jump, row 6 would have given item 18, with top at 16.
  EXPECT_EQ(list.run(current, top), pick::escape);
  EXPECT_EQ(current, 20);
}

TEST_F(PickListTest, EveryListHasATableOfItsOwn) {
  list.keys.bind(platform::keyFor('a'), 14);
  Window other({17, 12, 64, 18}, {.inside = 0x1F, .frame = 0x1B});
  other.display();
  PickList second(other);
  second.itemCount = 3;
  // The key bound in the first list is unknown to the second, which reads on to Esc; the first
  // still has it.
  s.feed({platform::keyFor('a'), platform::key::esc});
  EXPECT_EQ(second.run(current, top), pick::escape);  // a did nothing there
  EXPECT_EQ(run({platform::keyFor('a')}), 14);
}

// The list is ended from the per-move routine, as a browser does when its
// file changed on disk.
TEST_F(PickListTest, AnEndAskedForWhileItRunsComesAfterTheQueuedKeysAndBeforeTheTerminal) {
  int moves = 0;
  list.onMove = [&](int) {
    // Only the first call asks for the end. Otherwise the run that follows would be ended by a new
    // request and not show that the old one was used up.
    if (moves++ == 0) list.endAfterTypeAhead(77);
  };
  // Stuffed keys are read before those of the session. The end asked for falls between the two:
  // both Downs are carried out, while the Esc stays unread for the next run.
  platform::stuffKey(platform::key::down);
  platform::stuffKey(platform::key::down);
  s.feed(platform::key::esc);
  EXPECT_EQ(list.run(current, top), 77);
  EXPECT_EQ(current, 3);  // the queued keys were read first
  EXPECT_FALSE(s.device().allKeysTaken());
  EXPECT_EQ(list.run(current, top), pick::escape);  // asked for once, ended once

  // A queued key that ends the list first: the end asked for is forgotten.
  moves = 0;
  platform::stuffKey(platform::key::enter);
  s.feed(platform::key::esc);
  EXPECT_EQ(list.run(current, top), pick::select);
  // Without the routine no new request can be made, so a 77 here could only be left over from the
  // run that Enter ended.
  list.onMove = nullptr;
  EXPECT_EQ(list.run(current, top), pick::escape);
}

TEST_F(PickListTest, EmptyListWaitsForACommand) {
  list.itemCount = 0;
  current = 3;
  // Enter still returns select though there is nothing to select. The caller has to look at
  // current, which is set to 0 for an empty list.
  EXPECT_EQ(run({platform::key::down, platform::key::enter}), pick::select);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(s.text(4, 18, 46), Text(46, ' '));
}

}  // namespace
}  // namespace kav::kit
