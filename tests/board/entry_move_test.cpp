// Moving entries between areas: list bytes, files and descriptions read
// back from the board after each move.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "board/entry_move.h"
#include "data/open_list.h"
#include "platform/io_errors.h"
#include "support/board_bytes.h"
#include "support/board_lists.h"
#include "support/exit_trap.h"
#include "support/fault_file_system.h"

namespace kav::board {

using namespace testing;  // the board's bytes

namespace {

using data::FileRecord;

// Area numbers are one-based and follow the order of the areas in SetUp, so inserting an area
// there shifts these too. kNowhere has no directory on the disk, and kFresh has a directory but no
// list yet.
constexpr data::AreaNumber kUploads = data::AreaNumber::fromNumber(1), kGames = data::AreaNumber::fromNumber(2),
                           kFresh = data::AreaNumber::fromNumber(3), kTwin = data::AreaNumber::fromNumber(4),
                           kNowhere = data::AreaNumber::fromNumber(5);

// Each test starts with Uploads open in the session, holding a.zip and b.zip with their files and
// long descriptions, and with Games holding x.zip alone. The tests move entries and then compare
// the raw bytes on the disk, so a change to this starting state alters the expected bytes in many
// of them.
class EntryMoveTest : public testing::BoardListsFixture {
 protected:
  // Runs after the members are constructed, so session.list already exists when the fixture is
  // given it.
  EntryMoveTest() { useList(session.list); }
  void SetUp() override {
    BoardListsFixture::SetUp();
    makeAreas({{"Uploads", "UP", "FILES\\UP\\"},
               {"Games", "GAMES", "FILES\\GAMES"},
               {"Fresh", "FRESH", "FILES\\FRESH\\"},
               {"Twin", "TWIN", "files\\up\\"},
               {"Nowhere", "NOWHERE", "FILES\\MISSING\\"}});
    makeDirectories("FILES/GAMES");
    makeDirectories("FILES/FRESH");
    // The mask has its highest and lowest bits set, so a move that dropped or narrowed it would
    // show when the records are compared byte for byte.
    aZip = entry("a.zip", "first", 0x8001);
    bZip = entry("b.zip", "second");
    writeList("UP", {aZip, bZip});
    writeList("GAMES", {entry("x.zip", "game")});
    // Longer than the 3000 bytes the disk-full case lets through, so that copy breaks off in the
    // middle of the file.
    writeBytes("FILES/UP/A.ZIP", std::string(5000, 'a'));
    writeBytes("FILES/UP/B.ZIP", "bbb");
    writeBytes(extFile("UP"), extEntryBytes("A       .ZIP", "long text of a") + extEntryBytes("B       .ZIP", "of b"));
    openUploads();
  }

  // Tests rewrite UP.DIR directly on the disk, so they call this afterwards to make the session
  // work from the new list and not the one it opened before.
  void openUploads() {
    openList().close();
    openList().open(bbs(), kUploads);
  }

  // The bytes of every file a move may touch, to show that nothing changed.
  std::string boardBytes() const {
    std::string all;
    // A missing file is written as " missing" and an empty one as "=", so creating an empty file
    // also counts as a change. The temporary copy file is not in this list and needs its own
    // check.
    for (const char* f : {"DATA/UP.DIR", "DATA/GAMES.DIR", "DATA/FRESH.DIR", "DATA/UP.EXT", "DATA/GAMES.EXT",
                          "FILES/UP/A.ZIP", "FILES/UP/B.ZIP", "FILES/GAMES/A.ZIP", "FILES/FRESH/A.ZIP"})
      all += std::string(f) + (fileThere(f) ? "=" + readBytes(f) : " missing") + "\n";
    return all;
  }

  FileRecord aZip, bZip;
  ListSession session;
};

TEST_F(EntryMoveTest, MovingTheOnlyFileLeavesAHeaderWithoutEntries) {
  writeList("UP", {aZip});
  // Only the list was cut down to a.zip; UP.EXT still describes both files. That is why the text
  // of B is expected to stay below although no entry for B is left.
  openUploads();
  MoveSummary s = moveEntry(bbs(), session, 1, kGames);
  ASSERT_EQ(s.entries.size(), 1u);
  EXPECT_EQ(s.entries[0].outcome, MoveOutcome::moved);
  EXPECT_EQ(s.entries[0].errorMessage(), "");
  EXPECT_EQ(s.sourceEntries, 0u);
  EXPECT_EQ(s.currentEntry, 0u);
  EXPECT_EQ(readBytes(listFile("UP")), recordBytes(header(0)));
  EXPECT_EQ(readBytes(listFile("GAMES")), recordBytes(header(2)) + recordBytes(entry("x.zip", "game")) +
                                              recordBytes(aZip));  // whole, mask 8001h included
  EXPECT_EQ(readBytes("FILES/GAMES/A.ZIP"), std::string(5000, 'a'));
  EXPECT_FALSE(fileThere("FILES/UP/A.ZIP"));
  EXPECT_EQ(readBytes(extFile("UP")), extEntryBytes("B       .ZIP", "of b"));
  EXPECT_EQ(readBytes(extFile("GAMES")), extEntryBytes("A       .ZIP", "long text of a"));
  EXPECT_EQ(openList().entryCount(), 0);  // the open list is open again
}

TEST_F(EntryMoveTest, IntoAnAreaWithoutListTheListIsCreatedWithTheMoveHeader) {
  MoveSummary s = moveEntry(bbs(), session, 2, kFresh);
  EXPECT_EQ(s.entries[0].outcome, MoveOutcome::moved);
  // The header a move creates already counts one entry, so a new list is this header and the moved
  // record with no further change to the count.
  EXPECT_EQ(readBytes(listFile("FRESH")), recordBytes(data::movedEntryListHeader()) + recordBytes(bZip));
  EXPECT_EQ(data::fieldText(listHeader("FRESH").fileName), "|MARKER|");
  EXPECT_EQ(listHeader("FRESH").size, 1);
  EXPECT_EQ(readBytes(listFile("UP")), recordBytes(header(1)) + recordBytes(aZip));
  EXPECT_EQ(readBytes("FILES/FRESH/B.ZIP"), "bbb");
  // Entry 2 was the last of two. Its number no longer exists after the move, so the current entry
  // falls back to 1.
  EXPECT_EQ(s.currentEntry, 1u);  // the new last entry
}

TEST_F(EntryMoveTest, AFileMissingOnDiskMovesItsRecordAndDescriptionOnly) {
  std::filesystem::remove(hostPath("FILES/UP/A.ZIP"));
  MoveSummary s = moveEntry(bbs(), session, 1, kGames);
  EXPECT_EQ(s.entries[0].outcome, MoveOutcome::moved);
  // A missing file is not an error: fileFound alone tells it apart from an ordinary move, as the
  // outcome is moved and the message stays empty.
  EXPECT_FALSE(s.entries[0].fileFound);
  EXPECT_EQ(s.entries[0].errorMessage(), "");
  EXPECT_EQ(listNames("GAMES"), (std::vector<std::string>{"X       .ZIP", "A       .ZIP"}));
  EXPECT_EQ(readBytes(extFile("GAMES")), extEntryBytes("A       .ZIP", "long text of a"));
  EXPECT_FALSE(fileThere("FILES/GAMES/A.ZIP"));
}

TEST_F(EntryMoveTest, TheSameDirectoryInOtherLetterCaseKeepsTheFileAndMovesTheRecord) {
  // The file is its own destination: nothing to write over, nothing asked.
  int asked = 0;
  // The callback would answer yes, so a question asked by mistake would not stop the move; only
  // the counter reveals it.
  MoveSummary s = moveEntry(bbs(), session, 1, kTwin, [&](const Text&) {
    ++asked;
    return OverwriteAnswer::yes;
  });
  EXPECT_EQ(asked, 0);
  const EntryMove& m = s.entries[0];
  EXPECT_EQ(m.outcome, MoveOutcome::moved);
  EXPECT_EQ(m.copy, CopyResult::sameFile);
  // The outcome and the message are independent here: the entry counts as moved, yet the copy
  // result sameFile still yields the error text, with the directory spelled as the destination
  // area has it.
  EXPECT_EQ(m.errorMessage(), "Error Copying to files\\up\\A.ZIP!");
  // Source and destination are one file, so deleting the source after the move would destroy the
  // only copy.
  EXPECT_EQ(readBytes("FILES/UP/A.ZIP"), std::string(5000, 'a'));
  EXPECT_EQ(readBytes(listFile("TWIN")), recordBytes(data::movedEntryListHeader()) + recordBytes(aZip));
  EXPECT_EQ(listNames("UP"), std::vector<std::string>{"B       .ZIP"});
}

TEST_F(EntryMoveTest, AFailedCopyChangesNothing) {
  const struct {
    const char* what;
    data::AreaNumber destination;
    CopyResult copy;
    std::function<void(testing::FaultFileSystem&)> arm;
  } cases[] = {
      {"source cannot be opened", kGames, CopyResult::sourceNotOpened,
       [&](testing::FaultFileSystem& f) { f.failOpens(hostPath("FILES/UP/A.ZIP")); }},
      {"destination cannot be created", kNowhere, CopyResult::destinationNotCreated, [](testing::FaultFileSystem&) {}},
      {"disk full", kGames, CopyResult::shortWrite, [](testing::FaultFileSystem& f) { f.diskFullAfter(3000); }},
  };
  for (const auto& c : cases) {
    // Taken anew for each case, though every case moves the same entry 1: that works only because
    // the failure before it left the entry in place.
    const std::string before = boardBytes();
    MoveSummary s;
    {
      // The faults last only for this block, so the board is read back without them.
      testing::FaultFileSystem faults;
      c.arm(faults);
      s = moveEntry(bbs(), session, 1, c.destination);
    }
    const EntryMove& m = s.entries[0];
    EXPECT_EQ(m.outcome, MoveOutcome::copyFailed) << c.what;
    EXPECT_EQ(m.copy, c.copy) << c.what;
    EXPECT_EQ(m.errorMessage(), "Error Copying to " + m.destinationPath + "!") << c.what;
    EXPECT_EQ(boardBytes(), before) << c.what;
    EXPECT_FALSE(fileThere("FILES/GAMES/KAVCOPY.$$$")) << c.what;
    EXPECT_EQ(s.sourceEntries, 2u) << c.what;
    EXPECT_EQ(s.currentEntry, 1u) << c.what;
  }
}

TEST_F(EntryMoveTest, RefusalsChangeNothing) {
  const struct {
    std::uint32_t entry;
    data::AreaNumber destination;
    MoveOutcome outcome;
  } cases[] = {
      {1, kUploads, MoveOutcome::sameArea},
      {1, data::AreaNumber::fromNumber(0), MoveOutcome::noSuchArea},
      {1, data::AreaNumber::fromNumber(6), MoveOutcome::noSuchArea},
      {0, kGames, MoveOutcome::noSuchEntry},
      {3, kGames, MoveOutcome::noSuchEntry},
      {4, kGames, MoveOutcome::noSuchEntry},  // counted by the header, not in the file
  };
  // The header claims 4 entries but two records follow. Entries 3 and 4 therefore pass a check
  // against the count alone and must be refused because the file holds no such record.
  writeList("UP", {aZip, bZip}, 4);
  openUploads();
  const std::string before = boardBytes();
  for (const auto& c : cases) {
    MoveSummary s = moveEntry(bbs(), session, c.entry, c.destination);
    // A refused move still reports one entry carrying the reason, even for entry numbers that do
    // not exist. Areas 0 and 6 lie just outside the five defined ones.
    EXPECT_EQ(s.entries[0].outcome, c.outcome) << c.entry << " to " << c.destination.number();
    EXPECT_EQ(s.moved, 0u);
  }
  EXPECT_EQ(boardBytes(), before);
}

TEST_F(EntryMoveTest, ABatchMovesExactlyTheTaggedEntriesInTheirOrder) {
  std::vector<FileRecord> six;
  for (int i = 1; i <= 6; ++i) {
    six.push_back(entry("f" + std::to_string(i) + ".zip", "file " + std::to_string(i)));
    // Each file holds its own digit, so a file that ended up under another's name would be
    // noticed.
    writeBytes("FILES/UP/F" + std::to_string(i) + ".ZIP", std::to_string(i));
  }
  writeList("UP", six);
  openUploads();
  for (std::uint32_t e : {2u, 4u, 5u}) session.tags.tag(e);
  std::vector<std::string> shown;
  MoveSummary s =
      moveTaggedEntries(bbs(), session, kGames, 6, [&](std::size_t done, std::size_t total, const Text& name) {
        shown.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + name);
        return true;
      });
  // The progress call comes before each file and gives the number already dealt with, so it starts
  // at 0 and never shows 3/3.
  EXPECT_EQ(shown, (std::vector<std::string>{"0/3 F2.ZIP", "1/3 F4.ZIP", "2/3 F5.ZIP"}));
  EXPECT_EQ(s.moved, 3u);
  EXPECT_EQ(s.sourceEntries, 3u);
  // The highlight was on entry 6, and three entries before it left: 6 - 3 = 3.
  EXPECT_EQ(s.currentEntry, 3u);  // F6 followed the highlight
  EXPECT_EQ(session.tags.taggedCount(6), 0u);
  EXPECT_EQ(readBytes(listFile("UP")),
            recordBytes(header(3)) + recordBytes(six[0]) + recordBytes(six[2]) + recordBytes(six[5]));
  EXPECT_EQ(readBytes(listFile("GAMES")), recordBytes(header(4)) + recordBytes(entry("x.zip", "game")) +
                                              recordBytes(six[1]) + recordBytes(six[3]) + recordBytes(six[4]));
  for (int i : {2, 4, 5}) {
    EXPECT_EQ(readBytes("FILES/GAMES/F" + std::to_string(i) + ".ZIP"), std::to_string(i));
    EXPECT_FALSE(fileThere("FILES/UP/F" + std::to_string(i) + ".ZIP"));
  }
}

TEST_F(EntryMoveTest, ABatchKeepsWhatCannotMoveAndStopsWhenAsked) {
  std::vector<FileRecord> five;
  for (int i = 1; i <= 5; ++i) {
    five.push_back(entry("f" + std::to_string(i) + ".zip"));
    writeBytes("FILES/UP/F" + std::to_string(i) + ".ZIP", std::to_string(i));
  }
  writeList("UP", five);
  openUploads();
  for (std::uint32_t e : {1u, 2u, 3u, 5u}) session.tags.tag(e);
  MoveSummary s;
  {
    testing::FaultFileSystem faults;
    faults.failOpens(hostPath("FILES/UP/F2.ZIP"));
    // The first number counts entries dealt with, not entries moved. Before F5 it is 3 (F1, the
    // failed F2 and F3), and returning false there ends the batch.
    s = moveTaggedEntries(bbs(), session, kGames, 4,
                          [](std::size_t done, std::size_t, const Text&) { return done < 3; });  // stop before F5
  }
  EXPECT_TRUE(s.interrupted);
  EXPECT_EQ(s.moved, 2u);
  // The results are indexed by position among the tagged entries 1, 2, 3 and 5, so index 1 is F2
  // and index 3 is F5.
  EXPECT_EQ(s.entries[1].outcome, MoveOutcome::copyFailed);
  EXPECT_EQ(s.entries[3].outcome, MoveOutcome::notReached);
  EXPECT_EQ(listNames("UP"), (std::vector<std::string>{"F2      .ZIP", "F4      .ZIP", "F5      .ZIP"}));
  // The tags of F2 and F5 stay on them, now entries 1 and 3; F4 stays current.
  EXPECT_TRUE(session.tags.isTagged(1));
  EXPECT_FALSE(session.tags.isTagged(2));
  EXPECT_TRUE(session.tags.isTagged(3));
  EXPECT_EQ(s.currentEntry, 2u);
  EXPECT_EQ(listNames("GAMES"), (std::vector<std::string>{"X       .ZIP", "F1      .ZIP", "F3      .ZIP"}));
}

TEST_F(EntryMoveTest, AFullDestinationTakesNoMore) {
  // One entry short of 65535, the largest count that fits in 16 bits, so exactly one of the two
  // moves can succeed.
  std::string games = recordBytes(header(65534));
  const std::string x = recordBytes(entry("x.zip"));
  for (int i = 0; i < 65534; ++i) games += x;
  writeBytes(listFile("GAMES"), games);
  // The entries are given as 2, 1, yet it is A that takes the last place and B that stays: the
  // move works in list order, not in the order given.
  MoveSummary s = moveEntries(bbs(), session, {2, 1}, kGames, 1);
  EXPECT_EQ(s.entries[0].outcome, MoveOutcome::moved);  // the one place left
  EXPECT_EQ(s.entries[1].outcome, MoveOutcome::destinationFull);
  EXPECT_EQ(listHeader("GAMES").size, 65535);
  EXPECT_EQ(listNames("UP"), std::vector<std::string>{"B       .ZIP"});
  EXPECT_EQ(readBytes("FILES/UP/B.ZIP"), "bbb");
}

// Whatever operation of a move fails, and wherever the process is killed,
// nothing is lost: each list is old or new, the entry leaves the source list
// only once the destination lists it, its file is whole in one of the two
// directories and its description in one of the two .EXT files.  When the
// entry ends listed only in the source, its file is there too.
TEST_F(EntryMoveTest, EveryFailureAndCrashPointKeepsTheEntry) {
  const std::string oldUp = readBytes(listFile("UP")), oldGames = readBytes(listFile("GAMES"));
  const std::string content(5000, 'a');
  std::uint64_t count = 0;
  // Puts back everything a previous round may have moved or cut short. The destination file and
  // GAMES.EXT are removed because they do not exist before a move, and the list is reopened
  // because a killed round may have left the session in any state.
  auto fresh = [&] {
    writeBytes(listFile("UP"), oldUp);
    writeBytes(listFile("GAMES"), oldGames);
    writeBytes("FILES/UP/A.ZIP", content);
    std::filesystem::remove(hostPath("FILES/GAMES/A.ZIP"));
    writeBytes(extFile("UP"), extEntryBytes("A       .ZIP", "long text of a") + extEntryBytes("B       .ZIP", "of b"));
    std::filesystem::remove(hostPath(extFile("GAMES")));
    openUploads();
  };
  {
    // A move without faults counts the operations, which sets the range of k below. The reset
    // comes before the counter is created, so its own writes are not counted.
    fresh();
    testing::FaultFileSystem faults;
    ASSERT_EQ(moveEntry(bbs(), session, 1, kGames).moved, 1);
    count = faults.operations();
  }
  for (bool crash : {false, true}) {
    for (std::uint64_t k = 1; k <= count; ++k) {
      fresh();
      {
        testing::FaultFileSystem faults;
        // Failing operation k lets the move react and clean up; crashing after k - 1 operations
        // means that k and all later ones never happen. Both modes thus strike at the same point.
        if (crash)
          faults.crashAfter(k - 1);
        else
          faults.failOperation(k);
        // A failure may end the program with a run-time error; catching the exit here lets the
        // loop go on to the next point.
        testing::runUntilExit([&] { moveEntry(bbs(), session, 1, kGames); });
      }
      const std::string at = (crash ? "killed before operation " : "operation failing: ") + std::to_string(k);
      const std::string up = readBytes(listFile("UP")), games = readBytes(listFile("GAMES"));
      const bool upOld = up == oldUp, gamesOld = games == oldGames;
      const bool upNew = up == recordBytes(header(1)) + recordBytes(bZip);
      // The header keeps its bytes except for the count at offset 140, four bytes with the lowest
      // first, which goes from 1 to 2. The length 4 is given because the string would otherwise
      // end at its first NUL.
      const bool gamesNew =
          games == oldGames.substr(0, 140) + std::string("\x02\0\0\0", 4) + oldGames.substr(144) + recordBytes(aZip);
      // A half-written list equals neither version and ends the test here.
      ASSERT_TRUE(upOld || upNew) << at;
      ASSERT_TRUE(gamesOld || gamesNew) << at;
      // The source may drop the entry only after the destination has it. The reverse, with both
      // lists naming it, is allowed: a duplicate can be repaired, a lost entry cannot.
      if (upNew) {
        EXPECT_TRUE(gamesNew) << at;
      }
      const bool fileInSource = readBytes("FILES/UP/A.ZIP") == content;
      EXPECT_TRUE(fileInSource || readBytes("FILES/GAMES/A.ZIP") == content) << at;
      // Stricter than the check above: a file found only in Games does not help while Games does
      // not list it.
      if (!gamesNew) {
        EXPECT_TRUE(fileInSource) << at;
      }
      // The two files are joined because the text may be in either, or in both if the move stopped
      // between adding and removing it.
      const std::string descriptions = readBytes(extFile("UP")) + readBytes(extFile("GAMES"));
      EXPECT_NE(descriptions.find("long text of a"), std::string::npos) << at;
    }
  }
}

}  // namespace
}  // namespace kav::board
