// The purge of missing entries on a board as real ones look: the list and
// the .EXT file read back byte for byte, no file erased, and the areas it
// must not touch left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "jobs/missing_purge.h"
#include "support/board_writer.h"
#include "support/fault_file_system.h"
#include "support/maintenance_board.h"

namespace kav::jobs {

using namespace testing;  // the board's bytes

namespace {

// Runs purgeMissing on areas of the fixture's board and reads the list and the .EXT file back to
// see what went and what stayed. An area ends as purged, as wouldPurge in a dry run, or as refused
// with a reason, and the tests check the files along with that outcome. The last test lets another
// writer change the list in the middle of a purge, at each step an undisturbed run was seen to
// take on that file.
class MissingPurgeTest : public testing::MaintenanceBoardFixture {};

TEST_F(MissingPurgeTest, MissingEntriesLeaveWithTheirDescriptionsAndNoFileIsErased) {
  const std::string disk = readBytes("../files/up/new.zip") + readBytes("../files/up/old.zip") +
                           readBytes("../files/up/stray.txt");
  const PurgeReport report = purgeMissing({0}, false);
  ASSERT_EQ(report.areas.size(), 1u);
  EXPECT_EQ(report.areas[0].outcome, PurgeOutcome::purged);
  EXPECT_TRUE(report.allDone());
  // Two entries go but just one description: GONE.ZIP has a text in the .EXT file, LOST.ZIP has
  // none.
  EXPECT_EQ(report.areas[0].descriptions, 1u);

  const std::string old = upListBytes();
  // The header takes one record's length, so entry n starts at n times the record size. Entries 1
  // and 3 are kept below, 2 and 4 are left out.
  std::string header = old.substr(0, data::kFileRecordSize);
  // Setting one byte is enough, because a count of 4 or 2 fits in the lowest byte of the field and
  // the others stay zero.
  header[data::file_layout::sizeOffset] = 2;  // the count, 4 before
  EXPECT_EQ(readBytes(listFile("UP")), header + old.substr(1 * data::kFileRecordSize, data::kFileRecordSize) +
                                           old.substr(3 * data::kFileRecordSize, data::kFileRecordSize))
      << "NEW.ZIP and OLD.ZIP stay, every byte as it was";
  EXPECT_EQ(readBytes(extFile("UP")), extEntryBytes("NEW     .ZIP", "New tool, long text\r\nsecond line") +
                                          extEntryBytes("orphan.zip", "Nobody lists me"))
      << "GONE.ZIP's description went; one that no entry named before is not the purge's business";
  EXPECT_EQ(readBytes("../files/up/new.zip") + readBytes("../files/up/old.zip") + readBytes("../files/up/stray.txt"),
            disk);
  EXPECT_EQ(purgeReportLines(report, false),
            (std::vector<Text>{"Uploads #0: 2 entries and 1 description gone", "  entry 2 'GONE    .ZIP'",
                               "  entry 4 'LOST    .ZIP'",
                               "Purged: 2 entries and 1 description gone in 1 area. No file was erased."}));
}

TEST_F(MissingPurgeTest, AnAreaWhoseFilesCannotBeSeenIsRefusedAndKeepsItsList) {
  // The first four areas keep their fixture numbers, so cases 2 and 3 use lists already on the
  // board; areas 4 and 5 get their lists below.
  makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"},
             {"Spiele", "GAMES", "C:\\FILES\\GAMES\\"},
             {"CD-ROM", "CDROM", "D:\\GAMES\\"},
             {"Old", "OLD", "C:\\FILES\\OLD\\"},
             {"Unmounted", "MNT", "E:\\"},
             {"No path", "NOPATH", ""}});
  // The directory exists but is empty, so the drive resolves and yet shows nothing. Taking that
  // for a board without files would make each entry look missing and empty the whole list.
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
    const std::string before = readBytes(listFile(c.list));
    // One area per call, so that allDone() being false can come from this refusal alone.
    const PurgeReport report = purgeMissing({c.area}, false);
    ASSERT_EQ(report.areas.size(), 1u);
    EXPECT_EQ(report.areas[0].outcome, PurgeOutcome::refused) << c.list;
    EXPECT_EQ(report.areas[0].why, c.why);
    EXPECT_FALSE(report.allDone());
    EXPECT_EQ(readBytes(listFile(c.list)), before) << c.list;
  }
}

TEST_F(MissingPurgeTest, TheDryRunShowsWhatWouldGoAndChangesNothing) {
  const std::string before = boardSnapshot();
  const PurgeReport report = purgeMissing({0, 1, 2, 3}, true);
  EXPECT_EQ(boardSnapshot(), before);
  ASSERT_EQ(report.areas.size(), 4u);
  EXPECT_EQ(report.areas[0].outcome, PurgeOutcome::wouldPurge);
  EXPECT_EQ(report.areas[0].entries.size(), 2u);
  EXPECT_EQ(report.areas[0].descriptions, 1u);
  EXPECT_EQ(report.areas[1].outcome, PurgeOutcome::wouldPurge);
  EXPECT_EQ(report.areas[2].outcome, PurgeOutcome::refused);
  EXPECT_EQ(report.areas[3].outcome, PurgeOutcome::refused);
  // The 3 entries are GONE, LOST and QUAKE; the 2 descriptions belong to GONE and QUAKE. The 4
  // areas are those asked for, the 2 refused ones among them.
  EXPECT_EQ(purgeReportLines(report, true).back(),
            "Dry run, nothing changed: 3 entries and 2 descriptions would go in 4 areas, 2 areas refused. No file "
            "was erased.");
}

TEST_F(MissingPurgeTest, AHeaderCountThatDisagreesGoesDownByTheEntriesRemoved) {
  const PurgeReport first = purgeMissing({1}, false);
  EXPECT_EQ(first.areas[0].outcome, PurgeOutcome::purged);
  EXPECT_EQ(listNames("GAMES"), (std::vector<std::string>{"DOOM    .ZIP", "NEW     .ZIP"}));
  // The header said 4 over 3 records, and one entry went: 4 - 1 = 3, where a fresh count of the
  // list would give 2.
  EXPECT_EQ(listHeader("GAMES").size, 3) << "the count goes down by the entries removed";
  EXPECT_EQ(readBytes(extFile("GAMES")), "") << "QUAKE.ZIP's description went with it";
}

// The board's software writes UP.DIR at every step of the purge: what it
// wrote stays, the two missing entries go or the purge says why not, and
// no entry whose file is there is removed.
TEST_F(MissingPurgeTest, TheBoardWritingTheListAtAnyStepKeepsItsChangeAndLosesNoEntryWithAFile) {
  namespace fs = std::filesystem;
  // canonical throws if the list is absent. The one resolved path serves both to pick the steps
  // out of the log and to tell the board which file to write.
  const std::string up = fs::canonical(hostPath(listFile("UP"))).string();
  auto names = [&] {
    std::set<std::string> out;
    const std::string bytes = readBytes(listFile("UP"));
    // Starts behind the header and takes whole records; a cut-off tail is not read as a name.
    for (std::size_t at = data::kFileRecordSize; at + data::kFileRecordSize <= bytes.size(); at += data::kFileRecordSize)
      out.insert(bytes.substr(at, 12));
    return out;
  };
  std::vector<std::uint64_t> steps;
  {
    // An undisturbed purge, run for its log of calls. It really changes the files, and its call
    // numbers are of use later because each run below starts from the same bytes.
    testing::FaultFileSystem faults;
    purgeMissing({0}, false);
    steps = testing::boardWriteSteps(faults.log(), up).onFile;
  }
  // With no steps the loops below would run no case and the test would pass without checking
  // anything.
  ASSERT_FALSE(steps.empty());
  // Numbers noted before the board's write can go stale. With GONE.ZIP deleted, OLD.ZIP moves from
  // 3 to 2, and a purge that went by the old number 2 would remove an entry whose file is there.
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
      // Both files are put back, since the run before may have purged them.
      writeBytes(listFile("UP"), upListBytes());
      writeBytes(extFile("UP"), upExtBytes());
      PurgeReport report;
      std::vector<std::string> boardRemoved;
      {
        testing::FaultFileSystem faults;
        // Set before the purge starts, as the callback fires inside it. boardRemoved is captured
        // by reference and lives outside this block, so the names the board took out can be read
        // afterwards.
        faults.beforeCall(step, [&] { boardRemoved = testing::boardWrites(up, c.change, c.around); });
        report = purgeMissing({0}, false);
      }
      const std::set<std::string> now = names();
      const std::set<std::string> byTheBoard(boardRemoved.begin(), boardRemoved.end());
      // An entry with a file may be absent only if the board itself deleted it.
      for (const char* withFile : {"NEW     .ZIP", "OLD     .ZIP"}) {
        if (!byTheBoard.count(withFile)) {
          EXPECT_EQ(now.count(withFile), 1u) << withFile << " went, its file is there";
        }
      }
      // Writing back a copy of the list read before the board's change would bring these names
      // back.
      for (const std::string& gone : byTheBoard) EXPECT_EQ(now.count(gone), 0u) << gone << " came back";
      // Either result is accepted, but not a half one: purged means both missing entries are gone,
      // whoever removed them, and anything else must give its reason.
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
