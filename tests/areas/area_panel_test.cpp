// The area panel cell by cell, its values, and the list's lines.
#include "areas/area_panel.h"

#include <gtest/gtest.h>

#include "areas/area_fixture.h"
#include "data/area_list.h"
#include "frame/area_pick_line.h"
#include "frame/screen_frame.h"

namespace kav {
namespace {

using testing::AreaSpec;

// Panel rows are read through infoTop_, so a test has to call show() before panelText() or
// panelAttrs(). Both return 72 characters for screen columns 4 to 75, which lets one offset serve
// for text and attributes alike.
class AreaPanelTest : public testing::AreaFixture {
 protected:
  // Row r of the panel (window-relative) as text, the shadow blocks shown
  // as '^' (DFh) and '_' (DCh), and as attributes: 'I' 1Fh, 'P' 70h, 'S' 01h.
  Text panelText(int r) const {
    Text t = text(infoTop_ + r, 4, 72);
    // Compared as char literals: where char is signed, c == 0xDF would never hold.
    for (char& c : t) c = c == '\xDF' ? '^' : c == '\xDC' ? '_' : c;
    return t;
  }
  std::string panelAttrs(int r) const {
    std::string a;
    for (int c = 4; c < 76; ++c) {
      std::uint8_t x = cell(infoTop_ + r, c).attr;
      // An attribute outside the three becomes '?', which no expected string holds, so a stray
      // colour fails the comparison.
      a += x == 0x1F ? 'I' : x == 0x70 ? 'P' : x == 0x01 ? 'S' : '?';
    }
    return a;
  }
  void show(const std::vector<AreaSpec>& areas, int item, int rows = 25) {
    startBoard(areas, rows);
    // The panel hangs from the bottom of the screen: its top border is on row 12 of 25, or row 17
    // of 30.
    infoTop_ = rows - 13;
    areas::drawAreaPanelFrame();
    areas::drawAreaPanel(bbs(), item);
  }
  int infoTop_ = 12;
};

// Values that differ from field to field, so a swapped pair shows. 0x0004 has bit 2 alone set,
// which the panel shows as the letter C.
const AreaSpec kSysop{"Sysop", "SYSOP", "C:\\FILES\\SYSOP\\", 10, 21, 0x0004, 499, 3, 65535};

// The fixture already brings in the gtest Test base, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class AreaPanelLayoutTest : public AreaPanelTest, public ::testing::WithParamInterface<int> {};

TEST_P(AreaPanelLayoutTest, LabelsBoxesShadowsAndValuesStandWhereThePanelSays) {
  show({kSysop}, 1, GetParam());
  // The same row as infoTop_, worked out from the parameter, for reads that include the border in
  // column 3.
  const int r = GetParam() - 13;
  EXPECT_EQ(text(r, 23, 33), "[ Current Directory Information ]");
  EXPECT_EQ(cell(r + 10, 3).ch, 0xC8);
  EXPECT_EQ(panelText(1), Text(72, ' '));
  EXPECT_EQ(panelText(2), "  Name ^  Sysop                                    ^  File ^  SYSOP    ^");
  EXPECT_EQ(panelAttrs(2), "IPPPPPPSIPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPSIPPPPPPSIPPPPPPPPPPS");
  EXPECT_EQ(panelText(3), "  ______  __________________________________________  ______  __________");
  EXPECT_EQ(panelAttrs(3), "IISSSSSSIISSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSIISSSSSSIISSSSSSSSSS");
  EXPECT_EQ(panelText(4), "  Path ^  C:\\FILES\\SYSOP\\                                              ^");
  EXPECT_EQ(panelAttrs(4), "IPPPPPPSIPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPS");
  EXPECT_EQ(panelText(5), "  ______  ______________________________________________________________");
  EXPECT_EQ(panelText(6), "   DSL ^   10 ^                 Age ^   21 ^             DAR ^   C ^    ");
  EXPECT_EQ(panelAttrs(6), "IPPPPPPSIPPPPPSIIIIIIIIIIIIIIIPPPPPPSIPPPPPSIIIIIIIIIIIPPPPPPSIIPPPSIIII");
  EXPECT_EQ(panelText(7), "  ______  _____                ______  _____            ______   ___    ");
  EXPECT_EQ(panelAttrs(7), "IISSSSSSIISSSSSIIIIIIIIIIIIIIIISSSSSSIISSSSSIIIIIIIIIIIISSSSSSIIISSSIIII");
  EXPECT_EQ(panelText(8), "   Max ^   499 ^               Mask ^      3 ^          Type ^   65535 ^");
  EXPECT_EQ(panelAttrs(8), "IPPPPPPSIPPPPPPSIIIIIIIIIIIIIIPPPPPPSIPPPPPPPSIIIIIIIIIPPPPPPSIIPPPPPPPS");
  EXPECT_EQ(panelText(9), "  ______  ______               ______  _______          ______   _______");
}

// Two heights show that the layout moves with the screen's last row and is not tied to row 12.
INSTANTIATE_TEST_SUITE_P(Heights, AreaPanelLayoutTest, ::testing::Values(25, 30));

TEST_F(AreaPanelTest, AFortyCharacterNameFillsItsBoxExactly) {
  show({{Text(40, 'N'), "LONG"}}, 1);
  // 43 characters: one blank, the 40 of the name, one blank and the shadow, so nothing is cut or
  // pushed along.
  EXPECT_EQ(panelText(2).substr(9, 43), " " + Text(40, 'N') + " ^");
}

// One field's value per case; fields left out of the AreaSpec keep their defaults.
struct ValueCase {
  const char* name;
  AreaSpec area;
  int row, col, width;  // window-relative place of the value
  std::string shown;
  // gtest prints this name when a case fails, in place of the struct's bytes.
  friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }
};

class AreaValueTest : public AreaPanelTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(AreaValueTest, ValuesAreShownSoTheStoredValueIsNeverMisread) {
  const ValueCase& c = GetParam();
  show({c.area}, 1);
  // Window column 1 is offset 0 of panelText, hence col - 1: the DSL value at column 11 starts at
  // offset 10.
  EXPECT_EQ(panelText(c.row).substr(static_cast<std::size_t>(c.col - 1), static_cast<std::size_t>(c.width)), c.shown);
}

const Text k61 = "C:\\" + Text(57, 'P') + "\\";  // 61 characters
// One character too long for the box: the first 60 are shown, then AFh in the 61st place as the
// mark of a cut path.
const Text k62 = "C:\\" + Text(58, 'P') + "\\";

// Stands below k61 and k62 because objects in one file are initialised in the order they are
// defined.
const ValueCase kValueCases[] = {
    {"DarNone", {"A", "A", "C:\\", 0, 0, 0x0000}, 6, 66, 1, " "},
    {"DarA", {"A", "A", "C:\\", 0, 0, 0x0001}, 6, 66, 1, "A"},
    {"DarP", {"A", "A", "C:\\", 0, 0, 0x8000}, 6, 66, 1, "P"},
    {"DarSeveralBits", {"A", "A", "C:\\", 0, 0, 0x0005}, 6, 66, 1, "*"},
    {"DslLargest", {"A", "A", "C:\\", 255}, 6, 11, 3, "255"},
    {"AgeZero", {"A", "A", "C:\\", 0, 0}, 6, 40, 3, "  0"},
    {"MaxFour", {"A", "A", "C:\\", 0, 0, 0, 9999}, 8, 11, 4, "9999"},
    {"MaskUnsigned", {"A", "A", "C:\\", 0, 0, 0, 0, 65535}, 8, 40, 5, "65535"},
    {"TypeOne", {"A", "A", "C:\\", 0, 0, 0, 0, 0, 1}, 8, 66, 5, "    1"},
    {"PathOf61Whole", {"A", "A", k61}, 4, 11, 62, k61 + "^"},
    {"PathOf62Marked", {"A", "A", k62}, 4, 11, 62, k62.substr(0, 60) + "\xAF^"},
    {"FileNameOfEight", {"A", "ABCDEFGH"}, 2, 63, 10, "ABCDEFGH ^"},
};

INSTANTIATE_TEST_SUITE_P(Values, AreaValueTest, ::testing::ValuesIn(kValueCases));

TEST_F(AreaPanelTest, DrawingThePanelLeavesTheAreaListFileWhereItWas) {
  show(testing::numberedAreas(5), 1);
  // Record 3 is neither the area drawn nor the one listed below, so a position left behind by
  // either read would show.
  ASSERT_TRUE(bbs().areaListFile().seek(3));
  areas::drawAreaPanel(bbs(), 1);
  EXPECT_EQ(bbs().areaListFile().position(), 3u);
  EXPECT_EQ(panelText(2).substr(10, 6), "Area 0");
  EXPECT_EQ(frame::areaPickLine(bbs(), 5), "  4  Area 4");
  EXPECT_EQ(bbs().areaListFile().position(), 3u);
}

// Items count from 1 but the numbers shown from 0: item 101 reads "100", which fills the
// three-column number field.
TEST_F(AreaPanelTest, ListLinesNumberAreasFromZeroRightAligned) {
  startBoard(testing::numberedAreas(120));
  EXPECT_EQ(frame::areaPickLine(bbs(), 1), "  0  Area 0");
  EXPECT_EQ(frame::areaPickLine(bbs(), 11), " 10  Area 10");
  EXPECT_EQ(frame::areaPickLine(bbs(), 101), "100  Area 100");
}

}  // namespace
}  // namespace kav
