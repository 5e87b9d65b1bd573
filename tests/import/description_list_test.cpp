// Description lists as the boards and shells of the DOS era wrote them,
// byte for byte: which dialect each is told to be, and what each file gets.
#include "import/description_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kav::importjob {
namespace {

// PCBoard: name, size, date, description; continuation lines under the
// description column with a '|'; a heading; CP437 letters (0x84 a-umlaut,
// 0x94 o-umlaut, 0x81 u-umlaut).
const std::string kPcboard =
    "=====================  Games  =====================\r\n"
    "\r\n"
    "DOOM.ZIP      2345678  12-10-93  The shareware episode\r\n"
    "                                 | Knee-deep in the dead\r\n"
    "                                 | needs a 386\r\n"
    "M\x84RCHEN.ZIP     1,234  01/02/95  Gr\x94\xE1"
    "e aus dem M\x84rchenwald\r\n"
    "TETRIS.ARC       9876  3-4-1991  Falling blocks\r\n";

// QuickBBS: name and description, continuation lines indented.
const std::string kQuickbbs =
    "TETRIS.ZIP   Falling blocks, the original\r\n"
    "             for CGA and EGA\r\n"
    "F\x81HRER.TXT  Ein F\x81hrer durch die Mailbox\r\n"
    "README       Read this first\r\n\x1A";

// 4DOS DESCRIPT.ION: lower-case names, one line each, a quoted long name,
// 4DOS's own data behind a Ctrl-D.
const std::string kDescriptIon =
    "doom.zip The shareware episode\r\n"
    "\"long file name.txt\" A file with blanks in its name\r\n"
    "m\x84rchen.zip Gr\x94\xE1"
    "e\x04\xC2"
    "4dos data\r\n";

struct Expected {
  const char* name;
  std::string text;
};

TEST(DescriptionListTest, EachDialectIsToldFromItsLinesAndRead) {
  const struct {
    const char* label;
    std::string bytes;
    const char* fileName;
    ListDialect dialect;
    std::vector<Expected> entries;
  } cases[] = {
      {"pcboard",
       kPcboard,
       "FILES.BBS",
       ListDialect::pcboard,
       {{"DOOM.ZIP", "The shareware episode\r\nKnee-deep in the dead\r\nneeds a 386"},
        {"M\x84RCHEN.ZIP",
         "Gr\x94\xE1"
         "e aus dem M\x84rchenwald"},
        {"TETRIS.ARC", "Falling blocks"}}},
      {"quickbbs",
       kQuickbbs,
       "FILES.BBS",
       ListDialect::quickbbs,
       {{"TETRIS.ZIP", "Falling blocks, the original\r\nfor CGA and EGA"},
        {"F\x81HRER.TXT", "Ein F\x81hrer durch die Mailbox"},
        {"README", "Read this first"}}},
      {"descript.ion",
       kDescriptIon,
       "files.lst",
       ListDialect::descriptIon,
       {{"doom.zip", "The shareware episode"},
        {"long file name.txt", "A file with blanks in its name"},
        {"m\x84rchen.zip",
         "Gr\x94\xE1"
         "e"}}},
      // Without quotes or lower case, its own name tells it.
      {"named DESCRIPT.ION",
       "DOOM.ZIP The shareware episode\r\n",
       "descript.ion",
       ListDialect::descriptIon,
       {{"DOOM.ZIP", "The shareware episode"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const DescriptionList list = parseDescriptionList(c.bytes, std::nullopt, c.fileName);
    EXPECT_EQ(list.dialect, c.dialect);
    EXPECT_TRUE(list.guessed);
    ASSERT_EQ(list.entries.size(), c.entries.size());
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(list.entries[i].name, c.entries[i].name);
      EXPECT_EQ(list.entries[i].text, c.entries[i].text);
    }
  }
}

// The entry is found in any letter case, the first of a name listed twice;
// a forced dialect reads the lines its way: a PCBoard list read as QuickBBS
// keeps the size and date in the description, and DESCRIPT.ION takes no
// continuation lines.
TEST(DescriptionListTest, AForcedDialectAndTheLookup) {
  const DescriptionList pcb = parseDescriptionList(kPcboard + "doom.zip 1 01-01-99 again\r\n", std::nullopt);
  ASSERT_NE(pcb.find("doom.ZIP"), nullptr);
  EXPECT_EQ(pcb.find("doom.ZIP")->line, 3u);
  EXPECT_EQ(pcb.find("GAMES"), nullptr) << "a heading is no entry";
  EXPECT_EQ(pcb.find("NONE.ZIP"), nullptr);

  const DescriptionList asQuick = parseDescriptionList(kPcboard, ListDialect::quickbbs);
  EXPECT_FALSE(asQuick.guessed);
  EXPECT_EQ(asQuick.find("TETRIS.ARC")->text, "9876  3-4-1991  Falling blocks");

  const DescriptionList asDescriptIon = parseDescriptionList(kQuickbbs, ListDialect::descriptIon);
  EXPECT_EQ(asDescriptIon.find("TETRIS.ZIP")->text, "Falling blocks, the original");
}

}  // namespace
}  // namespace kav::importjob
