#include <gtest/gtest.h>

#include "data/area_list.h"
#include "data/bbs_config.h"
#include "support/board_bytes.h"
#include "support/board_fixture.h"
#include "support/exit_trap.h"

namespace kav::data {

using namespace testing;  // the board's bytes

namespace {

class AreaListTest : public testing::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    useDataDirectory("DATA\\");
  }

  // `count` areas named "Area n", with stray bytes after each name's NUL.
  static std::string areas(int count) {
    std::string all;
    for (int i = 0; i < count; ++i) {
      // The name ends long before offset 30, so the stray text sits behind its NUL but still
      // inside the 41-byte name field. Titles must not show it, and a rewrite of the record must
      // not erase it.
      std::string b = textsOnlyAreaBytes("Area " + std::to_string(i), "AREA" + std::to_string(i), "C:\\FILES\\");
      putBytes(b, 30, "stray" + std::to_string(i % 10));
      all += b;
    }
    return all;
  }
  static std::string area(const std::string& list, int index) { return list.substr(index * 141, 141); }
};

// What a missing list ends is the caller's: the screens' start-up ends the
// run (tests/frame/lifecycle_test.cpp), a job says so.
TEST_F(AreaListTest, AMissingListOpensNothingAndEndsNothing) {
  bool opened = true;
  testing::ExitOutcome out = testing::runUntilExit([&] { opened = bbs().openAreaList(); });
  EXPECT_FALSE(out.exited);
  EXPECT_FALSE(opened);
  EXPECT_FALSE(bbs().areaListOpen());
  EXPECT_EQ(out.standardError, "");
}

// Every whole record counts, also beyond what 8 bits reach (a later board's
// list of 256 or 300 areas is not shown as 0 or 44).
TEST_F(AreaListTest, CountsEveryWholeRecord) {
  const struct {
    std::size_t bytes;
    unsigned count;
  } cases[] = {{0, 0}, {141, 1}, {141 * 3 + 70, 3}, {140, 0}, {141 * 64, 64}, {141 * 256, 256}, {141 * 300, 300}};
  for (const auto& k : cases) {
    writeBytes("DATA/DIRS.DAT", std::string(k.bytes, 'a'));
    bbs().openAreaList();
    EXPECT_EQ(bbs().areaCount(), k.count) << k.bytes;
    bbs().closeAreaList();
  }
}

TEST_F(AreaListTest, ReadsWritesAndTitlesAreasInPlace) {
  std::string list = areas(3);
  putBytes(list, 141, std::string(40, 'L') + '\0');  // area 1: a 40-character name
  writeBytes("data/dirs.dat", list);                 // any case on disk
  bbs().openAreaList();
  EXPECT_EQ(bbs().areaTitle(data::AreaNumber::fromIndex(0)), "Area 0 #0");
  EXPECT_EQ(bbs().areaTitle(data::AreaNumber::fromIndex(1)), std::string(40, 'L') + " #1");

  std::vector<AreaRecord> now;
  ASSERT_TRUE(bbs().readAreasNow(now));
  AreaRecord a = now.at(2);
  setFieldText(a.name, "Uploads");
  a.dsl = 10;
  IoFailure failure;
  ASSERT_TRUE(bbs().writeAreaNow(2, a, failure));
  EXPECT_EQ(failure.code, dos::ok);
  EXPECT_EQ(bbs().areaTitle(data::AreaNumber::fromIndex(2)), "Uploads #2");
  bbs().closeAreaList();

  std::string expected = list;
  putBytes(expected, 2 * 141, std::string_view("Uploads\0", 8));
  putBytes(expected, 2 * 141 + 131, "\x0A");
  EXPECT_EQ(readBytes("data/dirs.dat"), expected);  // stray bytes stay as they were
}

TEST_F(AreaListTest, ReadingPastTheEndFailsWithoutEndingTheRun) {
  writeBytes("DATA/DIRS.DAT", areas(1));
  bbs().openAreaList();
  AreaRecord a;
  const IoStatus read = bbs().readArea(5, a);
  EXPECT_FALSE(read);
  EXPECT_EQ(read.failure().code, dos::diskReadError);
}

TEST_F(AreaListTest, ReplacementInsertsAndDeletesThroughTheRule) {
  const std::string old = areas(5);
  AreaRecord fresh;
  setFieldText(fresh.name, "New Area");
  setFieldText(fresh.fileName, "NEW");
  std::string freshBytes(141, '\0');
  encodeAreaRecord(fresh, AreaBytes(freshBytes.data(), 141));

  const struct {
    const char* what;
    AreaListRule rule;
    std::string expected;
  } cases[] = {
      {"insert after the second",
       [&](unsigned number, const AreaRecord& a, AreaListWriter& out) {
         out.write(a);
         if (number == 2) out.write(fresh);
       },
       old.substr(0, 2 * 141) + freshBytes + old.substr(2 * 141)},
      {"delete the first",
       [](unsigned number, const AreaRecord& a, AreaListWriter& out) {
         if (number != 1) out.write(a);
       },
       old.substr(141)},
      {"delete the last",
       [](unsigned number, const AreaRecord& a, AreaListWriter& out) {
         if (number != 5) out.write(a);
       },
       old.substr(0, 4 * 141)},
  };
  for (const auto& k : cases) {
    writeBytes("DATA/DIRS.DAT", old + "partial");
    bbs().openAreaList();
    EXPECT_TRUE(bbs().replaceAreaList(k.rule).replaced) << k.what;
    // The partial record the board never counts stays, after the records.
    EXPECT_EQ(readBytes("DATA/DIRS.DAT"), k.expected + "partial") << k.what;
    EXPECT_FALSE(fileThere("$0$0$0$0.$0$")) << k.what;
    // The list is open again, on the new file.
    EXPECT_EQ(bbs().areaCount(), k.expected.size() / 141) << k.what;
    bbs().closeAreaList();
  }
}

TEST_F(AreaListTest, ReplacementWithoutAListCreatesNone) {
  const platform::ReplaceResult result =
      bbs().replaceAreaList([](unsigned, const AreaRecord& a, AreaListWriter& out) { out.write(a); });
  EXPECT_FALSE(result.replaced);
  EXPECT_EQ(result.failure.code, dos::fileNotFound);
  EXPECT_FALSE(fileThere("DATA/DIRS.DAT"));
  EXPECT_FALSE(fileThere("$0$0$0$0.$0$"));
}

}  // namespace
}  // namespace kav::data
