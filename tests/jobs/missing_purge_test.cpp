// The purge of missing entries on a board as real ones look: the list and
// the .EXT file read back byte for byte, no file erased, and the areas it
// must not touch left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "jobs/board_check.h"
#include "jobs/missing_purge.h"
#include "support/board_writer.h"
#include "support/exit_trap.h"
#include "support/fault_file_system.h"
#include "support/maintenance_board.h"

namespace kav::jobs {

using namespace testing;  // the board's bytes

namespace {

// Purges list entries whose files are gone and compares the list, the .EXT file and the report
// with what should be left. The tests call purgeMissing on the fixture's board or on areas they
// lay out themselves, with the last argument choosing a dry run, and then look at the outcome of
// each area. Two tests put a fault file system in force for the length of a block, to refuse an
// open or to let the board write in the middle of a purge. The latter takes its call numbers from
// a trial purge, so the files must be restored to the same bytes before each further run.
class MissingPurgeTest : public testing::MaintenanceBoardFixture {};

TEST_F(MissingPurgeTest, MissingEntriesLeaveWithTheirDescriptionsAndNoFileIsErased) {
  // Contents of the three files that do exist, including one that no entry names, joined so that a
  // single comparison afterwards covers them.
  const std::string disk =
      readBytes("../files/up/new.zip") + readBytes("../files/up/old.zip") + readBytes("../files/up/stray.txt");
  const PurgeReport report = purgeMissing(bbs(), areaIndexes({0}), false);
  ASSERT_EQ(report.areas.size(), 1u);
  EXPECT_EQ(report.areas[0].outcome, PurgeOutcome::purged);
  EXPECT_TRUE(report.allDone());
  EXPECT_EQ(report.areas[0].descriptions, 1u);
  EXPECT_EQ(report.areas[0].orphans, 1u);

  const std::string old = upListBytes();
  std::string header = old.substr(0, data::kFileRecordSize);
  // Changing the low byte is enough, as the count is stored with that byte first and is below 256.
  header[data::file_layout::sizeOffset] = 2;  // the count, 4 before
  // Record 0 is the header, so entry n starts at n times the record size. Entries 1 and 3 are
  // kept, and 2 and 4 are cut out.
  EXPECT_EQ(readBytes(listFile("UP")), header + old.substr(1 * data::kFileRecordSize, data::kFileRecordSize) +
                                           old.substr(3 * data::kFileRecordSize, data::kFileRecordSize))
      << "NEW.ZIP and OLD.ZIP stay, every byte as it was";
  EXPECT_EQ(readBytes(extFile("UP")), extEntryBytes("NEW     .ZIP", "New tool, long text\r\nsecond line"))
      << "GONE.ZIP's description went, and orphan.zip's, which no entry named";
  EXPECT_EQ(readBytes("../files/up/new.zip") + readBytes("../files/up/old.zip") + readBytes("../files/up/stray.txt"),
            disk);
  // The report gives the entry numbers from before the purge, 2 and 4, though the list now has
  // just two entries.
  EXPECT_EQ(purgeReportLines(report, false),
            (std::vector<Text>{"Uploads #0: 2 entries, 1 description and 1 stray description gone",
                               "  entry 2 'GONE    .ZIP'", "  entry 4 'LOST    .ZIP'",
                               "Purged: 2 entries, 1 description and 1 stray description gone in 1 area. No file "
                               "was erased."}));
}

TEST_F(MissingPurgeTest, AnAreaWhoseFilesCannotBeSeenIsRefusedAndKeepsItsList) {
  // The area numbers in the cases below are positions in this list, so a new area belongs at the
  // end.
  makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"},
             {"Spiele", "GAMES", "C:\\FILES\\GAMES\\"},
             {"CD-ROM", "CDROM", "D:\\GAMES\\"},
             {"Old", "OLD", "C:\\FILES\\OLD\\"},
             {"Unmounted", "MNT", "E:\\"},
             {"No path", "NOPATH", ""}});
  makeDirectories("../mnt");
  setEnv("KAV_DRIVE_E", hostPath("../mnt"));  // mapped, but nothing mounted there
  writeList("MNT", {entry("Z.ZIP")});
  writeList("NOPATH", {entry("Z.ZIP")});
  const struct {
    unsigned area;
    const char* list;
    std::string why;
  } cases[] = {
      {2, "CDROM", "D:\\GAMES\\ cannot be reached: Drive D: is not mapped: set KAV_DRIVE_D"},
      {3, "OLD", "C:\\FILES\\OLD\\ is not there"},
      {4, "MNT", "E:\\ shows no files at all: is its drive mounted?"},
      {5, "NOPATH", "the area names no directory"},
  };
  for (const auto& c : cases) {
    // Taken anew for each case, since every area has a list of its own.
    const std::string before = readBytes(listFile(c.list));
    const PurgeReport report = purgeMissing(bbs(), areaIndexes({c.area}), false);
    ASSERT_EQ(report.areas.size(), 1u);
    EXPECT_EQ(report.areas[0].outcome, PurgeOutcome::refused) << c.list;
    EXPECT_EQ(report.areas[0].why, c.why);
    EXPECT_FALSE(report.allDone());
    EXPECT_EQ(readBytes(listFile(c.list)), before) << c.list;
  }
}

TEST_F(MissingPurgeTest, TheDryRunShowsWhatWouldGoAndChangesNothing) {
  const std::string before = boardSnapshot();
  const PurgeReport report = purgeMissing(bbs(), areaIndexes({0, 1, 2, 3}), true);
  EXPECT_EQ(boardSnapshot(), before);
  ASSERT_EQ(report.areas.size(), 4u);
  EXPECT_EQ(report.areas[0].outcome, PurgeOutcome::wouldPurge);
  EXPECT_EQ(report.areas[0].entries.size(), 2u);
  EXPECT_EQ(report.areas[0].descriptions, 1u);
  EXPECT_EQ(report.areas[0].orphans, 1u);
  EXPECT_EQ(report.areas[1].outcome, PurgeOutcome::wouldPurge);
  EXPECT_EQ(report.areas[2].outcome, PurgeOutcome::refused);
  EXPECT_EQ(report.areas[3].outcome, PurgeOutcome::refused);
  // The totals add up over the areas: two entries and one description from the first, one of each
  // from the second. The area count includes the two that were refused.
  EXPECT_EQ(purgeReportLines(report, true).back(),
            "Dry run, nothing changed: 3 entries, 2 descriptions and 1 stray description would go in 4 areas, 2 "
            "areas refused. No file was erased.");
}

TEST_F(MissingPurgeTest, AHeaderCountThatDisagreesGoesDownByTheEntriesRemoved) {
  const PurgeReport first = purgeMissing(bbs(), areaIndexes({1}), false);
  EXPECT_EQ(first.areas[0].outcome, PurgeOutcome::purged);
  EXPECT_EQ(listNames("GAMES"), (std::vector<std::string>{"DOOM    .ZIP", "NEW     .ZIP"}));
  // The header said 4 while the list held 3 records. Removing one gives 4 - 1 = 3, not a fresh
  // count of the 2 left, so the disagreement of one remains.
  EXPECT_EQ(listHeader("GAMES").size, 3) << "the count goes down by the entries removed";
  EXPECT_EQ(readBytes(extFile("GAMES")), "") << "QUAKE.ZIP's description went with it";
}

// The descriptions no entry names go, exactly those the check reports:
// one of a name only a record beyond the header's count holds, and two of a
// name no record holds; two of a listed name stay, whatever their letter
// case, and so does the partial entry at the end.  An area without its list
// keeps its .EXT file.
TEST_F(MissingPurgeTest, DescriptionsNoEntryNamesGoAsTheCheckReportsThem) {
  makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"}, {"No list", "NOLIST", "C:\\FILES\\UP\\"}});
  // The header counts 3 of the 4 records, which puts C.ZIP beyond the count: its record is there,
  // but its description counts as a stray.
  writeList("UP", {entry("A.ZIP"), entry("B.ZIP"), entry("A.ZIP"), entry("C.ZIP")}, 3);
  // With a file for each name nothing is missing, so the strays are the sole reason for the purge
  // to write.
  for (const char* name : {"a.zip", "b.zip", "c.zip"}) writeBytes(std::string("../files/up/") + name, name);
  // The explicit length of 15 keeps the NULs in the string; without it the text would stop after
  // TAIL.
  const std::string partial = std::string("TAIL\0\0\0\0\0\0\0\0\0\x20\0", 15) + "cut";
  const std::string listed = extEntryBytes("A       .ZIP", "a") + extEntryBytes("b.zip", "b, as the board may name it");
  const std::string orphans = extEntryBytes("C       .ZIP", "beyond the count") +
                              extEntryBytes("D       .ZIP", "first") + extEntryBytes("D.ZIP", "second");
  const std::string another = extEntryBytes("A       .ZIP", "a second one");
  // The strays lie between entries that stay, so the purge has to close a gap in the middle and
  // carry the unfinished tail along unchanged.
  writeBytes(extFile("UP"), listed + orphans + another + partial);
  writeBytes(extFile("NOLIST"), extEntryBytes("X       .ZIP", "no list names me"));
  const std::string list = readBytes(listFile("UP"));
  // The names come back as the .EXT file spells them, so D.ZIP appears in both its padded and its
  // plain form.
  EXPECT_EQ(checkBoard(bbs(), areaIndexes({0})).areas[0].orphanDescriptions,
            (std::vector<Text>{"C       .ZIP", "D       .ZIP", "D.ZIP"}));

  const PurgeReport dry = purgeMissing(bbs(), areaIndexes({0, 1}), true);
  EXPECT_EQ(dry.areas[0].outcome, PurgeOutcome::wouldPurge);
  EXPECT_EQ(dry.areas[0].orphans, 3u);
  EXPECT_EQ(dry.areas[1].outcome, PurgeOutcome::noList);
  // The area without a list gets no line of its own but is still counted among the 2 areas.
  EXPECT_EQ(purgeReportLines(dry, true),
            (std::vector<Text>{"Uploads #0: 3 stray descriptions would go",
                               "Dry run, nothing changed: 0 entries, 0 descriptions and 3 stray descriptions would go "
                               "in 2 areas. No file was erased."}));
  EXPECT_EQ(readBytes(extFile("UP")), listed + orphans + another + partial);

  const PurgeReport done = purgeMissing(bbs(), areaIndexes({0, 1}), false);
  EXPECT_EQ(done.areas[0].outcome, PurgeOutcome::purged);
  EXPECT_EQ(done.areas[0].orphans, 3u);
  // An area without a list does not count as a failure, unlike a refused or failed one.
  EXPECT_TRUE(done.allDone());
  EXPECT_EQ(readBytes(extFile("UP")), listed + another + partial);
  EXPECT_EQ(readBytes(listFile("UP")), list) << "nothing missing: the list is not rewritten";
  EXPECT_EQ(readBytes(extFile("NOLIST")), extEntryBytes("X       .ZIP", "no list names me"));
  EXPECT_TRUE(checkBoard(bbs(), areaIndexes({0})).areas[0].orphanDescriptions.empty());
  // A second purge finds nothing more to do, which shows that the first one left no stray behind.
  EXPECT_EQ(purgeMissing(bbs(), areaIndexes({0}), false).areas[0].outcome, PurgeOutcome::nothingMissing);
}

// A list kav cannot open fails its own area, in words; the purge goes on
// with the next one.
TEST_F(MissingPurgeTest, AListThatCannotBeOpenedFailsItsAreaAndThePurgeGoesOn) {
  PurgeReport report;
  // Should the purge end the program instead of reporting, the test fails with the error output
  // rather than dying with it.
  const ExitOutcome end = runUntilExit([&] {
    FaultFileSystem faults;
    faults.failOpens("/UP.DIR", dos::accessDenied);
    report = purgeMissing(bbs(), areaIndexes({0, 1}), false);
  });
  ASSERT_FALSE(end.exited) << end.standardError;
  ASSERT_EQ(report.areas.size(), 2u);
  EXPECT_EQ(report.areas[0].outcome, PurgeOutcome::failed);
  EXPECT_EQ(report.areas[0].why, "the list cannot be opened: access denied (open DATA\\UP.DIR)");
  EXPECT_EQ(readBytes(listFile("UP")), upListBytes());
  // The .EXT file could still be opened, but without the list nobody can tell which descriptions
  // are strays, so it has to stay whole.
  EXPECT_EQ(readBytes(extFile("UP")), upExtBytes());
  EXPECT_EQ(report.areas[1].outcome, PurgeOutcome::purged);
  EXPECT_EQ(listNames("GAMES"), (std::vector<std::string>{"DOOM    .ZIP", "NEW     .ZIP"}));
  EXPECT_FALSE(report.allDone());
}

// The board's software writes UP.DIR at every step of the purge: what it
// wrote stays, the two missing entries go or the purge says why not, and
// no entry whose file is there is removed.
TEST_F(MissingPurgeTest, TheBoardWritingTheListAtAnyStepKeepsItsChangeAndLosesNoEntryWithAFile) {
  namespace fs = std::filesystem;
  // The canonical path is used both to pick this file's calls out of the log and to write as the
  // board.
  const std::string up = fs::canonical(hostPath(listFile("UP"))).string();
  // Reads the names straight from the records, 12 bytes each, passing over the header and ignoring
  // its count. Being a set, it tells whether a name is present, not how often.
  auto names = [&] {
    std::set<std::string> out;
    const std::string bytes = readBytes(listFile("UP"));
    for (std::size_t at = data::kFileRecordSize; at + data::kFileRecordSize <= bytes.size();
         at += data::kFileRecordSize)
      out.insert(bytes.substr(at, 12));
    return out;
  };
  std::vector<std::uint64_t> steps;
  {
    // This trial run really purges, which is why the loop below writes both files back before each
    // run.
    testing::FaultFileSystem faults;
    purgeMissing(bbs(), areaIndexes({0}), false);
    steps = testing::boardWriteSteps(faults.log(), up).onFile;
  }
  // With no steps the loops below would run zero times and the test would pass without checking a
  // thing.
  ASSERT_FALSE(steps.empty());
  const struct {
    testing::BoardChange change;
    const char* around;
  } cases[] = {
      {testing::BoardChange::insertAtTop, "NEW     .ZIP"},
      {testing::BoardChange::deleteBefore, "OLD     .ZIP"},  // GONE.ZIP goes: OLD.ZIP takes its number
      {testing::BoardChange::replaceByRename, "NEW     .ZIP"},
  };
  for (const auto& c : cases) {
    for (std::uint64_t step : steps) {
      SCOPED_TRACE(std::string(testing::nameOf(c.change)) + " before call " + std::to_string(step));
      writeBytes(listFile("UP"), upListBytes());
      writeBytes(extFile("UP"), upExtBytes());
      PurgeReport report;
      std::vector<std::string> boardRemoved;
      {
        testing::FaultFileSystem faults;
        // The step number fits this run because the files start with the same bytes, so the calls
        // before the board's write are those of the trial run.
        faults.beforeCall(step, [&] { boardRemoved = testing::boardWrites(up, c.change, c.around); });
        report = purgeMissing(bbs(), areaIndexes({0}), false);
      }
      const std::set<std::string> now = names();
      const std::set<std::string> byTheBoard(boardRemoved.begin(), boardRemoved.end());
      for (const char* withFile : {"NEW     .ZIP", "OLD     .ZIP"}) {
        // A name the board itself removed is rightly absent, so it is left out of this check.
        if (!byTheBoard.count(withFile)) {
          EXPECT_EQ(now.count(withFile), 1u) << withFile << " went, its file is there";
        }
      }
      // Writing back a copy read before the board's change would bring its deleted entries back.
      for (const std::string& gone : byTheBoard) EXPECT_EQ(now.count(gone), 0u) << gone << " came back";
      // Either result is accepted after a collision: both missing entries gone, or a reason given
      // for not purging.
      if (report.areas[0].outcome == PurgeOutcome::purged) {
        EXPECT_EQ(now.count("GONE    .ZIP"), 0u);
        EXPECT_EQ(now.count("LOST    .ZIP"), 0u);
      } else {
        EXPECT_FALSE(report.areas[0].why.empty());
      }
    }
  }
}

}  // namespace
}  // namespace kav::jobs
