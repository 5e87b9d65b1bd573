// The board's own lock on each of its files, and the whole-file rewrite in
// place through a journal, where the board takes such locks.  "The board"
// here is a descriptor of the test's own with flock() on the file, as the
// board's software holds one while it reads or saves a list.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/board_lock.h"
#include "platform/file_journal.h"
#include "platform/file_replace.h"
#include "support/board_fixture.h"
#include "support/board_holding.h"
#include "support/fault_file_system.h"

namespace kav::platform {
namespace {

namespace fs = std::filesystem;
using testing::boardCouldLock;
using testing::BoardHolding;

constexpr std::size_t kRecord = 144;

std::uint64_t inodeOf(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 ? st.st_ino : 0;
}

class BoardLockTest : public testing::BoardFixture {
 protected:
  const std::string oldList = std::string(kRecord * 3, 'o');

  void SetUp() override {
    BoardFixture::SetUp();
    writeBytes("DATA/SYSOP.dir", oldList);
    list = hostPath("DATA/SYSOP.dir");
    setBoardLocking(BoardLocking::perFile);
  }

  ReplaceResult replaceList(const std::string& content) {
    return replaceFile("DATA\\SYSOP.dir", "$0$0$0$0.$0$", kRecord, [&](DosFile& temp) {
      for (std::size_t i = 0; i < content.size(); i += kRecord) {
        if (!temp.write(content.data() + i)) return false;
      }
      return true;
    });
  }

  std::set<std::string> filesBesideTheBoard() const {
    std::set<std::string> names;
    for (const char* directory : {".", "DATA"}) {
      for (const auto& entry : fs::directory_iterator(hostPath(directory)))
        if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    }
    return names;
  }

  std::string list;
};

TEST_F(BoardLockTest, KavWaitsForTheBoardsLockAndTheBoardCannotHaveItWhileKavHoldsIt) {
  std::vector<std::string> events;
  auto board = std::make_unique<BoardHolding>(list);
  setLockWaitWatch({
      .begins = [&](const Text& path) { events.push_back("wait for " + path); },
      .goOn =
          [&](std::chrono::milliseconds) {
            events.push_back("board lets go");
            board->letGo();
            return true;
          },
      .ends = [&] { events.push_back("wait over"); },
  });
  BoardFileHold hold;
  ASSERT_TRUE(hold.take("DATA\\SYSOP.dir"));
  EXPECT_EQ(events, (std::vector<std::string>{"wait for DATA\\SYSOP.dir", "board lets go", "wait over"}));
  EXPECT_FALSE(boardCouldLock(list));
  EXPECT_TRUE(holdsBoardLock(list));

  // A second hold of the same file, by another name of it too, shares the
  // lock: kav never waits for itself; the lock goes with the last hold.
  fs::create_symlink(list, hostPath("DATA/LINKED.dir"));
  {
    BoardFileHold again;
    ASSERT_TRUE(again.take("DATA\\LINKED.dir"));
    EXPECT_EQ(events.size(), 3u);
  }
  EXPECT_FALSE(boardCouldLock(list));
  hold.release();
  EXPECT_TRUE(boardCouldLock(list));
  EXPECT_FALSE(holdsBoardLock(list));
}

TEST_F(BoardLockTest, AWaitThatStopsWritesNothingAndSaysTheBoardHoldsTheFile) {
  BoardHolding board(list);
  int looks = 0;
  setLockWaitWatch({.begins = {}, .goOn = [&](std::chrono::milliseconds) { return ++looks < 3; }, .ends = {}});
  const ReplaceResult result = replaceList(std::string(kRecord * 4, 'n'));
  EXPECT_FALSE(result.replaced);
  EXPECT_EQ(looks, 3);
  EXPECT_EQ(result.failure.code, dos::lockViolation);
  EXPECT_NE(failureWords(result.failure).find("the board's software holds it"), std::string::npos)
      << failureWords(result.failure);
  EXPECT_EQ(readBytes("DATA/SYSOP.dir"), oldList);
  EXPECT_EQ(filesBesideTheBoard(), std::set<std::string>{"SYSOP.dir"});
}

TEST_F(BoardLockTest, WhereTheBoardTakesNoLocksKavTakesNone) {
  setBoardLocking(BoardLocking::none);
  BoardFileHold hold;
  ASSERT_TRUE(hold.take("DATA\\SYSOP.dir"));
  EXPECT_TRUE(boardCouldLock(list));
  // A file that is not there is held by nobody, on either board.
  setBoardLocking(BoardLocking::perFile);
  EXPECT_TRUE(hold.take("DATA\\NEW.dir"));
}

// The difference the in-place rewrite makes: the board that opened the list
// before kav replaced it (and waited for the lock) reads kav's new list,
// never the old one a rename leaves it with.  The file stays the same
// file, with its access rights, and nothing is left beside it.
TEST_F(BoardLockTest, ABoardThatOpenedTheListBeforeTheRewriteReadsTheNewList) {
  const struct {
    BoardLocking locking;
    std::string content;
    bool boardReadsNew;
  } cases[] = {
      {BoardLocking::perFile, std::string(kRecord * 5, 'n'), true},
      {BoardLocking::perFile, std::string(kRecord * 1, 's'), true},
      {BoardLocking::none, std::string(kRecord * 5, 'n'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content.size());
    writeBytes("DATA/SYSOP.dir", oldList);
    ::chmod(list.c_str(), 0640);
    setBoardLocking(c.locking);
    const std::uint64_t inode = inodeOf(list);
    // The board opened the list; its read then waits for kav's lock.
    const int fd = ::open(list.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_TRUE(replaceList(c.content).replaced);
    std::string seen(1 << 16, '\0');
    seen.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::pread(fd, seen.data(), seen.size(), 0))));
    ::close(fd);
    EXPECT_EQ(seen == c.content, c.boardReadsNew);
    EXPECT_EQ(readBytes("DATA/SYSOP.dir"), c.content);
    EXPECT_EQ(inodeOf(list) == inode, c.boardReadsNew);
    EXPECT_EQ(fs::status(list).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(filesBesideTheBoard(), std::set<std::string>{"SYSOP.dir"});
  }
}

// A kill at any step of an in-place rewrite leaves the old list or, once
// the next start has finished the journal, the new one; a step that fails
// leaves the old list with the failure told, or the new one.
TEST_F(BoardLockTest, AKillOrAFailureAtAnyStepLeavesTheOldListOrTheNewOne) {
  for (const std::string& content : {std::string(kRecord * 5, 'n'), std::string(kRecord * 2, 's')}) {
    SCOPED_TRACE(content.size());
    writeBytes("DATA/SYSOP.dir", oldList);
    std::uint64_t steps = 0;
    {
      testing::FaultFileSystem faults;
      ASSERT_TRUE(replaceList(content).replaced);
      steps = faults.operations();
    }
    for (std::uint64_t k = 1; k <= steps; ++k) {
      for (const bool kill : {true, false}) {
        SCOPED_TRACE((kill ? "killed after step " : "step failing: ") + std::to_string(k));
        writeBytes("DATA/SYSOP.dir", oldList);
        ReplaceResult result;
        {
          testing::FaultFileSystem faults;
          if (kill)
            faults.crashAfter(k);
          else
            faults.failOperation(k);
          result = replaceList(content);
        }
        if (!kill && !result.replaced) {
          EXPECT_NE(result.failure.code, dos::ok);
        }
        ASSERT_TRUE(finishJournal("DATA\\"));  // the next start
        const std::string now = readBytes("DATA/SYSOP.dir");
        EXPECT_TRUE(now == oldList || now == content) << now.size() << " bytes";
        if (!kill) {
          // Not replaced: the old list, unless the failure said the journal finishes it.
          EXPECT_EQ(now == content, result.replaced || result.failure.detail.find("journal") != std::string::npos);
        }
        const std::set<std::string> left = filesBesideTheBoard();
        EXPECT_EQ(left.count(kJournalName), 0u);
      }
    }
  }
}

// A rewrite that failed part-way leaves its journal for the next start; a
// second rewrite in the same run (another list of the board, the same
// temporary file) finishes that one first, and both lists come out new.
TEST_F(BoardLockTest, ARewriteAfterOneThatFailedPartWayFinishesItFirst) {
  const std::string content(kRecord * 5, 'n');
  std::uint64_t firstListWrite = 0;
  {
    testing::FaultFileSystem probe;
    ASSERT_TRUE(replaceList(content).replaced);
    firstListWrite = testing::FaultFileSystem::nthCall(probe.log(), 1, "write", "DATA/SYSOP.dir");
  }
  ASSERT_NE(firstListWrite, 0u);
  writeBytes("DATA/SYSOP.dir", oldList);
  {
    testing::FaultFileSystem faults;
    faults.crashAfter(firstListWrite - 1);
    replaceList(content);
  }
  const std::string journalName = "DATA/" + std::string(kJournalName);
  ASSERT_TRUE(fs::exists(hostPath(journalName)));
  // The list as a write that broke off left it.
  writeBytes("DATA/SYSOP.dir", content.substr(0, kRecord * 2) + oldList.substr(kRecord * 2));

  const std::string otherOld(kRecord * 2, 'a'), otherNew(kRecord * 4, 'b');
  writeBytes("DATA/MISC.dir", otherOld);
  const ReplaceResult other = replaceFile("DATA\\MISC.dir", "$0$0$0$0.$0$", kRecord, [&](DosFile& temp) {
    for (std::size_t i = 0; i < otherNew.size(); i += kRecord) {
      if (!temp.write(otherNew.data() + i)) return false;
    }
    return true;
  });
  EXPECT_TRUE(other.replaced) << failureWords(other.failure);
  EXPECT_EQ(readBytes("DATA/SYSOP.dir"), content);
  EXPECT_EQ(readBytes("DATA/MISC.dir"), otherNew);
  EXPECT_FALSE(fs::exists(hostPath(journalName)));
}

// What the next start does with a journal: one cut short while it was
// written is dropped (the list was never touched), one whose content file
// is not the one it names is refused and stays, a whole one is finished.
TEST_F(BoardLockTest, AJournalCutShortIsDroppedOneWithAnotherContentIsRefusedAndAWholeOneIsFinished) {
  const std::string content(kRecord * 5, 'n');
  // A rewrite killed right before its first write into the list: the
  // content file and the journal are complete.
  std::uint64_t firstListWrite = 0;
  {
    testing::FaultFileSystem probe;
    ASSERT_TRUE(replaceList(content).replaced);
    firstListWrite = testing::FaultFileSystem::nthCall(probe.log(), 1, "write", "DATA/SYSOP.dir");
  }
  ASSERT_NE(firstListWrite, 0u);
  writeBytes("DATA/SYSOP.dir", oldList);
  {
    testing::FaultFileSystem faults;
    faults.crashAfter(firstListWrite - 1);
    replaceList(content);
  }
  const std::string journalName = "DATA/" + std::string(kJournalName);
  const std::string journal = readBytes(journalName);
  ASSERT_EQ(readBytes("$0$0$0$0.$0$"), content);
  const std::string torn = content.substr(0, kRecord * 2) + oldList.substr(kRecord * 2);

  const struct {
    const char* what;
    std::string journal, contentFile, list;
    bool finished;
    std::string listAfter;
  } cases[] = {
      {"cut short", journal.substr(0, journal.size() - 4), content, oldList, true, oldList},
      {"another content", journal, std::string(kRecord * 5, 'x'), torn, false, torn},
      {"whole", journal, content, torn, true, content},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(journalName, c.journal);
    writeBytes("$0$0$0$0.$0$", c.contentFile);
    writeBytes("DATA/SYSOP.dir", c.list);
    const IoStatus finished = finishJournal("DATA\\");
    EXPECT_EQ(finished.ok(), c.finished) << failureWords(finished.failure());
    EXPECT_EQ(readBytes("DATA/SYSOP.dir"), c.listAfter);
    EXPECT_EQ(fs::exists(hostPath(journalName)), !c.finished);
    if (!c.finished) {
      EXPECT_EQ(finished.failure().path, utf8ToCp437(list));
    }
  }
}

}  // namespace
}  // namespace kav::platform
