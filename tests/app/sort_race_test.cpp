// kav sort as a real process while the board's software writes the list:
// run after run of `kav sort` races a writer that counts downloads in place,
// appends uploads, puts them at the top, packs the list and renames a new
// list over it.  How the two interleave differs from run to run, so only
// what holds for every interleaving is asserted: each run ends with status
// 0, or with 11 and a line that says why the list was not sorted; the list
// is whole records with a header counting them whenever the writer looks;
// and no change of the board's is lost -- afterwards the list holds
// exactly the records the board last left, in whatever order.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "platform/file_system.h"
#include "support/board_lists.h"
#include "support/board_writer.h"
#include "support/maintenance_board.h"
#include "support/program_run.h"

namespace kav {

using namespace testing;  // the board's bytes

namespace {

namespace fs = std::filesystem;
using testing::BoardChange;

constexpr int kSorts = 40;
constexpr int kEntries = 8000;  // enough that reading and writing the list takes a while
const std::string kTarget = "FILE0005.ZIP";

// How the writer ends (its exit status).
enum WriterEnd { wroteAll = 0, sawAHalfList = 1, couldNotStart = 2 };

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool whole(const std::string& list) {
  return !list.empty() && list.size() % kRecord == 0 && u32At(list, 140) == list.size() / kRecord - 1;
}

// The header, then the entries in byte order: the list whatever its order.
std::vector<std::string> contents(const std::string& list) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at + kRecord <= list.size(); at += kRecord) records.push_back(list.substr(at, kRecord));
  if (!records.empty()) std::sort(records.begin() + 1, records.end());
  return records;
}

class SortRaceTest : public testing::BoardListsFixture {
 protected:
  void SetUp() override {
    BoardListsFixture::SetUp();
    writeBytes("CONFIG.DAT", testing::configBytes("DATA"));
    makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"}});
    std::vector<data::FileRecord> entries;
    for (int i = kEntries; i >= 1; --i) {
      char name[16];
      std::snprintf(name, sizeof name, "FILE%04d.ZIP", i);
      entries.push_back(entry(name));
    }
    writeList("UP", entries);
  }

  // The board's software, in a process of its own: every 1 to 3 ms one of
  // the five changes.  What kav cannot see is left out, so that the test
  // asserts only what kav promises (platform/file_watch.h says what it
  // cannot see): the writer holds kav's rewrite lock while it writes, for
  // the board takes no lock and a write in the instant between kav's last
  // look at the list and its rename would not be seen; and a count raised
  // in place, which keeps the list's size, comes a few clock ticks after
  // the write before it, for the file system's clock would not tell the
  // two apart.  What the writer last left goes to `lastLeft` when the test
  // closes the pipe `stop`.
  pid_t startWriter(const int stop[2], const std::string& lastLeft) {
    const std::string list = fs::canonical(hostPath(listFile("UP"))).string();
    const std::string data = fs::canonical(hostPath("DATA")).string();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::close(stop[1]);
    std::mt19937 random(25);
    std::string left;
    int end = wroteAll;
    auto lastWrite = std::chrono::steady_clock::now();
    for (;;) {
      // Mostly uploads at the top, which give every run of kav a list to sort.
      const unsigned pick = random() % 40;
      const BoardChange change = pick < 10   ? BoardChange::raiseDownloads
                                 : pick < 16 ? BoardChange::append
                                 : pick < 33 ? BoardChange::insertAtTop
                                 : pick < 39 ? BoardChange::replaceByRename
                                             : BoardChange::pack;
      if (change == BoardChange::raiseDownloads)
        std::this_thread::sleep_until(lastWrite + std::chrono::milliseconds(25));
      std::unique_ptr<platform::HeldLock> lock;
      DosError locked = dos::lockViolation;
      for (int tries = 0; locked == dos::lockViolation && tries < 5000; ++tries) {
        locked = platform::posixFileSystem().lockDirectory(data, lock);
        if (locked == dos::lockViolation) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (locked != dos::ok) ::_exit(couldNotStart);
      if (!whole(slurp(list))) end = sawAHalfList;
      testing::boardWrites(list, change, kTarget);
      left = slurp(list);
      lastWrite = std::chrono::steady_clock::now();
      lock.reset();
      struct pollfd wait = {stop[0], POLLIN, 0};
      if (::poll(&wait, 1, 1 + static_cast<int>(random() % 3)) != 0) break;
    }
    std::ofstream(lastLeft, std::ios::binary) << left;
    ::_exit(end);
  }
};

TEST_F(SortRaceTest, EveryRunSortsOrSaysWhyAndTheBoardsChangesAreKept) {
  const std::string lastLeft = root + "/board-left.dir";
  int stop[2];
  ASSERT_EQ(::pipe2(stop, O_CLOEXEC), 0);  // the kav runs do not hold it open
  const pid_t writer = startWriter(stop, lastLeft);
  ASSERT_GT(writer, 0);
  ::close(stop[0]);
  int sorted = 0;
  for (int run = 0; run < kSorts; ++run) {
    const testing::ProgramRun sort = testing::runProgram(
        KAV_PATH, board, {.environment = {{"KAV_DRIVE_C", driveC}}, .input = "", .arguments = {"sort", "--area", "0"}});
    SCOPED_TRACE("run " + std::to_string(run) + ": " + sort.standardOutput + sort.standardError);
    EXPECT_TRUE(sort.status == 0 || sort.status == 11) << sort.status;
    if (sort.status == 0) ++sorted;
    const bool toldWhy = sort.standardOutput.find("Uploads #0: not sorted -- ") != std::string::npos;
    EXPECT_TRUE(sort.status != 11 || toldWhy) << "not sorted, and not told why";
  }
  ::close(stop[1]);
  int status = -1;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), wroteAll) << "the writer saw a half list, or could not write";
  const std::string list = readBytes(listFile("UP"));
  EXPECT_TRUE(whole(list));
  EXPECT_TRUE(contents(list) == contents(slurp(lastLeft))) << "the list is not what the board last left";
  std::cout << "[ race ] " << sorted << " of " << kSorts << " sorts went through\n";
}

}  // namespace
}  // namespace kav
