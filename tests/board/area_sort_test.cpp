// Sorting an area's list: the order of the entries read back from the
// file, what stays untouched, and what memory and disk failures leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "board/area_sort.h"
#include "data/open_list.h"
#include "platform/io_errors.h"
#include "support/board_bytes.h"
#include "support/board_lists.h"
#include "support/exit_trap.h"
#include "support/fault_file_system.h"
#include "support/time_zone.h"

namespace kav::board {

using namespace testing;  // the board's bytes

namespace {

using data::FileRecord;

// Gives out `blocks` allocations, then refuses every one.
class RationedAllocator final : public SortAllocator {
 public:
  // The ration counts calls, not bytes: with 1, the first allocate succeeds whatever its size and
  // the second returns null.
  explicit RationedAllocator(int blocks) : left_(blocks) {}
  void* allocate(std::size_t bytes) override { return left_-- > 0 ? std::malloc(bytes) : nullptr; }
  // Releasing gives nothing back to the ration, so a sort cannot get further by freeing a block
  // and asking again.
  void release(void* block) override { std::free(block); }

 private:
  // Falls below zero once refusals begin, which still compares as used up.
  int left_;
};

// Supplies three areas, numbered from 1 in the order given to makeAreas. The third has neither a
// directory nor a list and serves as the missing-list case.
class AreaSortTest : public testing::BoardListsFixture {
 protected:
  void SetUp() override {
    BoardListsFixture::SetUp();
    makeAreas({{"Uploads", "UP", "FILES\\UP\\"}, {"Games", "GAMES", "FILES\\GAMES\\"}, {"None", "NONE", ""}});
  }

  // The count in the header is passed separately from the records, so a test can build a list
  // whose header claims fewer or more entries than the file holds.
  std::string listWith(const std::vector<FileRecord>& entries, std::int32_t count) const {
    std::string bytes = recordBytes(header(count));
    for (const auto& e : entries) bytes += recordBytes(e);
    return bytes;
  }

  // Puts the name in exactly as given, lower case and short forms included, where the default form
  // of entry() would turn "a.zip" into a padded upper-case name.
  static FileRecord named(const char* storedName) { return entry(storedName, storedName, 0, 0, false); }
};

TEST_F(AreaSortTest, ByNameUpperCasedBlanksCountingAPrefixFirst) {
  const std::vector<FileRecord> given = {named("ZIP     .ZIP"),
                                         named("README  .TXT"),
                                         named("readme  .doc"),
                                         named("READ    .ME"),
                                         named("ABC"),
                                         named("AB"),
                                         named("\x84"
                                               "BC     .ZIP")};  // a-umlaut: after Z, as its capital
  writeList("UP", given);
  AreaSortResult r = sortArea(bbs(), data::AreaNumber::fromNumber(1), SortMode::byName);
  EXPECT_TRUE(r.sorted());
  EXPECT_TRUE(r.messages().empty());
  EXPECT_EQ(r.entries, 7u);
  EXPECT_EQ(listNames("UP"),
            (std::vector<std::string>{"AB", "ABC", "READ    .ME", "readme  .doc", "README  .TXT", "ZIP     .ZIP",
                                      "\x84"
                                      "BC     .ZIP"}));
  EXPECT_EQ(readBytes(listFile("UP")).substr(0, 146), recordBytes(header(7)));
}

// By the day of the date text (years below 80 are 20yy), within a day by
// the time of dateSeconds where those seconds fall on that day; an entry
// without a date text by its seconds.
TEST_F(AreaSortTest, ByDateTheTextsDayThenTheTimeOfItsSecondsWholeRecordsKept) {
  const ScopedTimeZone zone("UTC0");
  auto dated = [](const char* name, const char* date, std::uint32_t seconds) {
    FileRecord e = entry(name, name, 0x8000, seconds);
    data::setFieldText(e.date, date);
    return e;
  };
  const std::vector<FileRecord> given = {
      dated("a.zip", "01/04/27", 1356696000),  // noon of 01/04/27, the seconds older kav wrote (2012)
      dated("b.zip", "12/31/99", 0xFFFFFFFF),  // noon of 12/31/99
      dated("c.zip", "01/04/27", 1799060400),  // 11:00 of 01/04/27, as the board writes it
      dated("d.zip", "", 5),                   // no date: 01/01/70 00:00:05
      dated("e.zip", "03/04/10", 1888056000),  // noon of 03/04/10 (2029 by the older seconds)
  };
  writeList("UP", given);
  EXPECT_TRUE(sortArea(bbs(), data::AreaNumber::fromNumber(1), SortMode::byDate).sorted());
  EXPECT_EQ(readBytes(listFile("UP")), listWith({given[3], given[1], given[4], given[2], given[0]}, 5));
}

// Names of any bytes (lower case, national letters, blanks, a NUL early or
// none at all in the 13 bytes) and dates of any value, with many of them
// equal or differing only in the last byte: the list read back holds the
// same records, whole, in the order the two comparisons define.  Enough
// entries that the list is written in more than one block.
TEST_F(AreaSortTest, AnyNamesAndDatesComeOutInTheOrderOfTheComparisons) {
  // Mostly two letters, each in two cases, now and then something else.
  const std::string letters("aA\x84\x8E");
  const std::string others("\0 .b\x94\xFF", 6);
  const std::uint32_t dates[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
  std::mt19937 gen(4242);
  const int entries = 10000;
  std::string list = recordBytes(header(entries));
  std::vector<std::string> records;
  for (int i = 0; i < entries; ++i) {
    std::string record(data::kFileRecordSize, '\0');
    for (char& b : record) b = static_cast<char>(gen());
    for (std::size_t k = 0; k < data::file_layout::fileNameSize; ++k)
      record[k] = gen() % 16 != 0 ? letters[gen() % letters.size()] : others[gen() % others.size()];
    data::putU32(record.data() + data::file_layout::dateSecondsOffset, dates[gen() % std::size(dates)]);
    records.push_back(record);
    list += record;
  }
  std::sort(records.begin(), records.end());
  const struct {
    SortMode mode;
    bool (*less)(const void*, const void*);
  } cases[] = {{SortMode::byName, lessByName}, {SortMode::byDate, lessByDate}};
  for (const auto& c : cases) {
    writeBytes(listFile("UP"), list);
    ASSERT_TRUE(sortArea(bbs(), data::AreaNumber::fromNumber(1), c.mode).sorted());
    const std::string sorted = readBytes(listFile("UP"));
    ASSERT_EQ(sorted.size(), list.size());
    EXPECT_EQ(sorted.substr(0, data::kFileRecordSize), list.substr(0, data::kFileRecordSize));
    std::vector<std::string> back;
    for (int i = 1; i <= entries; ++i) back.push_back(sorted.substr(i * data::kFileRecordSize, data::kFileRecordSize));
    for (std::size_t i = 1; i < back.size(); ++i)
      ASSERT_FALSE(c.less(back[i].data(), back[i - 1].data())) << "entries " << i << " and " << i + 1;
    std::sort(back.begin(), back.end());
    EXPECT_TRUE(back == records) << "every record kept whole";
  }
}

TEST_F(AreaSortTest, WhatTheCountDoesNotCoverStaysAsItIs) {
  const FileRecord z = named("Z"), y = named("Y"), b = named("B"), a = named("A");
  const struct {
    const char* what;
    std::vector<FileRecord> records;
    std::int32_t count;
    std::vector<FileRecord> expected;
  } cases[] = {
      {"empty list", {z, y}, 0, {z, y}},
      {"one entry", {z, y}, 1, {z, y}},
      {"records beyond the count", {z, b, a, y}, 2, {b, z, a, y}},
      {"a count beyond the file", {z, b, a}, 9, {a, b, z}},
      {"a count above 16 bits, kept", {z, b, a}, 70000, {a, b, z}},
  };
  for (const auto& c : cases) {
    writeBytes(listFile("UP"), listWith(c.records, c.count));
    EXPECT_TRUE(sortArea(bbs(), data::AreaNumber::fromNumber(1), SortMode::byName).sorted()) << c.what;
    EXPECT_EQ(readBytes(listFile("UP")), listWith(c.expected, c.count)) << c.what;
  }
}

TEST_F(AreaSortTest, AMissingListSortsNothingAndIsNoError) {
  AreaSortResult r = sortArea(bbs(), data::AreaNumber::fromNumber(3), SortMode::byName);
  EXPECT_FALSE(r.listFound);
  EXPECT_TRUE(r.sorted());
  EXPECT_TRUE(r.messages().empty());
  EXPECT_FALSE(fileThere(listFile("NONE")));
}

TEST_F(AreaSortTest, OutOfMemoryLeavesTheListUnchanged) {
  // Enough entries that taking them in needs more memory than the first
  // allocation gives.
  std::vector<FileRecord> entries;
  for (int i = 300; i > 0; --i) entries.push_back(entry("f" + std::to_string(i) + ".zip"));
  writeList("UP", entries);
  const std::string before = readBytes(listFile("UP"));
  const struct {
    int blocks;
    bool putFailed;
    std::vector<Text> messages;
  } cases[] = {
      {0, false, {"Out of memory!"}},                             // not even the index
      {1, true, {"Couldn't put an element!", "Out of memory!"}},  // runs out among the entries
  };
  for (const auto& c : cases) {
    RationedAllocator memory(c.blocks);
    AreaSortResult r = sortArea(bbs(), data::AreaNumber::fromNumber(1), SortMode::byName, memory);
    EXPECT_EQ(r.status, SortStatus::outOfMemory) << c.blocks;
    EXPECT_EQ(r.putFailed, c.putFailed) << c.blocks;
    EXPECT_EQ(r.messages(), c.messages) << c.blocks;
    EXPECT_EQ(readBytes(listFile("UP")), before) << c.blocks;
  }
  RationedAllocator enough(3);
  EXPECT_TRUE(sortArea(bbs(), data::AreaNumber::fromNumber(1), SortMode::byName, enough).sorted());
  EXPECT_EQ(listNames("UP").front(), "F1      .ZIP");
}

TEST_F(AreaSortTest, TheOpenListIsOpenAgainOnTheSortedFile) {
  writeList("UP", {named("B"), named("A")});
  ASSERT_TRUE(openList().open(bbs(), data::AreaNumber::fromIndex(0)));
  sortOpenList(bbs(), openList(), SortMode::byName);
  FileRecord first;
  ASSERT_TRUE(openList().readEntry(1, first));
  EXPECT_EQ(data::fieldText(first.fileName), "A");
  EXPECT_EQ(openList().entryCount(), 2);
}

// A failure or a kill at any operation of a sort leaves the complete old
// list or the complete sorted one.  A failure never ends the program: a
// list left unsorted is told, unless the failing call was a look for the
// file, which answers "not there" as on DOS.
TEST_F(AreaSortTest, EveryFailureAndCrashPointLeavesTheListOldOrNew) {
  const std::string oldList = listWith({named("C"), named("A"), named("B"), named("Q")}, 3);
  const std::string newList = listWith({named("A"), named("B"), named("C"), named("Q")}, 3);
  std::uint64_t count = 0;
  {
    writeBytes(listFile("UP"), oldList);
    testing::FaultFileSystem faults;
    sortArea(bbs(), data::AreaNumber::fromNumber(1), SortMode::byName);
    count = faults.operations();
  }
  ASSERT_EQ(readBytes(listFile("UP")), newList);
  for (bool crash : {false, true}) {
    for (std::uint64_t k = 1; k <= count; ++k) {
      writeBytes(listFile("UP"), oldList);
      AreaSortResult result;
      testing::ExitOutcome end;
      std::string call;
      {
        testing::FaultFileSystem faults;
        if (crash)
          faults.crashAfter(k - 1);
        else
          faults.failOperation(k);
        end =
            testing::runUntilExit([&] { result = sortArea(bbs(), data::AreaNumber::fromNumber(1), SortMode::byName); });
        if (faults.log().size() >= k) call = faults.log()[k - 1].kind;
      }
      const std::string at = (crash ? "killed before " : "failing ") + std::to_string(k) + " (" + call + ")";
      const std::string list = readBytes(listFile("UP"));
      EXPECT_TRUE(list == oldList || list == newList) << at;
      if (crash) continue;
      EXPECT_FALSE(end.exited) << at << ": " << end.standardError;
      const bool lookedForTheFile = call == "info";
      EXPECT_TRUE(list == newList || lookedForTheFile || !result.messages().empty()) << at << ": not sorted, not told";
    }
  }
}

TEST_F(AreaSortTest, SortAllAreasGoesThroughEveryAreaWithItsTitle) {
  writeList("UP", {named("B"), named("A")});
  writeList("GAMES", {named("D"), named("C")});
  std::vector<std::string> steps;
  SortAllResult all = sortAllAreas(bbs(), SortMode::byName, [&](const SortAllStep& s) {
    steps.push_back(std::to_string(s.area.number()) + "/" + std::to_string(s.areas) + " " + s.title);
    return true;
  });
  EXPECT_EQ(steps, (std::vector<std::string>{"1/3 Uploads #0", "2/3 Games #1", "3/3 None #2"}));
  ASSERT_EQ(all.areas.size(), 3u);
  EXPECT_FALSE(all.areas[2].listFound);
  EXPECT_EQ(listNames("UP"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(listNames("GAMES"), (std::vector<std::string>{"C", "D"}));

  writeList("GAMES", {named("D"), named("C")});
  all = sortAllAreas(bbs(), SortMode::byName, [](const SortAllStep& s) { return s.area.number() < 2; });
  EXPECT_TRUE(all.interrupted);
  EXPECT_EQ(all.areas.size(), 1u);
  EXPECT_EQ(listNames("GAMES"), (std::vector<std::string>{"D", "C"}));
}

}  // namespace
}  // namespace kav::board
