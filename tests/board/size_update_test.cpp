// Recorded sizes refreshed from the files in the area's directory, with the
// bytes of the list file read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/size_update.h"
#include "board/tag_table.h"
#include "list_board.h"
#include "support/board_bytes.h"
#include "support/exit_trap.h"
#include "support/fault_file_system.h"

namespace kav::board {

using namespace testing;  // the board's bytes

namespace {

namespace fs = std::filesystem;

// Adds the expected bytes of a record whose size alone has changed, so that a test can compare the
// whole list file and catch a write that strays into another field.
class SizeUpdateTest : public ListBoard {
 protected:
  // Record `i` as made, with another size.
  std::string madeWithSize(unsigned i, std::uint32_t size) const {
    std::string r = recordMade(i);
    // The size is a four-byte number at byte 140 of the record, so the result differs from
    // recordMade(i) in bytes 140 to 143 at most.
    putU32At(r, 140, size);
    return r;
  }
};

TEST_F(SizeUpdateTest, TheRecordTakesTheLengthOfTheEntrysFile) {
  enum Disk { file, readOnlyFile, directory, nothing };
  const struct {
    const char* what;
    const char* stored;  // FileRecord.fileName
    const char* onDisk;  // what lies in the area's directory
    Disk disk;
    std::size_t bytes;
    SizeOutcome outcome;
    const char* words;
  } cases[] = {
      {"0 bytes", "EMPTY   .TXT", "EMPTY.TXT", file, 0, SizeOutcome::updated, "Updating size for 'EMPTY.TXT'..."},
      {"70000 bytes", "BIG     .ZIP", "BIG.ZIP", file, 70000, SizeOutcome::updated, nullptr},
      {"a read-only file", "RO      .ZIP", "RO.ZIP", readOnlyFile, 5, SizeOutcome::updated, nullptr},
      {"the name without its blanks", "NEW     .ZIP", "NEW.ZIP", file, 123, SizeOutcome::updated, nullptr},
      {"no case change, found in any case", "low     .zip", "LOW.ZIP", file, 9, SizeOutcome::updated,
       "Updating size for 'low.zip'..."},
      {"missing", "GONE    .ZIP", "OTHER.ZIP", file, 9, SizeOutcome::notThere, "'GONE.ZIP' not there..."},
      {"a directory of that name", "DIR     .ZIP", "DIR.ZIP", directory, 0, SizeOutcome::cannotMeasure,
       "Cannot measure 'DIR.ZIP': access denied"},
      {"not a plain name", "..\\OUT.ZIP", "../OUT.ZIP", file, 9, SizeOutcome::notThere, nullptr},
  };
  for (const auto& c : cases) {
    EntrySpec e;
    e.name = c.stored;
    // 777 is the length of no file in the table, so a size left alone can be told from one that
    // was updated.
    e.size = 777;
    makeList(2, {numberedEntry(1), entryBytes(e, "sized")});
    const std::string where = hostPath(std::string("../FILES/UP/") + c.onDisk);
    if (c.disk == directory)
      fs::create_directories(where);
    else
      writeBytes(std::string("../FILES/UP/") + c.onDisk, std::string(c.bytes, 'x'));
    // The write permission goes only after the bytes are in place, since writing them to a
    // read-only file could be refused.
    if (c.disk == readOnlyFile) fs::permissions(where, fs::perms::owner_read | fs::perms::group_read);

    SizeUpdate u = updateEntrySize(bbs(), openList(), 2);
    EXPECT_EQ(u.outcome, c.outcome) << c.what;
    const bool updated = c.outcome == SizeOutcome::updated;
    EXPECT_EQ(u.oldSize, 777) << c.what;
    // An entry that could not be measured reports its old size as the new one too, 777 and not 0,
    // so newSize holds a usable value after these outcomes as well.
    EXPECT_EQ(u.newSize, updated ? static_cast<std::int32_t>(c.bytes) : 777) << c.what;
    // Only the size changes; every other byte, and the other records, stay.
    EXPECT_EQ(list(), recordMade(0) + recordMade(1) + (updated ? madeWithSize(2, c.bytes) : recordMade(2))) << c.what;
    if (c.words) {
      EXPECT_EQ(describe(u).substr(0, std::string(c.words).size()), c.words) << c.what;
    }
    // The cases share one directory. What this one put there is removed, be it a file or a
    // directory, and the list is closed, so that the next case starts with its own list and file.
    fs::remove_all(where);
    openList().close();
  }
}

TEST_F(SizeUpdateTest, AFileTooLargeForTheSizeFieldLeavesTheRecordAlone) {
  EntrySpec e;
  e.name = "HUGE    .ISO";
  e.size = 1;
  makeList(1, {entryBytes(e, "huge")});
  writeBytes("../FILES/UP/HUGE.ISO", "");
  // 3,000,000,000 is above the 2,147,483,647 a signed 32-bit number can hold but below the
  // 4,294,967,295 of an unsigned one, so this checks the signed limit. The file is made empty
  // first because resize_file needs one that exists.
  fs::resize_file(hostPath("../FILES/UP/HUGE.ISO"), 3'000'000'000ull);  // sparse
  SizeUpdate u = updateEntrySize(bbs(), openList(), 1);
  EXPECT_EQ(u.outcome, SizeOutcome::tooLarge);
  EXPECT_EQ(u.length, 3'000'000'000ull);
  EXPECT_EQ(list(), listBytes);
  EXPECT_NE(describe(u).find("too large"), std::string::npos);
}

TEST_F(SizeUpdateTest, AnEntryTheListDoesNotHoldIsToldAndNothingWritten) {
  makeNumberedList(2);
  SizeUpdate u = updateEntrySize(bbs(), openList(), 5);
  EXPECT_EQ(u.outcome, SizeOutcome::notInList);
  EXPECT_EQ(describe(u), "There is no such entry in the list.");
  EXPECT_EQ(list(), listBytes);
}

TEST_F(SizeUpdateTest, TheBatchFormUpdatesTheTaggedEntriesOnly) {
  makeNumberedList(5);
  // Entries 1 to 4 get files of 101 to 104 bytes. 2 and 4 have a file but no tag, so a batch that
  // ignored the tags would change records that the byte comparison below expects as made.
  for (unsigned i = 1; i <= 4; ++i) areaFile("FILE" + std::to_string(i) + ".ZIP", 100 + i);
  for (std::uint32_t e : {1, 3, 5, 9}) session.tags.tag(e);  // 5 has no file, 9 no entry
  std::vector<std::string> seen;
  SizeSummary s = updateTaggedSizes(bbs(), session, [&](const SizeProgress& p) {
    seen.push_back(std::to_string(p.entry) + ":" + std::to_string(p.done) + "/" + std::to_string(p.total) + " " +
                   describe(*p.update));
  });
  // Tag 9 is left out of the total from the first call on, which already says 3. A tagged entry
  // whose file is missing still counts as done, so the progress reaches 3/3.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"1:1/3 Updating size for 'FILE1.ZIP'...",
                                      "3:2/3 Updating size for 'FILE3.ZIP'...", "5:3/3 'FILE5.ZIP' not there..."}));
  EXPECT_EQ(s.entries, 3u);
  EXPECT_EQ(s.updated, 2u);
  EXPECT_EQ(s.changed, 2u);
  EXPECT_EQ(s.notThere, 1u);
  EXPECT_EQ(list(), recordMade(0) + madeWithSize(1, 101) + recordMade(2) + madeWithSize(3, 103) + recordMade(4) +
                        recordMade(5));
  // The open list reads what was written.
  data::FileRecord e;
  ASSERT_TRUE(openList().readEntry(3, e));
  EXPECT_EQ(e.size, 103);
}

TEST_F(SizeUpdateTest, TheAllAreasFormWalksEveryAreasList) {
  std::string areas;
  auto area = [&](const char* name, const char* fileName, const char* path) {
    // An area record is 141 bytes; the zero fill ends the three texts and leaves the other fields
    // zero.
    std::string a(141, '\0');
    putBytes(a, 0, name);
    putBytes(a, 41, fileName);
    putBytes(a, 50, path);
    areas += a;
  };
  area("Uploads", "UP", "C:\\FILES\\UP\\");
  area("Empty", "NOLIST", "C:\\FILES\\NONE\\");
  area("Games", "GAMES", "c:\\files\\games");
  // The area list is closed while DIRS.DAT is rewritten and opened again afterwards, so that the
  // walk below goes over the three new areas.
  bbs().closeAreaList();
  writeBytes("DATA/DIRS.DAT", areas);
  bbs().openAreaList();
  makeNumberedList(3);
  // No list is open when the walk starts, and the check after it expects that none has been left
  // open.
  openList().close();
  const std::string up = listBytes;
  writeBytes("DATA/GAMES.DIR", headerBytes(2) + numberedEntry(1) + numberedEntry(2) + numberedEntry(3));
  areaFile("FILE2.ZIP", 2000);
  writeBytes("../FILES/GAMES/FILE1.ZIP", std::string(1500, 'g'));

  std::vector<std::string> seen;
  SizeSummary s = updateAllAreaSizes(bbs(), [&](const SizeProgress& p) {
    // The call that opens an area's turn has a null update, so a callback must test it before use;
    // the calls for single entries carry one.
    if (p.update)
      seen.push_back(std::to_string(p.area.index()) + "/" + std::to_string(p.entry));
    else
      seen.push_back(std::to_string(p.area.index()) + (p.listFound ? " of " + std::to_string(p.total) : " no list"));
  });
  // Each area's turn begins with a call of its own; the header of GAMES
  // counts 2 of its 3 records.
  EXPECT_EQ(seen, (std::vector<std::string>{"0 of 3", "0/1", "0/2", "0/3", "1 no list", "2 of 2", "2/1", "2/2"}));
  // Three entries of area 0 and two of area 2. FILE2 is found in the first and FILE1 in the last,
  // which leaves three not there.
  EXPECT_EQ(s.entries, 5u);
  EXPECT_EQ(s.updated, 2u);
  EXPECT_EQ(s.notThere, 3u);
  EXPECT_EQ(s.areasWithoutList, 1u);
  EXPECT_FALSE(openList().isOpen());
  std::string upAfter = up;
  // Record 0 is the header, so entry 2 begins at 2 * kRecord.
  putU32At(upAfter, 2 * kRecord + 140, 2000);
  EXPECT_EQ(list(), upAfter);
  const std::string games = readBytes("DATA/GAMES.DIR");
  EXPECT_EQ(u32At(games, kRecord + 140), 1500u);
  // The header and all three records remain: the record beyond the header's count is neither
  // visited nor cut off.
  EXPECT_EQ(games.size(), 4 * kRecord);
}

TEST_F(SizeUpdateTest, OneAreasFormListsTheDirectoryOnceHoweverManyFilesAreMissing) {
  // Names on disk in lower case, as copied from DOS, and every other file
  // gone: no name is there as the list spells it.
  constexpr unsigned kEntries = 200;
  makeNumberedList(kEntries);
  openList().close();
  // Each odd entry gets a file as long as its own number and the even ones get none, so 100 of the
  // 200 are updated and 100 are missing.
  for (unsigned i = 1; i <= kEntries; i += 2) areaFile("file" + std::to_string(i) + ".zip", i);
  const fs::path directory = hostPath("../FILES/UP");

  // Created after the board's files are in place, so that making them does not add to the log.
  testing::FaultFileSystem counting;
  const SizeSummary s = updateAreaSizes(bbs(), data::AreaNumber::fromIndex(0));
  std::size_t listings = 0;
  for (const testing::FaultFileSystem::Call& call : counting.log())
    listings += call.kind == "list" && call.path == fs::canonical(directory).string();
  // A listing made anew for each name not found as spelled would give up to 200 here, with the
  // same bytes in the list.
  EXPECT_EQ(listings, 1u);
  EXPECT_EQ(s.updated, kEntries / 2);
  EXPECT_EQ(s.notThere, kEntries / 2);
  std::string expected = recordMade(0);
  for (unsigned i = 1; i <= kEntries; ++i) expected += i % 2 ? madeWithSize(i, i) : recordMade(i);
  EXPECT_EQ(list(), expected);
}

TEST_F(SizeUpdateTest, AnUpdateOfTheOpenListIsReadThroughItsHandle) {
  makeNumberedList(2);
  areaFile("FILE2.ZIP", 42);
  data::FileRecord e;
  ASSERT_TRUE(openList().readEntry(2, e));  // fills the read-ahead
  // A size written without the open list knowing of it would leave the old record in the
  // read-ahead, and the next read would return the old size.
  EXPECT_EQ(updateEntrySize(bbs(), openList(), 2).outcome, SizeOutcome::updated);
  ASSERT_TRUE(openList().readEntry(2, e));
  EXPECT_EQ(e.size, 42);
}

}  // namespace
}  // namespace kav::board
