// The sort job (what `kav sort` runs) on a board whose software writes the
// lists while they are sorted, and on lists that cannot be read or
// rewritten: the board's change is in the sorted list, a list that stays
// unsorted is named with the reason, and the other areas are sorted all the
// same.  The list bytes are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "jobs/sort_job.h"
#include "support/board_lists.h"
#include "support/board_writer.h"
#include "support/exit_trap.h"
#include "support/fault_file_system.h"

namespace kav::jobs {

using namespace testing;  // the board's bytes

namespace {

namespace fs = std::filesystem;
using testing::BoardChange;

const std::string kTarget = "FILE5   .ZIP";  // the entry the board's changes are about

std::string lines(const SortReport& report) {
  std::string out;
  for (const Text& line : sortReportLines(report, false)) out += line + "\n";
  return out;
}

class SortJobTest : public testing::BoardListsFixture {
 protected:
  void SetUp() override {
    BoardListsFixture::SetUp();
    makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"}, {"Games", "GAMES", "C:\\FILES\\GAMES\\"}});
    upPath_ = fs::canonical(hostPath("DATA")).string() + "/UP.DIR";
  }

  // FILE8 down to FILE1 in Uploads, D before C in Games: both out of order.
  void writeLists() const {
    std::vector<data::FileRecord> up;
    for (int i = 8; i >= 1; --i) up.push_back(entry("FILE" + std::to_string(i) + ".ZIP", "Entry " + std::to_string(i)));
    writeList("UP", up);
    writeList("GAMES", {entry("D.ZIP"), entry("C.ZIP")});
  }

  // The records of a list after its header, as bytes, in name order: what
  // the list holds whatever order it is in.
  std::vector<std::string> recordsByName(const std::string& bytes) const {
    std::vector<std::string> records;
    for (std::size_t at = kRecord; at + kRecord <= bytes.size(); at += kRecord)
      records.push_back(bytes.substr(at, kRecord));
    std::sort(records.begin(), records.end());
    return records;
  }

  // Whole records, the header counting them, and (`sorted`) the entries in
  // name order.
  void expectWhole(const std::string& list, bool sorted) {
    ASSERT_EQ(list.size() % kRecord, 0u) << "a part of a record";
    EXPECT_EQ(u32At(list, 140), list.size() / kRecord - 1) << "the header counts the entries";
    std::vector<std::string> names;
    for (std::size_t at = kRecord; at < list.size(); at += kRecord) names.push_back(list.substr(at, 12));
    EXPECT_TRUE(!sorted || std::is_sorted(names.begin(), names.end())) << "not in order";
  }

  std::string upPath_;  // UP.DIR on the host
};

// The board's software writes Uploads' list at one call of the job on it
// -- each call in turn, each of the ways it writes a list -- and the job
// sorts the list with the change: the same records the board left, the
// count it raised and the upload it added among them, in order (when the
// board wrote before the sorted list was put in place).
TEST_F(SortJobTest, TheBoardWritingTheListAtAnyStepIsSortedWithItsChange) {
  writeLists();
  testing::BoardWriteSteps steps;
  std::uint64_t putInPlace = 0;
  {
    testing::FaultFileSystem faults;
    ASSERT_TRUE(sortLists(bbs(), areaIndexes({0}), board::SortMode::byName, false).allDone());
    steps = testing::boardWriteSteps(faults.log(), upPath_);
    putInPlace = testing::FaultFileSystem::nthCall(faults.log(), 1, "rename", "-> " + upPath_);
  }
  ASSERT_FALSE(steps.onFile.empty());
  ASSERT_NE(putInPlace, 0u);
  const BoardChange changes[] = {BoardChange::raiseDownloads, BoardChange::append, BoardChange::insertAtTop,
                                 BoardChange::pack, BoardChange::replaceByRename};
  for (BoardChange change : changes) {
    for (std::uint64_t step : steps.onFile) {
      // A write between kav's last look at the list and its rename is not
      // seen (platform/file_watch.h says so).
      if (steps.unguarded.count(step)) continue;
      SCOPED_TRACE(std::string(testing::nameOf(change)) + " before call " + std::to_string(step));
      writeLists();
      std::string boardLeft;
      SortReport report;
      {
        testing::FaultFileSystem faults;
        faults.beforeCall(step, [&] {
          testing::boardWrites(upPath_, change, kTarget);
          boardLeft = readBytes(listFile("UP"));
        });
        report = sortLists(bbs(), areaIndexes({0, 1}), board::SortMode::byName, false);
      }
      EXPECT_TRUE(report.allDone()) << lines(report);
      const std::string list = readBytes(listFile("UP"));
      expectWhole(list, step < putInPlace);
      ASSERT_FALSE(boardLeft.empty()) << "the board did not write";
      EXPECT_EQ(list.substr(0, kRecord), boardLeft.substr(0, kRecord)) << "the board's header";
      EXPECT_EQ(recordsByName(list), recordsByName(boardLeft)) << "not the entries the board left";
      EXPECT_EQ(listNames("GAMES"), (std::vector<std::string>{"C       .ZIP", "D       .ZIP"}));
    }
  }
}

// A board that writes the list each time the sort is about to write its
// sorted version: after a few tries the list is the board's, every count it
// raised kept, and the report says the list was not sorted and why.
TEST_F(SortJobTest, ABoardThatWritesAtEveryTryKeepsItsListAndTheReportSaysSo) {
  writeLists();
  int boardWrites = 0;
  SortReport report;
  {
    testing::FaultFileSystem faults;
    std::function<void()> watch = [&] {
      const testing::FaultFileSystem::Call& call = faults.log().back();
      if (call.kind == "create" && call.path.ends_with("$0$0$0$0.$0$")) {
        testing::boardWrites(upPath_, BoardChange::raiseDownloads, kTarget);
        ++boardWrites;
      }
      faults.beforeCall(faults.operations() + 1, watch);
    };
    faults.beforeCall(1, watch);
    report = sortLists(bbs(), areaIndexes({0}), board::SortMode::byName, false);
  }
  EXPECT_GE(boardWrites, 2) << "the sort tried once only";
  EXPECT_LE(boardWrites, 5) << "the sort does not give up";
  EXPECT_FALSE(report.allDone());
  EXPECT_EQ(lines(report),
            "Uploads #0: not sorted -- The list kept changing on disk while it was sorted; it was kept unsorted.\n"
            "0 lists sorted, 0 already in order, 1 not sorted.\n");
  const std::vector<data::FileRecord> up = listEntries("UP");
  ASSERT_EQ(up.size(), 8u);
  EXPECT_EQ(data::fieldText(up[0].fileName), "FILE8   .ZIP") << "the list is as the board wrote it";
  EXPECT_EQ(data::fieldText(up[3].fileName), kTarget);
  EXPECT_EQ(up[3].downloads, boardWrites) << "a download the board counted was lost";
}

// One call on Uploads' list fails while it is sorted: the list stays as it
// was, the report names it and says why, the run goes on and sorts Games.
TEST_F(SortJobTest, AListThatCannotBeReadOrRewrittenIsNamedAndTheOtherAreasAreSorted) {
  writeLists();
  std::vector<testing::FaultFileSystem::Call> calls;
  {
    testing::FaultFileSystem faults;
    sortLists(bbs(), areaIndexes({0}), board::SortMode::byName, false);
    calls = faults.log();
  }
  // The job first reads the list to count what is out of order, then the
  // sort reads it for itself.
  auto nthCall = [&](int n, const std::string& kind, const std::string& pathEnd) {
    return testing::FaultFileSystem::nthCall(calls, n, kind, pathEnd);
  };
  const struct {
    const char* what;
    std::uint64_t call;
    DosError code;
    const char* told;
  } cases[] = {
      {"the sort reading the list", nthCall(2, "read", "/UP.DIR"), dos::diskReadError,
       "DATA\\UP.DIR cannot be read: disk read error (read DATA\\UP.DIR); it was not sorted."},
      {"writing the sorted list", nthCall(1, "write", "$0$0$0$0.$0$"), dos::diskWriteError,
       "DATA\\UP.DIR could not be rewritten: disk write error (write $0$0$0$0.$0$); it was not sorted."},
      {"putting it in place", nthCall(1, "rename", "/UP.DIR"), dos::accessDenied,
       "DATA\\UP.DIR could not be rewritten: access denied (replace DATA\\UP.DIR; from $0$0$0$0.$0$); it was not "
       "sorted."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.call, 0u);
    writeLists();
    const std::string before = readBytes(listFile("UP"));
    SortReport report;
    testing::ExitOutcome end;
    {
      testing::FaultFileSystem faults;
      faults.failOperation(c.call, c.code);
      end = testing::runUntilExit([&] {
        report = sortLists(bbs(), areaIndexes({0, 1}), board::SortMode::byName, false);
      });
    }
    ASSERT_FALSE(end.exited) << end.standardError;
    EXPECT_FALSE(report.allDone());
    EXPECT_EQ(lines(report), "Uploads #0: not sorted -- " + std::string(c.told) +
                                 "\nGames #1: 2 entries, 1 were out of order, sorted\n"
                                 "1 list sorted, 0 already in order, 1 not sorted.\n");
    EXPECT_EQ(readBytes(listFile("UP")), before);
    EXPECT_FALSE(fileThere("$0$0$0$0.$0$")) << "the scratch file was left";
    EXPECT_EQ(listNames("GAMES"), (std::vector<std::string>{"C       .ZIP", "D       .ZIP"}));
  }
}

}  // namespace
}  // namespace kav::jobs
