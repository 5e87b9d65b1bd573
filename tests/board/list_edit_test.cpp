// Adding and deleting entries of the open list, single and batch, with
// the bytes of the list file read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "board/entry_edit.h"
#include "board/list_rewrite.h"
#include "files/entry_commands.h"
#include "list_board.h"
#include "platform/io_errors.h"
#include "support/board_bytes.h"
#include "support/fault_file_system.h"

namespace kav::board {

using namespace testing;  // the board's bytes

namespace {

namespace fs = std::filesystem;

// Each test makes a list, runs one edit through the session and compares the result, the tags and
// the bytes of the list file with what the edit should leave. Expected lists are put together from
// the records that makeList kept in listBytes, so they describe the list before the edit and must
// be compared before the next makeList replaces listBytes. The header count is passed in
// separately, because several tests use a header that disagrees with the number of records.
class ListEditTest : public ListBoard {
 protected:
  // The list as made, with entry `skip` left out and `count` in the header.
  std::string madeWithout(const std::vector<unsigned>& skip, std::uint32_t count) const {
    // The count is taken as given and not worked out from `skip`: a header of 3 over five records
    // becomes 2 while four records stay.
    std::string out = headerBytes(count);
    // This number includes the header, which is record 0, so the loop starts at 1. A list of five
    // entries gives 6 here and i runs from 1 to 5.
    const unsigned records = static_cast<unsigned>(listBytes.size() / kRecord);
    for (unsigned i = 1; i < records; ++i)
      if (std::find(skip.begin(), skip.end(), i) == skip.end()) out += recordMade(i);
    return out;
  }

  // copy_file without options throws when the target exists, so a test that installs the program
  // repeatedly has to remove UTS.EXE first.
  void installCreditProgram() const { fs::copy_file(KAV_CREDIT_PROBE, hostPath("UTS.EXE")); }
  // A log that was not written reads as an empty string, so "the program did not run" can be
  // compared like any other expected log.
  std::string creditLog() const { return fileThere("CREDIT.LOG") ? readBytes("CREDIT.LOG") : ""; }

  // Renames onto the list file seen by `faults`: one per rewrite.
  std::size_t listRewrites(const testing::FaultFileSystem& faults) const {
    // Both sides of the comparison are made canonical, because hostPath and the recorded rename
    // targets may spell the same file differently.
    const std::string target = fs::weakly_canonical(hostPath("DATA/UP.DIR")).string();
    std::size_t n = 0;
    for (const auto& t : faults.renameTargets())
      if (fs::weakly_canonical(t).string() == target) ++n;
    return n;
  }
};

TEST_F(ListEditTest, AddPutsTheDefaultEntryAfterTheCurrentOne) {
  // n entries, with the new one going after entry p: in the middle, before the first, after the
  // last, and into an empty list.
  const struct { unsigned n, p; } cases[] = {{5, 3}, {5, 0}, {5, 5}, {0, 0}};
  for (const auto& c : cases) {
    makeNumberedList(c.n);
    EditResult r = insertFileEntry(bbs(), session, c.p);
    ASSERT_EQ(r.status, EditStatus::done) << c.n << "/" << c.p << ": " << describe(r);
    // The highlight goes to the new entry: adding after 3 gives 4, and adding after 0 gives 1.
    EXPECT_EQ(r.currentEntry, c.p + 1);
    // For 5/3 this is a header counting 6, entries 1 to 3, the default entry, then entries 4 and
    // 5, which checks that the old records are copied byte for byte.
    std::string expected = headerBytes(c.n + 1);
    for (unsigned i = 1; i <= c.p; ++i) expected += recordMade(i);
    expected += defaultEntryBytes();
    for (unsigned i = c.p + 1; i <= c.n; ++i) expected += recordMade(i);
    EXPECT_EQ(list(), expected) << c.n << "/" << c.p;
    // The open list is open again and reads the new file.
    EXPECT_TRUE(openList().isOpen());
    EXPECT_EQ(openList().entryCount(), c.n + 1);
    data::FileRecord e;
    ASSERT_TRUE(openList().readEntry(c.p + 1, e));
    EXPECT_EQ(data::fieldText(e.description), "New Record");
    EXPECT_FALSE(fileThere("$0$0$0$0.$0$"));
    EXPECT_TRUE(describe(r).empty());
    openList().close();
  }
}

TEST_F(ListEditTest, DeleteRemovesTheEntryAndMovesTheHighlight) {
  // `position` is the highlight afterwards. It keeps its number when an entry follows (5/2 stays
  // 2, now the old entry 3), steps back when the last one goes (5/5 gives 4), and is 0 for an
  // empty list. The 1/1 case has to stay last, since the check after the loop looks at the file it
  // leaves behind.
  const struct { unsigned n, p, position; } cases[] = {{5, 2, 2}, {5, 5, 4}, {5, 1, 1}, {1, 1, 0}};
  for (const auto& c : cases) {
    makeNumberedList(c.n);
    EditResult r = removeFileEntry(bbs(), session, c.p, RemovalOptions{});
    ASSERT_EQ(r.status, EditStatus::done) << c.n << "/" << c.p << ": " << describe(r);
    EXPECT_EQ(r.currentEntry, c.position) << c.n << "/" << c.p;
    EXPECT_EQ(list(), madeWithout({c.p}, c.n - 1)) << c.n << "/" << c.p;
    EXPECT_EQ(openList().entryCount(), c.n - 1);
    EXPECT_EQ(r.summary.entriesRemoved, 1u);
    // The rewrite hands back the removed record itself, which the caller can no longer read from
    // the list.
    ASSERT_EQ(r.rewrite.removed.size(), 1u);
    EXPECT_EQ(data::fieldText(r.rewrite.removed[0].description), "Entry " + std::to_string(c.p));
    openList().close();
  }
  // The only entry gone: the list is its header alone.
  EXPECT_EQ(list(), headerBytes(0));
}

TEST_F(ListEditTest, RefusalsLeaveTheListAlone) {
  const struct {
    const char* what;
    // `count` is what the header says and `records` is how many entries are really written. The
    // two differ where a large count is needed without a large file.
    std::uint32_t count;
    unsigned records;
    bool add;
    std::uint32_t p;
    EditStatus status;
  } cases[] = {
      {"add to 10000 entries", 10000, 3, true, 1, EditStatus::listFull},
      {"add after an entry the list lacks", 5, 5, true, 6, EditStatus::noSuchEntry},
      {"delete from an empty list", 0, 0, false, 1, EditStatus::listEmpty},
      {"delete from a count of 65536 (low word 0)", 65536, 2, false, 1, EditStatus::listEmpty},
      {"delete entry 0", 5, 5, false, 0, EditStatus::noSuchEntry},
      {"delete entry 6 of 5", 5, 5, false, 6, EditStatus::noSuchEntry},
  };
  for (const auto& c : cases) {
    std::vector<std::string> entries;
    for (unsigned i = 1; i <= c.records; ++i) entries.push_back(numberedEntry(i));
    makeList(c.count, entries);
    // The tag is set even where the list has no entry 2; it is there to show that a refused edit
    // does not shift or clear tags.
    session.tags.tag(2);
    EditResult r =
        c.add ? insertFileEntry(bbs(), session, c.p) : removeFileEntry(bbs(), session, c.p, RemovalOptions{});
    EXPECT_EQ(r.status, c.status) << c.what;
    // The position comes back exactly as passed in, even when it names no entry, such as 0 or 6 of
    // 5.
    EXPECT_EQ(r.currentEntry, c.p) << c.what;
    EXPECT_EQ(list(), listBytes) << c.what;
    EXPECT_TRUE(session.tags.isTagged(2)) << c.what;
    EXPECT_FALSE(describe(r).empty()) << c.what;
    openList().close();
  }
  // 9999 entries still allow adding one: the list reaches 10000.
  makeList(9999, {numberedEntry(1), numberedEntry(2)});
  // Two records are enough here because the limit is judged by the header's count and not by the
  // size of the file.
  ASSERT_EQ(insertFileEntry(bbs(), session, 2).status, EditStatus::done);
  // The header keeps its entry count as a 32-bit number at byte 140.
  EXPECT_EQ(u32At(list(), 140), 10000u);
}

TEST_F(ListEditTest, TheCopyRunsToTheEndOfTheFileWhateverTheHeaderSays) {
  std::vector<std::string> five;
  for (unsigned i = 1; i <= 5; ++i) five.push_back(numberedEntry(i));

  // The header counts 3 of 5 records: the uncounted ones are kept.
  makeList(3, five);
  // The header goes from 3 to 2 while records 2 to 5 all stay, so the two uncounted records are
  // still uncounted.
  ASSERT_EQ(removeFileEntry(bbs(), session, 1, RemovalOptions{}).status, EditStatus::done);
  EXPECT_EQ(list(), madeWithout({1}, 2));
  makeList(3, five);
  ASSERT_EQ(insertFileEntry(bbs(), session, 2).status, EditStatus::done);
  EXPECT_EQ(list(), headerBytes(4) + recordMade(1) + recordMade(2) + defaultEntryBytes() + recordMade(3) +
                        recordMade(4) + recordMade(5));

  // The header counts 7 of 5: entry 6 is not in the file and stays counted.
  makeList(7, five);
  // Entry 6 lies within the counted 7, so it is not refused as noSuchEntry. The rewrite is what
  // finds the record absent, and the status is therefore `failed` with notInFile as the reason.
  EditResult r = removeFileEntry(bbs(), session, 6, RemovalOptions{});
  EXPECT_EQ(r.status, EditStatus::failed);
  EXPECT_EQ(r.rewrite.status, RewriteStatus::notInFile);
  EXPECT_EQ(list(), listBytes);
  EXPECT_NE(describe(r).find("not in the list file"), std::string::npos) << describe(r);
  // No makeList comes between, so this also shows that the list is still usable after the failed
  // delete. The header drops from 7 to 6 over the four records left.
  ASSERT_EQ(removeFileEntry(bbs(), session, 5, RemovalOptions{}).status, EditStatus::done);
  EXPECT_EQ(list(), madeWithout({5}, 6));

  // The count changes on all 32 bits: 70000 (shown as 4464) becomes 70001.
  makeList(70000, five);
  // The low word of 70000 is 70000 - 65536 = 4464, which is below the limit of 10000 and above
  // entry 5, so the add is accepted. A 16-bit update would lose the upper half of the count.
  ASSERT_EQ(insertFileEntry(bbs(), session, 5).status, EditStatus::done);
  EXPECT_EQ(u32At(list(), 140), 70001u);

  // A partial record at the end is no record and goes.
  makeList(5, five);
  // The 50 stray bytes go to the file but not into listBytes, so the expected list below has no
  // trace of them.
  writeBytes("DATA/UP.DIR", listBytes + std::string(50, 'p'));
  ASSERT_TRUE(
      openList().open(bbs(), data::AreaNumber::fromIndex(0)));  // read as it is now, not changed behind kav's back
  ASSERT_EQ(removeFileEntry(bbs(), session, 2, RemovalOptions{}).status, EditStatus::done);
  EXPECT_EQ(list(), madeWithout({2}, 4));
}

TEST_F(ListEditTest, TagsMoveWithTheEntries) {
  makeNumberedList(5);
  session.tags.tag(3);
  // Adding after entry 1 pushes the tagged entry from 3 to 4, and deleting entry 1 brings it back
  // to 3. The count of 1 after each step shows that no tag stays behind at the old number.
  ASSERT_EQ(insertFileEntry(bbs(), session, 1).status, EditStatus::done);
  EXPECT_TRUE(session.tags.isTagged(4));
  EXPECT_EQ(session.tags.taggedCount(9999), 1u);
  ASSERT_EQ(removeFileEntry(bbs(), session, 1, RemovalOptions{}).status, EditStatus::done);
  EXPECT_TRUE(session.tags.isTagged(3));
  EXPECT_EQ(session.tags.taggedCount(9999), 1u);

  session.tags.clearAll();
  session.tags.tag(2);
  session.tags.tag(4);
  // The deleted entry lies between the two tagged ones: 2 is above it and stays, 4 is below it and
  // becomes 3.
  ASSERT_EQ(removeFileEntry(bbs(), session, 3, RemovalOptions{}).status, EditStatus::done);
  EXPECT_TRUE(session.tags.isTagged(2));
  EXPECT_TRUE(session.tags.isTagged(3));
  EXPECT_EQ(session.tags.taggedCount(9999), 2u);
}

TEST_F(ListEditTest, TheEntrysFileIsErasedOnlyWhenAskedFor) {
  const struct {
    const char* what;
    // Both flags must be set before a file is erased; the quiet form leaves it alone although
    // `fromDisk` is true.
    bool interactive, fromDisk;
    const char* fileOnDisk;  // in the area's directory, or null
    bool erased;
    // A file counts as missing when erasing was asked for and nothing was found, so the cases that
    // don't erase expect 0 in both counters.
    std::uint32_t deleted, missing;
  } cases[] = {
      {"quiet form", false, true, "FILE2.ZIP", false, 0, 0},
      {"'in DOS too' answered N", true, false, "FILE2.ZIP", false, 0, 0},
      {"'in DOS too' answered Y", true, true, "FILE2.ZIP", true, 1, 0},
      {"the file spelled in lower case", true, true, "file2.zip", true, 1, 0},
      {"no file", true, true, nullptr, false, 0, 1},
  };
  for (const auto& c : cases) {
    makeNumberedList(3);
    if (c.fileOnDisk) areaFile(c.fileOnDisk, 10);
    RemovalOptions o;
    o.interactive = c.interactive;
    o.deleteFromDisk = c.fromDisk;
    EditResult r = removeFileEntry(bbs(), session, 2, o);
    ASSERT_EQ(r.status, EditStatus::done) << c.what;
    // The entry leaves the list in each case, whatever happens to its file.
    EXPECT_EQ(list(), madeWithout({2}, 2)) << c.what;
    if (c.fileOnDisk) {
      EXPECT_EQ(areaFileThere(c.fileOnDisk), !c.erased) << c.what;
    }
    EXPECT_EQ(r.summary.filesDeleted, c.deleted) << c.what;
    EXPECT_EQ(r.summary.filesMissing, c.missing) << c.what;
    // A file that was kept would otherwise still be there for the following cases and spoil the
    // "no file" one. Removing a file that is already gone is no error.
    if (c.fileOnDisk) fs::remove(hostPath(std::string("../FILES/UP/") + c.fileOnDisk));
    openList().close();
  }
}

TEST_F(ListEditTest, AnEntryNameNeverReachesOutsideTheAreaDirectory) {
  writeBytes("../FILES/VICTIM.ZIP", "keep");
  writeBytes("../FILES/UP/sub/X.ZIP", "keep");
  // The names try the parent directory with either slash, a subdirectory, a drive prefix and the
  // bare parent.
  for (const char* name : {"..\\VICTIM.ZIP", "../VICTIM.ZIP", "sub\\X.ZIP", "C:VICTIM.ZIP", ".."}) {
    EntrySpec e;
    e.name = name;
    makeList(1, {entryBytes(e, "bad")});
    RemovalOptions o;
    o.interactive = true;
    o.deleteFromDisk = true;
    EditResult r = removeFileEntry(bbs(), session, 1, o);
    ASSERT_EQ(r.status, EditStatus::done) << name;
    // Such a name is treated as a file that is not there: the entry is still removed and the
    // deletion counts as missing, not as a failure.
    EXPECT_EQ(r.summary.filesMissing, 1u) << name;
    EXPECT_EQ(list(), headerBytes(0)) << name;
    openList().close();
  }
  // Checked after all the names have been tried, so a deletion by any one of them would show here.
  EXPECT_TRUE(fileThere("../FILES/VICTIM.ZIP"));
  EXPECT_TRUE(fileThere("../FILES/UP/sub/X.ZIP"));
}

TEST_F(ListEditTest, TheCreditProgramSeesItsCommandLine) {
  const struct {
    const char* what;
    std::uint16_t system, user;
    std::int32_t size;
    bool programThere, interactive, answer;
    // `asked` says whether the confirmation should be called at all. It is skipped for an owner
    // system other than 0, without UTS.EXE, and in the quiet form.
    bool asked;
    // The first argument is the owner's user number and the last is the size in whole units of
    // 1024 bytes, negated: 123456 / 1024 is 120.56 and gives -120, while 1023 gives 0.
    const char* log;
  } cases[] = {
      {"123456 bytes", 0, 5, 123456, true, true, true, true, "UTS.EXE 5 -1 -120\n"},
      {"1023 bytes", 0, 5, 1023, true, true, true, true, "UTS.EXE 5 -1 0\n"},
      {"2048 bytes", 0, 12, 2048, true, true, true, true, "UTS.EXE 12 -1 -2\n"},
      {"a negative size takes nothing", 0, 5, -4096, true, true, true, true, "UTS.EXE 5 -1 0\n"},
      {"answered N", 0, 5, 2048, true, true, false, true, ""},
      {"uploader of another system", 1, 5, 2048, true, true, true, false, ""},
      {"no UTS.EXE", 0, 5, 2048, false, true, true, false, ""},
      {"quiet form", 0, 5, 2048, true, false, true, false, ""},
  };
  for (const auto& c : cases) {
    // The program and its log are cleared first, since installCreditProgram can't copy over an
    // existing file and an old log would look like a run in the cases that expect none.
    fs::remove(hostPath("UTS.EXE"));
    fs::remove(hostPath("CREDIT.LOG"));
    if (c.programThere) installCreditProgram();
    EntrySpec e;
    e.ownerSystem = c.system;
    e.ownerUser = c.user;
    e.size = c.size;
    makeList(2, {numberedEntry(1), entryBytes(e, "credit")});
    RemovalOptions o;
    o.startCredit = files::startCreditProgram;
    o.interactive = c.interactive;
    bool asked = false;
    // The callback records that it was called and checks that it was handed the entry being
    // deleted, not the other one in the list.
    o.confirmCredit = [&](const data::FileRecord& entry) {
      asked = true;
      EXPECT_EQ(entry.ownerUser, c.user);
      return c.answer;
    };
    EditResult r = removeFileEntry(bbs(), session, 2, o);
    ASSERT_EQ(r.status, EditStatus::done) << c.what;
    EXPECT_EQ(asked, c.asked) << c.what;
    EXPECT_EQ(creditLog(), c.log) << c.what;
    // An expected log that isn't empty means one run; `*c.log` is the terminating NUL for the
    // empty string.
    EXPECT_EQ(r.summary.creditsRun, *c.log ? 1u : 0u) << c.what;
    openList().close();
  }
}

TEST_F(ListEditTest, ACreditProgramThatCannotStartIsReported) {
  writeBytes("UTS.EXE", "not a program");
  // Without any execute permission, the file is there to be found but can't be started.
  fs::permissions(hostPath("UTS.EXE"), fs::perms::owner_read | fs::perms::owner_write);
  EntrySpec e;
  // An entry of system 0 is needed here, as the credit step is skipped for other systems.
  e.ownerSystem = 0;
  makeList(1, {entryBytes(e, "credit")});
  RemovalOptions o;
  o.startCredit = files::startCreditProgram;
  o.interactive = true;
  o.confirmCredit = [](const data::FileRecord&) { return true; };
  EditResult r = removeFileEntry(bbs(), session, 1, o);
  // The entry is already out of the list, so the edit counts as done and the failed start is told
  // separately in the summary and the text.
  ASSERT_EQ(r.status, EditStatus::done);
  EXPECT_EQ(r.summary.creditFailures, 1u);
  EXPECT_NE(describe(r).find("UTS.EXE did not start"), std::string::npos) << describe(r);
}

TEST_F(ListEditTest, AFailedRewriteKeepsTheOldListOpenAndDeletesNothing) {
  installCreditProgram();
  const struct {
    const char* what;
    // The fault is a plain function pointer, so the lambdas in the table can't capture anything.
    // Three records of space are too few for either edit: the new list takes seven records after
    // the add and five after the delete.
    void (*fault)(testing::FaultFileSystem&);
  } faults[] = {
      {"rename refused", [](testing::FaultFileSystem& f) { f.failRenames(); }},
      {"disk full", [](testing::FaultFileSystem& f) { f.diskFullAfter(3 * kRecord); }},
  };
  for (const auto& fault : faults) {
    for (bool add : {true, false}) {
      EntrySpec e;
      // With a local owner, the credit program installed, the file present and both questions
      // answered yes, a delete has everything it needs to erase and charge. The checks below thus
      // show that these steps do not happen when the rewrite fails.
      e.ownerSystem = 0;
      std::vector<std::string> entries;
      for (unsigned i = 1; i <= 5; ++i) entries.push_back(numberedEntry(i, e));
      makeList(5, entries);
      areaFile("FILE2.ZIP", 10);
      session.tags.clearAll();
      // Tag 4 would become 5 after a successful add and 3 after a successful delete, so finding it
      // at 4 proves that the tags were not moved early.
      session.tags.tag(4);
      RemovalOptions o;
      o.startCredit = files::startCreditProgram;
      o.interactive = true;
      o.deleteFromDisk = true;
      o.confirmCredit = [](const data::FileRecord&) { return true; };
      EditResult r;
      {
        // The faults live just for the edit, so the checks below and the next makeList work on the
        // file system without them.
        testing::FaultFileSystem faults;
        fault.fault(faults);
        r = add ? insertFileEntry(bbs(), session, 2) : removeFileEntry(bbs(), session, 2, o);
      }
      const std::string at = std::string(fault.what) + (add ? ", add" : ", delete");
      EXPECT_EQ(r.status, EditStatus::failed) << at;
      // For the add this differs from success, which would have moved the highlight to 3.
      EXPECT_EQ(r.currentEntry, 2u) << at;
      EXPECT_NE(describe(r).find("not changed"), std::string::npos) << at << ": " << describe(r);
      EXPECT_EQ(list(), listBytes) << at;
      EXPECT_FALSE(fileThere("$0$0$0$0.$0$")) << at;
      EXPECT_TRUE(areaFileThere("FILE2.ZIP")) << at;
      EXPECT_EQ(creditLog(), "") << at;
      EXPECT_TRUE(session.tags.isTagged(4)) << at;
      // Nothing is left pending, and the open list still works.
      EXPECT_EQ(openList().entryCount(), 5u) << at;
      data::FileRecord entry;
      ASSERT_TRUE(openList().readEntry(5, entry)) << at;
      EXPECT_EQ(data::fieldText(entry.description), "Entry 5") << at;
      openList().close();
    }
  }
}

TEST_F(ListEditTest, TheDataDirectoryOnAnotherDeviceIsNoObstacle) {
  makeNumberedList(4);
  testing::FaultFileSystem faults;
  faults.crossDevice(true);
  ASSERT_EQ(insertFileEntry(bbs(), session, 4).status, EditStatus::done);
  ASSERT_EQ(removeFileEntry(bbs(), session, 1, RemovalOptions{}).status, EditStatus::done);
  // The add puts the default entry fifth and the delete then drops entry 1, so the count is back
  // at 4.
  EXPECT_EQ(list(), headerBytes(4) + recordMade(2) + recordMade(3) + recordMade(4) + defaultEntryBytes());
  EXPECT_FALSE(fileThere("$0$0$0$0.$0$"));
  // The temporary file is looked for in both directories, so a copy left on either side would be
  // noticed.
  EXPECT_FALSE(fileThere("DATA/$0$0$0$0.$0$"));
}

TEST_F(ListEditTest, BatchDeleteRemovesEveryTaggedEntryInOneRewrite) {
  installCreditProgram();
  EntrySpec local;
  local.ownerSystem = 0;
  local.ownerUser = 9;
  local.size = 5000;
  std::vector<std::string> entries;
  // Entry 8 is the one that can be charged: it belongs to user 9 of system 0, and its 5000 bytes
  // make 4 whole units of 1024.
  for (unsigned i = 1; i <= 8; ++i) entries.push_back(numberedEntry(i, i == 8 ? local : EntrySpec{}));
  makeList(8, entries);
  areaFile("FILE2.ZIP", 1);
  areaFile("FILE3.ZIP", 1);
  areaFile("FILE4.ZIP", 1);  // not tagged: stays
  // Of the tagged entries, 2 and 3 have files on disk while 5 and 8 have none, which gives the two
  // deleted and two missing files expected below.
  for (unsigned e : {2, 3, 5, 8}) session.tags.tag(e);
  RemovalOptions o;
  o.startCredit = files::startCreditProgram;
  o.interactive = true;
  o.deleteFromDisk = true;
  o.confirmCredit = [](const data::FileRecord&) { return true; };
  std::vector<std::pair<std::uint32_t, std::uint32_t>> progress;
  o.progress = [&](std::uint32_t done, std::uint32_t total) { progress.emplace_back(done, total); };
  o.progressEvery = 2;

  EditResult r;
  std::size_t rewrites = 0;
  {
    testing::FaultFileSystem faults;
    r = removeTaggedEntries(bbs(), session, 5, o);
    // The renames have to be counted before `faults` goes out of scope.
    rewrites = listRewrites(faults);
  }
  ASSERT_EQ(r.status, EditStatus::done) << describe(r);
  // Four entries go with a single rename onto the list file, so no half-finished batch is ever in
  // its place.
  EXPECT_EQ(rewrites, 1u);
  EXPECT_EQ(list(), madeWithout({2, 3, 5, 8}, 4));
  EXPECT_EQ(openList().entryCount(), 4u);
  EXPECT_EQ(r.summary.entriesRemoved, 4u);
  EXPECT_EQ(r.summary.filesDeleted, 2u);
  EXPECT_EQ(r.summary.filesMissing, 2u);
  EXPECT_EQ(r.summary.creditsRun, 1u);
  EXPECT_EQ(r.summary.deleteFailures + r.summary.creditFailures, 0u);
  EXPECT_EQ(creditLog(), "UTS.EXE 9 -1 -4\n");
  EXPECT_FALSE(areaFileThere("FILE2.ZIP"));
  EXPECT_TRUE(areaFileThere("FILE4.ZIP"));
  EXPECT_EQ(session.tags.taggedCount(9999), 0u);
  // The highlight was on the removed entry 5: it goes to the entry that
  // followed it (old 6, now 3).
  EXPECT_EQ(r.currentEntry, 3u);
  // With progressEvery at 2 the callback comes at the start, after two and after four, which is
  // also the end and is reported once.
  EXPECT_EQ(progress, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 4}, {2, 4}, {4, 4}}));
}

TEST_F(ListEditTest, BatchDeleteCases) {
  const struct {
    const char* what;
    std::uint32_t count;
    unsigned records;
    std::vector<std::uint32_t> tagged;
    std::uint32_t current;
    EditStatus status;
    std::vector<unsigned> gone;
    // `notInFile` counts tagged entries that the header covers but the file has no record for.
    std::uint32_t position, notInFile;
    // For tags 2 and 6 with four records, entry 2 is removed while 6 stays tagged and moves up to
    // 5. When no tagged entry is in the file, nothing is rewritten and the tags stay as they were.
    std::vector<std::uint32_t> tagsAfter;
  } cases[] = {
      {"nothing tagged", 5, 5, {}, 2, EditStatus::nothingSelected, {}, 2, 0, {}},
      {"every entry", 3, 3, {1, 2, 3}, 2, EditStatus::done, {1, 2, 3}, 0, 0, {}},
      {"the last ones", 5, 5, {4, 5}, 5, EditStatus::done, {4, 5}, 3, 0, {}},
      {"highlight below the removed", 5, 5, {3, 4}, 5, EditStatus::done, {3, 4}, 3, 0, {}},
      {"tags beyond the file", 6, 4, {2, 6}, 1, EditStatus::done, {2}, 1, 1, {5}},
      {"only tags beyond the file", 6, 4, {5, 6}, 1, EditStatus::nothingSelected, {}, 1, 2, {5, 6}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> entries;
    for (unsigned i = 1; i <= c.records; ++i) entries.push_back(numberedEntry(i));
    makeList(c.count, entries);
    session.tags.clearAll();
    for (std::uint32_t e : c.tagged) session.tags.tag(e);
    EditResult r = removeTaggedEntries(bbs(), session, c.current, RemovalOptions{});
    EXPECT_EQ(r.status, c.status) << c.what;
    // The highlight moves up by the number of entries removed above it: 5 with 3 and 4 gone
    // becomes 3. If nothing follows it, it goes to the last entry left, or to 0 when none is.
    EXPECT_EQ(r.currentEntry, c.position) << c.what;
    EXPECT_EQ(r.summary.entriesNotInFile, c.notInFile) << c.what;
    // The header drops by the records really removed and not by the number of tags: 6 counted with
    // tags 2 and 6 leaves 5.
    const std::uint32_t left = c.count - static_cast<std::uint32_t>(c.gone.size());
    EXPECT_EQ(list(), c.gone.empty() ? listBytes : madeWithout(c.gone, left)) << c.what;
    std::vector<std::uint32_t> tagsAfter;
    // The whole range is scanned so that a stray tag at an unexpected number shows as well.
    for (std::uint32_t e = 1; e <= 9999; ++e)
      if (session.tags.isTagged(e)) tagsAfter.push_back(e);
    EXPECT_EQ(tagsAfter, c.tagsAfter) << c.what;
    openList().close();
  }
}

}  // namespace
}  // namespace kav::board
