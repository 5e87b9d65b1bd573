/*
 * Draws windows on a headless 25-row screen and reads single cells back after display, write,
 * erase, bringToTop and disposal. The fixture first fills the screen with a known letter per row,
 * so exact restoration can be told from blanks or leftovers. Window rectangles are absolute,
 * 1-based and inclusive, while writes to a window count from its own top left corner. Shown
 * windows form one stack that free functions such as eraseTopWindow and topWindow work on, so the
 * order of the display calls decides what covers what.
 */
#include "kit/window.h"

#include <gtest/gtest.h>

#include "kit/session.h"

namespace kav::kit {
namespace {

// The members are initialised before the constructor body runs, so the session s already exists
// when the body draws the background.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
    // A recognisable background: each row its own letter, attribute 17h.
    for (int r = 1; r <= 25; ++r) fillArea({1, r, 80, r}, static_cast<std::uint8_t>('A' + r % 26), 0x17);
  }
  // Must use the same formula as the constructor. Rows 1 to 25 give 'B' to 'Z', so no two rows
  // look alike and content put back on the wrong row is noticed.
  platform::Cell background(int row) const { return {static_cast<std::uint8_t>('A' + row % 26), 0x17}; }
  // Both edges of the area are included. ASSERT_EQ leaves only this helper at the first wrong
  // cell, so there is one screen dump per call and the calling test goes on.
  void expectBackground(const Rect& area) {
    for (int r = area.top; r <= area.bottom; ++r) {
      for (int c = area.left; c <= area.right; ++c) {
        ASSERT_EQ(s.cell(r, c), background(r)) << "row " << r << " col " << c << "\n" << s.dump();
      }
    }
  }
  HeadlessSession s{25};
  // Inside, frame and header have different attributes, so the attribute of a cell tells which
  // part drew it.
  WindowStyle style{.header = "[ Hi ]", .inside = 0x1F, .frame = 0x1B, .headerAttr = 0x70};
};

TEST_F(WindowTest, DisplayDrawsFrameHeaderAndInsideAndEraseRestoresTheScreen) {
  Window w({10, 5, 30, 9}, style);
  w.display();
  // cell() takes row then column, while a Rect is left, top, right, bottom. The codes are CP437
  // double-line pieces: C9, BB, C8 and BC are the corners, BA the vertical and CD the horizontal
  // line.
  EXPECT_EQ(s.cell(5, 10), (platform::Cell{0xC9, 0x1B}));
  EXPECT_EQ(s.cell(5, 30), (platform::Cell{0xBB, 0x1B}));
  EXPECT_EQ(s.cell(9, 10), (platform::Cell{0xC8, 0x1B}));
  EXPECT_EQ(s.cell(9, 30), (platform::Cell{0xBC, 0x1B}));
  EXPECT_EQ(s.cell(7, 10), (platform::Cell{0xBA, 0x1B}));
  EXPECT_EQ(s.cell(5, 11), (platform::Cell{0xCD, 0x1B}));
  // "[ Hi ]" centred over the 19 inside columns 11..29: offset 6.
  EXPECT_EQ(s.text(5, 17, 6), "[ Hi ]");
  EXPECT_EQ(s.cell(5, 17).attr, 0x70);
  EXPECT_EQ(s.cell(6, 11), (platform::Cell{' ', 0x1F}));
  // Columns 10 to 30 are 21 and rows 5 to 9 are 5; the frame takes two of each.
  EXPECT_EQ(w.insideWidth(), 19);
  EXPECT_EQ(w.insideHeight(), 3);

  EXPECT_TRUE(eraseTopWindow());
  expectBackground({1, 1, 80, 25});
  // With no window shown there is nothing to remove, which is reported as false.
  EXPECT_FALSE(eraseTopWindow());
}

TEST_F(WindowTest, ErasedWindowKeepsItsContentForTheNextDisplay) {
  Window w({10, 5, 30, 9}, style);
  w.display();
  w.write(1, 1, "kept", 0x1E);
  w.erase();
  // Row 6 of the background is 'A' + 6.
  EXPECT_EQ(s.text(6, 11, 4), "GGGG");
  // A write to a hidden window goes into its kept content and appears at the next display.
  w.write(2, 1, "while hidden", 0x1F);
  w.display();
  EXPECT_EQ(s.text(6, 11, 4), "kept");
  EXPECT_EQ(s.cell(6, 11).attr, 0x1E);
  EXPECT_EQ(s.text(7, 11, 12), "while hidden");
}

TEST_F(WindowTest, RelativeWritesUseTheFrameAsRowAndColumnZeroAndClipAtTheFrame) {
  Window w({10, 5, 30, 9}, style);
  w.display();
  w.write(0, 2, "==", 0x1F);
  EXPECT_EQ(s.text(5, 12, 2), "==");
  // Column 10 + 18 = 28, so "c" lands on the frame at column 30 and "d", due at 31, is dropped.
  w.write(3, 18, "abcdef", 0x1F);  // inside ends at column 19, frame at 20
  EXPECT_EQ(s.text(8, 28, 3), "abc");
  EXPECT_EQ(s.cell(8, 31), background(8));
  w.writeCentered(2, "mid", 0x1F);  // 19 columns: offset 8
  EXPECT_EQ(s.text(7, 19, 3), "mid");

  // Without a frame the inside starts at the outer corner, so position 1, 1 is row 5, column 40.
  Window bare({40, 5, 49, 6}, {.framed = false, .inside = 0x0F});
  bare.display();
  bare.write(1, 1, "x", 0x0F);
  EXPECT_EQ(s.cell(5, 40), (platform::Cell{'x', 0x0F}));
}

TEST_F(WindowTest, WindowWithoutClearShowsWhatTheScreenShowedInside) {
  Window w({10, 5, 30, 9}, {.inside = 0x1F, .frame = 0x1B, .clearWhenShown = false});
  w.display();
  EXPECT_EQ(s.cell(6, 11), background(6));
  EXPECT_EQ(s.cell(5, 10).ch, 0xC9);
}

TEST_F(WindowTest, WindowWithoutSaveUnderLeavesItsCellsWhenErasedAndKeepsItsContent) {
  Window w({10, 5, 30, 9}, {.inside = 0x1F, .frame = 0x1B, .saveUnder = false});
  w.display();
  w.write(1, 1, "kept", 0x1E);
  ASSERT_TRUE(w.erase());
  EXPECT_EQ(shownWindowCount(), 0);
  EXPECT_EQ(s.text(6, 11, 4), "kept");  // nothing was put back
  EXPECT_EQ(s.cell(5, 10).ch, 0xC9);
  // Wipes the cells left behind, so the text found after the next display can only come from the
  // window's own content.
  fillArea({1, 1, 80, 25}, '.', 0x07);
  w.display();
  EXPECT_EQ(s.text(6, 11, 4), "kept");
  EXPECT_EQ(s.cell(6, 11).attr, 0x1E);
}

TEST_F(WindowTest, ErasingACoveredWindowKeepsTheWindowAboveIntact) {
  // The two windows share columns 20 to 30 of rows 8 to 12.
  Window low({10, 5, 30, 12}, style);
  Window high({20, 8, 40, 15}, {.inside = 0x4F, .frame = 0x4E});
  low.display();
  low.write(4, 11, "LOWTEXT", 0x1F);  // row 9, columns 21..27: under high's inside
  high.display();
  high.write(1, 1, "HIGH", 0x4F);
  ASSERT_TRUE(low.erase());

  // Both texts start at row 9, column 21, so a wrong restore under high would show here.
  EXPECT_EQ(s.text(9, 21, 4), "HIGH");
  EXPECT_EQ(s.cell(8, 20).ch, 0xC9);  // high's corner stays
  expectBackground({10, 5, 19, 12});  // low's part that was visible
  EXPECT_EQ(topWindow(), &high);

  high.erase();
  expectBackground({1, 1, 80, 25});  // low's covered part did not leak back
  low.display();
  EXPECT_EQ(s.text(9, 21, 7), "LOWTEXT");
}

TEST_F(WindowTest, WritesToACoveredWindowShowWhenItIsUncovered) {
  Window low({10, 5, 30, 12}, style);
  Window high({20, 8, 40, 15}, {.inside = 0x4F, .frame = 0x4E});
  low.display();
  high.display();
  low.write(4, 5, "0123456789ABC", 0x1E);  // columns 15..27 of row 9: half covered
  EXPECT_EQ(s.text(9, 15, 5), "01234");
  EXPECT_EQ(s.cell(9, 20).ch, 0xBA);
  // The text starts at relative column 5, so column 11 holds its character with index 6.
  EXPECT_EQ(low.cell(4, 11).ch, '6');  // reads back through the cover
  high.erase();
  EXPECT_EQ(s.text(9, 15, 13), "0123456789ABC");
  EXPECT_EQ(s.cell(9, 27).attr, 0x1E);
}

TEST_F(WindowTest, BringToTopShowsTheWholeWindowAndKeepsTheOtherOne) {
  Window low({10, 5, 30, 12}, style);
  Window high({20, 8, 40, 15}, {.inside = 0x4F, .frame = 0x4E});
  low.display();
  low.write(4, 11, "LOWTEXT", 0x1F);
  high.display();
  high.write(1, 1, "HIGH", 0x4F);
  low.bringToTop();
  EXPECT_EQ(topWindow(), &low);
  EXPECT_EQ(s.text(9, 21, 7), "LOWTEXT");
  // Row 13 is one below low's bottom edge, so high must still show there.
  EXPECT_EQ(s.text(13, 21, 1), " ");  // high's inside below low
  EXPECT_EQ(s.cell(13, 21).attr, 0x4F);

  eraseTopWindow();
  EXPECT_EQ(s.text(9, 21, 4), "HIGH");
  eraseTopWindow();
  expectBackground({1, 1, 80, 25});
}

TEST_F(WindowTest, TenRemovalsClearEveryWindowAndTheSurplusDoesNothing) {
  Window a({1, 1, 80, 25}, style), b({3, 3, 76, 9}, style), c({17, 3, 64, 9}, style);
  a.display();
  b.display();
  c.display();
  for (int i = 0; i < 10; ++i) eraseTopWindow();
  expectBackground({1, 1, 80, 25});
  EXPECT_EQ(shownWindowCount(), 0);
}

// The inner block ends the window's lifetime while it is still shown; its destructor has to do the
// erasing.
TEST_F(WindowTest, DisposingAShownWindowTakesItOffTheScreen) {
  {
    Window w({10, 5, 30, 9}, style);
    w.display();
  }
  expectBackground({1, 1, 80, 25});
  EXPECT_EQ(shownWindowCount(), 0);
}

struct ShadowCase {
  const char* name;
  Rect outer;
  bool shadow;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
  // raw bytes.
  friend void PrintTo(const ShadowCase& c, std::ostream* os) { *os << c.name; }
};

class ShadowTest : public WindowTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowTest, ShadowOnlyWhenItFitsOnTheScreen) {
  const ShadowCase& sc = GetParam();
  setShadows(true, 0x08);
  Window w(sc.outer, style);
  w.display();
  EXPECT_EQ(w.hasShadow(), sc.shadow);
  const Rect& o = sc.outer;
  if (sc.shadow) {
    // Right side: two columns from the second row to one below the bottom.
    for (int r = o.top + 1; r <= o.bottom + 1; ++r) {
      for (int c = o.right + 1; c <= o.right + 2; ++c) {
        // A shadow keeps the character and changes only the attribute.
        EXPECT_EQ(s.cell(r, c), (platform::Cell{background(r).ch, 0x08})) << r << "," << c;
      }
    }
    // Bottom: from two columns right of the left edge.
    for (int c = o.left + 2; c <= o.right; ++c) EXPECT_EQ(s.cell(o.bottom + 1, c).attr, 0x08);
    // The shadow is set off from the window: the bottom part skips the first two columns and the
    // right part skips the top row.
    EXPECT_EQ(s.cell(o.bottom + 1, o.left + 1), background(o.bottom + 1));
    EXPECT_EQ(s.cell(o.top, o.right + 1), background(o.top));
  } else if (o.right < 80) {
    // A shadow that does not fit is left out whole, not clipped: with the right edge at 79, column
    // 80 stays background.
    EXPECT_EQ(s.cell(o.top + 1, o.right + 1), background(o.top + 1));
  }
  w.erase();
  expectBackground({1, 1, 80, 25});
}

// A shadow needs two columns to the right and one row below. 78 + 2 = 80 and 24 + 1 = 25 just fit;
// 79 + 2 = 81 and 25 + 1 = 26 do not.
INSTANTIATE_TEST_SUITE_P(Edges, ShadowTest,
                         ::testing::Values(ShadowCase{"fits", {3, 3, 76, 9}, true},
                                           ShadowCase{"rightEdgeAt78", {3, 3, 78, 9}, true},
                                           ShadowCase{"rightEdgeAt79", {3, 3, 79, 9}, false},
                                           ShadowCase{"fullWidth", {1, 1, 80, 25}, false},
                                           ShadowCase{"bottomAt24", {3, 20, 70, 24}, true},
                                           ShadowCase{"bottomAtLastRow", {3, 20, 70, 25}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether a window has a shadow is settled when it is constructed, so setShadows must be called
// before that.
TEST_F(WindowTest, ShadowsApplyOnlyToWindowsMadeAfterTheyAreTurnedOn) {
  Window before({10, 5, 30, 9}, style);
  setShadows(true);
  Window after({40, 5, 60, 9}, style);
  EXPECT_FALSE(before.hasShadow());
  EXPECT_TRUE(after.hasShadow());
}

TEST_F(WindowTest, WritesUnderAShadowShowDimmedAndComeBackWhenItGoes) {
  Window low({10, 5, 40, 15}, style);
  low.display();
  setShadows(true);
  Window high({12, 6, 30, 9}, style);
  high.display();
  low.write(5, 21, "xy", 0x1E);  // row 10 (high's bottom shadow row), columns 31, 32
  // The shadow dims what is shown, not what low keeps: attribute 1Eh shows as 08h until high goes.
  EXPECT_EQ(s.cell(10, 31), (platform::Cell{'x', 0x08}));
  EXPECT_EQ(s.cell(10, 32), (platform::Cell{'y', 0x08}));
  high.erase();
  EXPECT_EQ(s.cell(10, 31), (platform::Cell{'x', 0x1E}));
}

TEST_F(WindowTest, ExplodingWindowsGrowAndShrinkInStagesWithRisingAndFallingTones) {
  setWindowEffects({.exploding = true, .stageDelayMs = 5, .squeaky = true});
  Window w({10, 5, 30, 9}, style);  // 21 x 5: ten stages
  w.display();
  // Held by reference, so the tones of the erase below appear in it too.
  auto& tones = s.device().tones();
  ASSERT_EQ(tones.size(), 9u);
  for (std::size_t i = 1; i < tones.size(); ++i) EXPECT_GT(tones[i].hz, tones[i - 1].hz);
  // Ten stages have nine steps between them, each with one tone and one delay: 9 * 5 ms.
  EXPECT_EQ(s.clock().sleptMs(), 45);
  EXPECT_EQ(s.text(5, 17, 6), "[ Hi ]");
  w.erase();
  ASSERT_EQ(tones.size(), 18u);
  // Index 9 is the first falling tone, so comparing starts at 10, within the second run.
  for (std::size_t i = 10; i < tones.size(); ++i) EXPECT_LT(tones[i].hz, tones[i - 1].hz);
  expectBackground({1, 1, 80, 25});
}

TEST_F(WindowTest, ExplodeDelayIsCappedAndSilentWithoutSqueak) {
  setWindowEffects({.exploding = true, .stageDelayMs = 65535, .squeaky = false});
  Window w({10, 5, 30, 9}, style);
  w.display();
  EXPECT_EQ(s.bells(), 0);
  // Each delay is cut to 250 ms, and the nine steps remain.
  EXPECT_EQ(s.clock().sleptMs(), 9 * 250);
}

}  // namespace
}  // namespace kav::kit
