// Which board's software keeps a board, from the signs its files give and
// what the sysop states: the release, the description mark kav is to use,
// and every sign that does not fit, in words.
#include "data/board_kind.h"

#include <gtest/gtest.h>

namespace kav::data {
namespace {

// Signs that all agree on the DOS era. The tests change a few of them, and counts left alone turn
// up in the expected sentences: the 3 long lists here become "3 lists hold 146-byte records" once
// 5 is stated.
BoardSigns dosEra() {
  return {.configJson = "",
          .configDat = "CONFIG.DAT",
          .areaListJson = "",
          .areaListDat = "DATA\\DIRS.DAT",
          .shortLists = 0,
          .longLists = 3,
          .described0800 = 0,
          .described8000 = 4,
          .describedNeither = 0,
          .lowerCaseListNames = 0,
          .upperCaseListNames = 3};
}

// Signs that all agree on 5.x. The .dat files are set beside the .json ones on purpose: their
// presence is no contradiction.
BoardSigns current() {
  return {.configJson = "config.json",
          .configDat = "config.dat",
          .areaListJson = "data\\dirs.json",
          .areaListDat = "data\\dirs.dat",
          .shortLists = 2,
          .longLists = 0,
          .described0800 = 2,
          .described8000 = 0,
          .describedNeither = 0,
          .lowerCaseListNames = 2,
          .upperCaseListNames = 0};
}

// The signs come in by value, so a change works on a copy and the result can stand directly in a
// table row.
template <class Change>
BoardSigns with(BoardSigns signs, Change change) {
  change(signs);
  return signs;
}

// Release and mark are judged separately. Either config.json or dirs.json is enough for 5.x. The
// mark goes by the larger count of described entries: 2 of 0800h against 3 of 8000h gives 8000h
// even on 5.x. On a tie, such as 4 and 4, or with no described entry, the release's own mark
// stands.
TEST(BoardKindTest, TheFilesTellTheReleaseTheEntriesTheMarkAndWhatDoesNotFitIsSaid) {
  const struct {
    const char* what;
    BoardSigns signs;
    // The value of KAV_BOARD; empty when the sysop states nothing.
    const char* stated;
    BoardRelease release;
    // True where the stated value was recognised and so decided the release, whether or not the
    // files agree. An unknown value such as 5.6 leaves this false, is reported, and the files
    // decide.
    bool stateTaken;
    std::uint16_t flag;
    // Compared whole, so wording and order both count. Stating dos against 5.x files gives a
    // single sentence: short lists and lower-case names are not held against the DOS era.
    std::vector<Text> contradictions;
  } cases[] = {
      {"the DOS-era board", dosEra(), "", BoardRelease::dosEra, false, 0x8000, {}},
      {"5.x", current(), "", BoardRelease::current, false, 0x0800, {}},
      {"5.x with config.json alone, no list yet",
       with(current(),
            [](BoardSigns& s) {
              s.configDat = s.areaListJson = "";
              // With no described entry left to count, 0800h comes from the release alone.
              s.shortLists = s.described0800 = s.lowerCaseListNames = 0;
            }),
       "",
       BoardRelease::current,
       false,
       0x0800,
       {}},
      {"5.x told by dirs.json alone",
       with(current(), [](BoardSigns& s) { s.configJson = ""; }),
       "",
       BoardRelease::current,
       false,
       0x0800,
       {}},
      {"a DOS-era board without descriptions yet",
       with(dosEra(), [](BoardSigns& s) { s.described8000 = 0; }),
       "",
       BoardRelease::dosEra,
       false,
       0x8000,
       {}},
      {"a DOS-era board whose entries carry 0800h: the entries decide the mark",
       with(dosEra(),
            [](BoardSigns& s) {
              // 0 against 2 selects 0800h while the release stays the DOS era; the two need not
              // match.
              s.described8000 = 0;
              s.described0800 = 2;
            }),
       "",
       BoardRelease::dosEra,
       false,
       0x0800,
       {"2 described entries are marked 0800h, as WWIV 5.x marks it"}},
      {"5.x with a 146-byte list named .DIR and marks of 8000h",
       with(current(),
            [](BoardSigns& s) {
              // Counts of 1 also exercise the singular wording, "1 list holds" where 3 would give
              // "3 lists hold".
              s.longLists = 1;
              s.upperCaseListNames = 1;
              s.described0800 = 0;
              s.described8000 = 1;
            }),
       "",
       BoardRelease::current,
       false,
       0x8000,
       {"1 list holds 146-byte records, which WWIV 5.x does not write",
        "1 described entry is marked 8000h, as the DOS-era board marks it",
        "1 list is named .DIR, where WWIV 5.x opens .dir"}},
      {"both marks among the described entries: the one most carry",
       with(current(), [](BoardSigns& s) { s.described8000 = 3; }),
       "",
       BoardRelease::current,
       false,
       0x8000,
       {"3 described entries are marked 8000h, as the DOS-era board marks it"}},
      {"as many of each: the release's own",
       with(dosEra(), [](BoardSigns& s) { s.described0800 = 4; }),
       "",
       BoardRelease::dosEra,
       false,
       0x8000,
       {"4 described entries are marked 0800h, as WWIV 5.x marks it"}},
      {"stated where the files tell the same", dosEra(), "dos", BoardRelease::dosEra, true, 0x8000, {}},
      {"stated against the files",
       with(current(), [](BoardSigns& s) { s.described0800 = 0; }),
       "dos",
       BoardRelease::dosEra,
       true,
       0x8000,
       {"the board's files tell WWIV 5.x"}},
      {"stated as nothing known",
       dosEra(),
       "5.6",
       BoardRelease::dosEra,
       false,
       0x8000,
       {"KAV_BOARD=5.6 is neither 5 nor dos: not taken"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const BoardKind kind = judgeBoardKind(c.signs, c.stated);
    EXPECT_EQ(kind.release, c.release);
    EXPECT_EQ(kind.stated, c.stateTaken);
    EXPECT_EQ(kind.descriptionFlag, c.flag);
    EXPECT_EQ(kind.contradictions, c.contradictions);
    // contradicting() has to agree with the list, so that callers can ask it without reading the
    // sentences.
    EXPECT_EQ(kind.contradicting(), !c.contradictions.empty());
  }
}

TEST(BoardKindTest, TheOperatorReadsItInLinesThatFitTheCheckWindow) {
  EXPECT_EQ(boardKindLines(judgeBoardKind(current(), "")),
            (std::vector<Text>{"Board: WWIV 5.x, told by config.json and data\\dirs.json.",
                               "  Lists: 144-byte records, named .dir; description mark 0800h."}));
  // described0800 is already 0 in dosEra(), so clearing the other count leaves no described entry,
  // which is what "(none yet)" reports.
  BoardSigns mixed = with(dosEra(), [](BoardSigns& s) {
    s.shortLists = 1;
    s.lowerCaseListNames = 1;
    s.described8000 = 0;
  });
  // Stating 5 turns the judgement round: the 3 long lists and their .DIR names now speak against
  // the release, and each contradiction gets a line of its own. With both record sizes present the
  // second line gives the two counts and leaves out how the lists are named.
  EXPECT_EQ(boardKindLines(judgeBoardKind(mixed, "5")),
            (std::vector<Text>{"Board: WWIV 5.x, as KAV_BOARD says.",
                               "  Lists: 1 of 144-byte and 3 of 146-byte records; description mark 0800h (none yet).",
                               "  but the board's files tell WWIV of the DOS era.",
                               "  but 3 lists hold 146-byte records, which WWIV 5.x does not write.",
                               "  but 3 lists are named .DIR, where WWIV 5.x opens .dir."}));
}

}  // namespace
}  // namespace kav::data
