// The check of the file base on a board as real ones look: what it finds in
// each area, the report the operator reads, and that it changes nothing.
#include <gtest/gtest.h>

#include "jobs/board_check.h"
#include "support/fault_file_system.h"
#include "support/maintenance_board.h"

namespace kav::jobs {

using namespace testing;  // the board's bytes

namespace {

class BoardCheckTest : public testing::MaintenanceBoardFixture {};

// Joins number and name so that one comparison covers both, with a readable failure. Names keep
// the list's padding to eight characters before the dot, as in "2 GONE    .ZIP".
std::vector<Text> names(const std::vector<NamedEntry>& entries) {
  std::vector<Text> out;
  for (const NamedEntry& e : entries) out.push_back(std::to_string(e.number) + " " + e.name);
  return out;
}

TEST_F(BoardCheckTest, FindsEveryKindOfDisorderAndChangesNothing) {
  // Taken before the check and compared right after it, so a write to anything in the snapshot
  // would show.
  const std::string before = boardSnapshot();
  const CheckReport report = checkBoard(bbs(), areaIndexes({0, 1, 2, 3}));
  EXPECT_EQ(boardSnapshot(), before);
  // Fatal, because the areas are indexed below; they stand in the order of the indexes asked for.
  ASSERT_EQ(report.areas.size(), 4u);

  const AreaFindings& up = report.areas[0];
  EXPECT_TRUE(up.reach.reachable());
  EXPECT_EQ(names(up.missing), (std::vector<Text>{"2 GONE    .ZIP", "4 LOST    .ZIP"}));
  EXPECT_EQ(up.strays, std::vector<Text>{"stray.txt"}) << "the subdirectory docs is no stray file";
  EXPECT_EQ(up.orphanDescriptions, std::vector<Text>{"orphan.zip"});
  EXPECT_TRUE(up.flagWithoutDescription.empty());
  EXPECT_TRUE(up.descriptionWithoutFlag.empty());
  EXPECT_FALSE(up.countDiffers());

  // QUAKE appears under two findings, missing and described without a mark: one finding for an
  // entry does not hide another.
  const AreaFindings& games = report.areas[1];
  EXPECT_EQ(names(games.missing), std::vector<Text>{"3 QUAKE   .ZIP"});
  EXPECT_EQ(names(games.flagWithoutDescription), std::vector<Text>{"1 DOOM    .ZIP"});
  EXPECT_EQ(names(games.descriptionWithoutFlag), std::vector<Text>{"3 QUAKE   .ZIP"});
  EXPECT_TRUE(games.countDiffers());
  EXPECT_EQ(games.headerCount, 4u);
  EXPECT_EQ(games.recordsAfterHeader, 3u);

  // An unmapped drive and a missing directory are told apart, since the report words them
  // differently, though its last line counts both as unreachable areas.
  EXPECT_EQ(report.areas[2].reach.kind, ReachKind::driveUnmapped);
  EXPECT_TRUE(report.areas[2].missing.empty()) << "nothing is called missing where nothing can be seen";
  EXPECT_EQ(report.areas[3].reach.kind, ReachKind::directoryMissing);

  ASSERT_EQ(report.duplicates.size(), 1u);
  EXPECT_EQ(report.duplicates[0].key, "NEW.ZIP");
  EXPECT_TRUE(report.duplicates[0].sameSizes());
  EXPECT_TRUE(report.foundSomething());
}

TEST_F(BoardCheckTest, TheReportNamesEachFindingOnItsOwnLine) {
  const std::vector<Text> lines = checkReportLines(checkBoard(bbs(), areaIndexes({0, 1, 2, 3})));
  // The order is fixed too: a wrong header count comes before the entries, and missing files
  // before strays and description marks. The totals add up over the areas: 2 missing files in
  // Uploads and 1 in the games area make 3, and one wrong mark in each direction makes 2. The byte
  // \x81, a u umlaut in code page 437, must come through unconverted.
  const std::vector<Text> expected = {
      "Uploads #0 -- C:\\FILES\\UP\\",
      "  entry 2 'GONE    .ZIP': no file on disk",
      "  entry 4 'LOST    .ZIP': no file on disk",
      "  file 'stray.txt': no entry names it",
      "  description of 'orphan.zip' in the .EXT file: no entry names it",
      "Spiele f\x81r DOS #1 -- C:\\FILES\\GAMES\\",
      "  the header counts 4 entries, the list holds 3 records",
      "  entry 3 'QUAKE   .ZIP': no file on disk",
      "  entry 1 'DOOM    .ZIP': marked as described, but has no description",
      "  entry 3 'QUAKE   .ZIP': has a description, but is not marked as described",
      "CD-ROM #2 -- D:\\GAMES\\",
      "  D:\\GAMES\\ cannot be reached: Drive D: is not mapped: set KAV_DRIVE_D",
      "Old #3 -- C:\\FILES\\OLD\\",
      "  C:\\FILES\\OLD\\ is not there",
      "Names listed in more than one area:",
      "  NEW.ZIP (same size):",
      "    Uploads #0 entry 1, 100 bytes",
      "    Spiele f\x81r DOS #1 entry 2, 100 bytes",
      "Checked 4 areas, 9 entries.",
      "Found: 3 missing files, 1 stray file, 1 stray description, 2 wrong description marks, 1 wrong header count, "
      "2 unreachable areas, 1 name in several areas.",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(BoardCheckTest, AnAreaInOrderHasNothingToReport) {
  makeAreas({{"Clean", "CLEAN", "C:\\FILES\\CLEAN\\"}});
  // The spellings differ on purpose from those on disk and in the .EXT file: "b.zip" has to match
  // B.ZIP, and "A.ZIP" the padded "A       .ZIP". A comparison byte by byte would report both.
  writeList("CLEAN", {entry("A.ZIP", "", data::kDosEraDescribedFlag), entry("b.zip", "", 0, 0, false)});
  writeBytes(extFile("CLEAN"), extEntryBytes("A       .ZIP", "text"));
  writeBytes("../files/clean/A.ZIP", "a");
  writeBytes("../files/clean/B.ZIP", "b");
  const CheckReport report = checkBoard(bbs(), areaIndexes({0}));
  EXPECT_FALSE(report.foundSomething());
  // An area without findings gets no heading, so the summary is the only line.
  EXPECT_EQ(checkReportLines(report), std::vector<Text>{"Checked 1 area, 2 entries: all in order."});
}

// An area whose list cannot be read is checked only as far as it was read:
// the report tells it, and the check is not whole; the other areas are
// checked as always.
TEST_F(BoardCheckTest, AListThatCannotBeReadIsToldAndTheCheckIsNotWhole) {
  // The undamaged board is read whole, so the false expected further down can only come from the
  // fault.
  EXPECT_TRUE(checkBoard(bbs(), areaIndexes({0, 1})).allRead());
  // Two passes: the first finds the number of the first read of UP.DIR in the log, the second
  // makes that operation fail. This needs both passes to make the same calls, so they must check
  // the same areas.
  std::uint64_t read = 0;
  {
    testing::FaultFileSystem faults;
    checkBoard(bbs(), areaIndexes({0, 1}));
    read = testing::FaultFileSystem::nthCall(faults.log(), 1, "read", "/UP.DIR");
  }
  // If it is still zero, no such read was logged and the second pass would have nothing to fail.
  ASSERT_NE(read, 0u);
  // Declared outside the block so that it can be examined after the faults are gone.
  CheckReport report;
  {
    testing::FaultFileSystem faults;
    faults.failOperation(read, dos::diskReadError);
    report = checkBoard(bbs(), areaIndexes({0, 1}));
  }
  EXPECT_FALSE(report.allRead());
  EXPECT_EQ(report.areas[0].readProblems,
            std::vector<Text>{"the list cannot be read to its end: disk read error (read DATA\\UP.DIR)"});
  // The failure stays with its own area: the next one is read normally and still yields its
  // missing file.
  EXPECT_FALSE(report.areas[1].readFailed);
  EXPECT_EQ(names(report.areas[1].missing), std::vector<Text>{"3 QUAKE   .ZIP"});
}

}  // namespace
}  // namespace kav::jobs
