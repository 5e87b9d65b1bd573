// How an import writes: its descriptions and its entries together or not
// at all, and a list the board's software changes meanwhile read again,
// the board's change kept.  Board files read back byte by byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "import_board.h"
#include "support/board_writer.h"
#include "support/fault_file_system.h"

namespace kav::importjob {

using namespace testing;  // the board's bytes

namespace {

class ImportWriteTest : public ImportBoard {
 protected:
  std::string hostListPath() const { return std::filesystem::canonical(hostPath(listFile("UP"))).string(); }
};

// The .EXT file of a board that has been in use: a description of a listed
// entry, two that no entry names -- one of them under the name of a file
// about to be imported -- and a partial entry another program left at the
// end.  The import drops the one of its own file's name; when the list
// cannot take the entries, every byte is put back where it was.
TEST_F(ImportWriteTest, ARefusedListTakesTheDescriptionsOutAgainAndSaysWhichFilesChanged) {
  makeBoard();
  writeList("UP", {entry("OLD.ZIP")});
  const std::string extBefore = extEntryBytes("OLD     .ZIP", "kept") + extEntryBytes("NEW     .ZIP", "stale") +
                                extEntryBytes("GONE    .ZIP", "orphan") + std::string("PART\0", 5);
  writeBytes(extFile("UP"), extBefore);
  upFile("new.zip", zipWithDiz("New\r\nlines"));
  upFile("two.zip", zipWithDiz("Two\r\nlines"));
  const std::string listBefore = readBytes(listFile("UP"));
  // Told once for the run, before the import: every import below makes the
  // same calls.
  (void)bbs().kind();

  // The list's scratch file cannot be made: the list is refused after the
  // descriptions were written.
  ImportReport r;
  std::uint64_t takeOutStarts = 0;  // the call that makes the scratch file of the second .EXT rewrite
  {
    FaultFileSystem faults;
    faults.failOpens("$0$0$0$0.$0$", dos::diskWriteError);
    r = import();
    int extRewrites = 0;
    for (std::uint64_t call = 1; call <= faults.log().size(); ++call) {
      const FaultFileSystem::Call& c = faults.log()[call - 1];
      if (c.kind == "create" && c.path.ends_with("LIAHDMFO.JKS") && ++extRewrites == 2) takeOutStarts = call;
    }
  }
  EXPECT_EQ(r.status, ImportStatus::listNotWritten);
  EXPECT_FALSE(r.descriptionsLeft);
  EXPECT_EQ(r.failure.rfind("The list DATA\\UP.DIR was not changed: disk write error", 0), 0u) << r.failure;
  EXPECT_NE(r.failure.find("; the descriptions written to DATA\\UP.EXT were taken out again, so nothing was imported."),
            std::string::npos)
      << r.failure;
  EXPECT_EQ(readBytes(extFile("UP")), extBefore);
  EXPECT_EQ(readBytes(listFile("UP")), listBefore);
  ASSERT_NE(takeOutStarts, 0u);

  // Taking them out fails too: they stay, and the words say so.
  {
    FaultFileSystem faults;
    faults.failOpens("$0$0$0$0.$0$", dos::diskWriteError);
    faults.failOperation(takeOutStarts);
    r = import();
  }
  EXPECT_EQ(r.status, ImportStatus::listNotWritten);
  EXPECT_TRUE(r.descriptionsLeft);
  EXPECT_NE(r.failure.find("; nothing was imported, but the descriptions written to DATA\\UP.EXT could not be taken "
                           "out again (disk write error"),
            std::string::npos)
      << r.failure;
  EXPECT_NE(
      r.failure.find("no entry names them, the next import of these files replaces them, and a purge removes them."),
      std::string::npos)
      << r.failure;
  EXPECT_EQ(readBytes(listFile("UP")), listBefore);
  const std::string ours =
      extEntryBytes("NEW     .ZIP", "New\r\nlines") + extEntryBytes("TWO     .ZIP", "Two\r\nlines");
  const std::string written =
      extEntryBytes("OLD     .ZIP", "kept") + extEntryBytes("GONE    .ZIP", "orphan") + ours + std::string("PART\0", 5);
  EXPECT_EQ(readBytes(extFile("UP")), written);

  // The next import completes the work: the descriptions written before
  // are replaced, not doubled.
  r = import();
  ASSERT_EQ(r.status, ImportStatus::done) << r.failure;
  EXPECT_EQ(readBytes(extFile("UP")), written);
  EXPECT_EQ(listNames("UP"), (std::vector<std::string>{"OLD     .ZIP", "NEW     .ZIP", "TWO     .ZIP"}));
}

// The board's software changes the list at every step of the import where
// kav can see it: the import reads the list again and writes its entries
// after the board's, the board's change kept.  A file the board listed
// meanwhile is not listed twice, and its description is not written.
TEST_F(ImportWriteTest, AListTheBoardChangesMeanwhileIsReadAgainAndKeepsTheBoardsChange) {
  makeBoard();
  std::vector<data::FileRecord> old;
  for (int i = 1; i <= 8; ++i) old.push_back(entry("FILE" + std::to_string(i) + ".ZIP", "Entry " + std::to_string(i)));
  const std::string extBefore = extEntryBytes("FILE2   .ZIP", "Second");
  upFile("new.zip", zipWithDiz("New\r\nlines"));
  upFile("uploaded.zip", zipWithDiz("Ours\r\nnot the board's"));  // the name of the board's upload
  writeList("UP", old);
  writeBytes(extFile("UP"), extBefore);
  const std::string listHost = hostListPath();
  (void)bbs().kind();  // told once for the run: every import below makes the same calls

  std::vector<std::uint64_t> steps;
  std::set<std::uint64_t> unguarded;
  {
    FaultFileSystem faults;
    ASSERT_EQ(import().status, ImportStatus::done);
    const BoardWriteSteps found = boardWriteSteps(faults.log(), listHost);
    steps = found.onFile;
    unguarded = found.unguarded;
  }
  ASSERT_FALSE(steps.empty());
  const BoardChange changes[] = {BoardChange::raiseDownloads, BoardChange::append, BoardChange::insertAtTop,
                                 BoardChange::pack, BoardChange::replaceByRename};
  int readAgain = 0;
  for (BoardChange change : changes) {
    for (std::uint64_t step : steps) {
      if (unguarded.count(step)) continue;  // between kav's last look and its rename: not seen
      SCOPED_TRACE(std::string(nameOf(change)) + " before call " + std::to_string(step));
      writeList("UP", old);
      writeBytes(extFile("UP"), extBefore);
      std::string boards;  // the list as the board left it
      ImportReport r;
      {
        FaultFileSystem faults;
        faults.beforeCall(step, [&] {
          boardWrites(listHost, change, "FILE5   .ZIP");
          boards = readBytes(listFile("UP"));
        });
        r = import();
      }
      ASSERT_FALSE(boards.empty());
      ASSERT_EQ(r.status, ImportStatus::done) << r.failure;
      const bool boardListedIt = boards.find(kBoardUpload) != std::string::npos;
      std::vector<std::string> expectedNames = {"NEW     .ZIP"};
      if (!boardListedIt) expectedNames.push_back("UPLOADED.ZIP");
      std::vector<std::string> imported;
      for (const ImportedFile& f : r.imported) imported.push_back(data::fieldText(f.record.fileName));
      EXPECT_EQ(imported, expectedNames);
      readAgain += r.skipped.size() == 1 && r.skipped[0].reason == SkipReason::alreadyListed;

      // The board's list, counted anew, then the new entries.
      std::string expected = boards;
      putU16At(expected, 140, static_cast<std::uint16_t>(u16At(boards, 140) + r.imported.size()));
      for (const ImportedFile& f : r.imported) expected += recordBytes(f.record);
      EXPECT_EQ(readBytes(listFile("UP")), expected);
      std::string ext = extBefore + extEntryBytes("NEW     .ZIP", "New\r\nlines");
      if (!boardListedIt) ext += extEntryBytes("UPLOADED.ZIP", "Ours\r\nnot the board's");
      EXPECT_EQ(readBytes(extFile("UP")), ext);
    }
  }
  EXPECT_GT(readAgain, 0) << "no step let the board list the upload between the import's reading and its writing";
}

}  // namespace
}  // namespace kav::importjob
