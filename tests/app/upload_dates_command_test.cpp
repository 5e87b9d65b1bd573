// Upload dates across the century as real kav processes see them: an
// import with the files' own dates, the sort by date, the listing; the
// list's bytes read back.  Local time is the zone each run is given.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>

#include "support/board_lists.h"
#include "support/maintenance_board.h"
#include "support/program_run.h"
#include "tools/zip_writer.h"

namespace kav::app {

using namespace testing;  // the board's bytes

namespace {

constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";  // POSIX rules: no zone files needed

class UploadDatesCommandTest : public testing::BoardListsFixture {
 protected:
  void SetUp() override {
    BoardListsFixture::SetUp();
    writeBytes("CONFIG.DAT", configBytes("DATA\\"));
    makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"}});
    makeDirectories("../FILES/UP");
  }

  testing::ProgramRun kav(std::vector<std::string> arguments, const char* zone = "UTC0") const {
    return testing::runProgram(
        KAV_PATH, board,
        {.environment = {{"KAV_DRIVE_C", driveC}, {"TZ", zone}}, .input = {}, .arguments = std::move(arguments)});
  }

  // A file of the area's directory, last written at `secondsSince1970`.
  void areaFileDated(const std::string& name, std::int64_t secondsSince1970) const {
    writeBytes("../FILES/UP/" + name, tools::makeZip({{name, name}}));
    std::filesystem::last_write_time(
        hostPath("../FILES/UP/" + name),
        std::filesystem::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(secondsSince1970)));
  }

  // Entry `number` of the list as it lies on disk.
  std::string recordOnDisk(std::size_t number) const {
    return readBytes(listFile("UP")).substr(number * kRecord, kRecord);
  }
};

// An entry with this date text (its NUL after it) and dateSeconds.
std::string dated(const std::string& name, const std::string& date, std::uint32_t seconds) {
  std::string e = entryBytes({.name = name}, "about " + name);
  putBytes(e, 72, date + '\0');
  putU32At(e, 136, seconds);
  return e;
}

// A list as older versions of kav left it, with the seconds they wrote
// (every two-digit year counted as 19yy and taken as a distance), entries
// the board dated with the moment of the upload, and seconds of 0.  In
// name order; by date the order is F, E, B, G, D, C, A.
std::vector<std::string> listOfEveryAge() {
  return {
      dated("A27     .ZIP", "01/04/27", 1356696000),  // older kav: 12/28/2012
      dated("B99     .ZIP", "12/31/99", 946641600),   // older kav, right for 19yy
      dated("C10     .ZIP", "03/04/10", 1888056000),  // older kav: 2029
      dated("D05     .ZIP", "07/01/05", 0),
      dated("E95     .ZIP", "06/15/95", 803230620),  // the board: 15:37 that day
      dated("F95     .ZIP", "06/15/95", 803217600),  // older kav: noon that day
      dated("G       .ZIP", "", 1000000000),         // no date text: 09/09/2001 by its seconds
  };
}

TEST_F(UploadDatesCommandTest, FilesImportedWithTheirOwnDatesSortByYearAcrossTheCentury) {
  writeList("UP", {entry("OLD.ZIP", "listed before")});  // 01/01/95, no seconds
  // Name order is not date order; 03/04/10 02:00 UTC is 03/03/10 in New York.
  const std::int64_t in1995 = 803228400, in2010 = 1267668000, in2026 = 1798282800;
  areaFileDated("new26.zip", in2026);
  areaFileDated("old95.zip", in1995);
  areaFileDated("mid10.zip", in2010);

  const testing::ProgramRun import = kav({"import", "--area", "0", "--use-file-date"}, kNewYork);
  ASSERT_EQ(import.status, 0) << import.standardError;
  const testing::ProgramRun sort = kav({"sort", "--by", "date", "--area", "0"}, kNewYork);
  ASSERT_EQ(sort.status, 0) << sort.standardError;

  EXPECT_EQ(listNames("UP"),
            (std::vector<std::string>{"OLD     .ZIP", "OLD95   .ZIP", "MID10   .ZIP", "NEW26   .ZIP"}));
  const struct {
    std::size_t number;
    const char* date;
    std::int64_t seconds;
  } expected[] = {{2, "06/15/95", in1995}, {3, "03/03/10", in2010}, {4, "12/26/26", in2026}};
  for (const auto& e : expected) {
    const std::string record = recordOnDisk(e.number);
    EXPECT_EQ(record.substr(72, 9), std::string(e.date) + '\0') << e.number;
    EXPECT_EQ(u32At(record, 136), static_cast<std::uint32_t>(e.seconds)) << e.number;
  }
  EXPECT_EQ(kav({"sort", "--by", "date", "--area", "0", "--dry-run"}, kNewYork).status, 0) << "in order";
}

TEST_F(UploadDatesCommandTest, AListWhoseSecondsAnOlderKavWroteSortsByItsDatesAndKeepsItsBytes) {
  const std::vector<std::string> entries = listOfEveryAge();
  writeBytes(listFile("UP"), listBytes(7, entries));

  const testing::ProgramRun dry = kav({"sort", "--by", "date", "--area", "0", "--dry-run"});
  EXPECT_EQ(dry.status, 1) << dry.standardError;
  const testing::ProgramRun sort = kav({"sort", "--by", "date", "--area", "0"});
  ASSERT_EQ(sort.status, 0) << sort.standardError;
  EXPECT_EQ(readBytes(listFile("UP")),
            listBytes(7, {entries[5], entries[4], entries[1], entries[6], entries[3], entries[2], entries[0]}));

  const std::string sorted = readBytes(listFile("UP"));
  const testing::ProgramRun again = kav({"sort", "--by", "date", "--area", "0"});
  EXPECT_EQ(again.status, 0) << again.standardError;
  EXPECT_NE(again.standardOutput.find("1 already in order"), std::string::npos) << again.standardOutput;
  EXPECT_EQ(readBytes(listFile("UP")), sorted);
}

TEST_F(UploadDatesCommandTest, TheListingGivesEachEntryTheYearItsDateStandsFor) {
  writeBytes(listFile("UP"), listBytes(7, listOfEveryAge()));
  const char* days[] = {"2027-01-04", "1999-12-31", "2010-03-04", "2005-07-01",
                        "1995-06-15", "1995-06-15", "2001-09-09"};

  const testing::ProgramRun json = kav({"list", "--json", "--area", "0"});
  ASSERT_EQ(json.status, 0) << json.standardError;
  const nlohmann::json listed = nlohmann::json::parse(json.standardOutput)["areas"][0]["entries"];
  ASSERT_EQ(listed.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(listed[i]["uploadDate"], days[i]) << listed[i]["fileName"];
    EXPECT_EQ(listed[i]["dateSeconds"], u32At(listOfEveryAge()[i], 136)) << "the stored seconds as they are";
  }

  const testing::ProgramRun csv = kav({"list", "--format", "csv", "--area", "0"});
  ASSERT_EQ(csv.status, 0) << csv.standardError;
  EXPECT_NE(csv.standardOutput.find("uploadDate\r\n"), std::string::npos) << csv.standardOutput;
  EXPECT_NE(csv.standardOutput.find("A27     .ZIP,about A27     .ZIP,01/04/27,1356696000,"), std::string::npos);
  EXPECT_NE(csv.standardOutput.find(",2027-01-04\r\n"), std::string::npos) << csv.standardOutput;
}

}  // namespace
}  // namespace kav::app
