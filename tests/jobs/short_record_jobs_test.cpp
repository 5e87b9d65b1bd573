// The check, the listing and the purge on lists of 144-byte records, as the
// board's later releases write them (the uploader field split into the
// uploader and the file's own date, no reserved bytes), and on a list whose
// record size cannot be told.  The list bytes are laid out by hand, junk
// after every NUL, and read back byte for byte.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "jobs/board_check.h"
#include "jobs/file_base_listing.h"
#include "jobs/missing_purge.h"
#include "support/maintenance_board.h"

namespace kav::jobs {
namespace {

constexpr std::size_t kShort = 144;

void put(std::string& record, std::size_t offset, std::string_view bytes) {
  record.replace(offset, bytes.size(), bytes);
}

void putU32(std::string& record, std::size_t offset, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string nul(std::string_view text) { return std::string(text) + std::string(1, '\0'); }

std::string shortHeader(std::uint32_t count) {
  std::string h(kShort, '\0');
  put(h, 0, "|MARKER|");
  put(h, 72, "01/01/93");
  putU32(h, 140, count);
  return h;
}

std::string shortEntry(std::string_view name, std::string_view description, std::uint32_t size) {
  std::string r(kShort, '#');
  put(r, 0, nul(name));
  put(r, 13, nul(description));
  put(r, 72, nul("03/04/95"));
  put(r, 81, nul("Sysop #1"));   // the uploader, 37 bytes
  put(r, 118, nul("12/24/93"));  // the file's own date, 9 bytes
  r[127] = 7;
  r[128] = 3, r[129] = 0;        // downloads
  r[130] = 1, r[131] = 0;        // owner system
  r[132] = 1, r[133] = 0;        // owner user
  r[134] = 0x01, r[135] = 0x00;  // mask
  putU32(r, 136, 794664000);
  putU32(r, 140, size);
  return r;
}

class ShortRecordJobsTest : public testing::MaintenanceBoardFixture {
 protected:
  void SetUp() override {
    MaintenanceBoardFixture::SetUp();
    makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"},
               {"Spiele", "GAMES", "C:\\FILES\\GAMES\\"},
               {"CD-ROM", "CDROM", "D:\\GAMES\\"},
               {"Old", "OLD", "C:\\FILES\\OLD\\"},
               {"Later", "LATER", "C:\\FILES\\LATER\\"},
               {"Unclear", "ODD", "C:\\FILES\\ODD\\"}});
    writeBytes(listFile("LATER"), later());
    writeBytes("../files/later/keep.zip", std::string(10, 'k'));
    writeBytes("../files/later/also.zip", std::string(30, 'a'));
    // A count that fits neither size, a first record no name stands in,
    // and a length of whole records at neither size.
    writeBytes(listFile("ODD"), shortHeader(9) + std::string(kShort * 2 + 1, '#'));
    writeBytes("../files/odd/x.zip", "x");
  }

  static std::string later() {
    return shortHeader(3) + shortEntry("KEEP    .ZIP", "Kept", 10) + shortEntry("GONE    .ZIP", "Gone", 20) +
           shortEntry("ALSO    .ZIP", "Also kept", 30);
  }
};

TEST_F(ShortRecordJobsTest, TheCheckReadsEachRecordAtItsOwnSizeAndNamesAListOfUnclearSize) {
  const CheckReport report = checkBoard(bbs(), testing::areaIndexes({4, 5}));
  const AreaFindings& later = report.areas[0];
  ASSERT_EQ(later.missing.size(), 1u);
  EXPECT_EQ(later.missing[0].number, 2u);
  EXPECT_EQ(later.missing[0].name, "GONE    .ZIP");
  EXPECT_TRUE(later.strays.empty()) << "keep.zip and also.zip are named by entries 1 and 3";
  EXPECT_FALSE(later.countDiffers());
  EXPECT_TRUE(later.readProblems.empty());

  const AreaFindings& odd = report.areas[1];
  ASSERT_EQ(odd.readProblems.size(), 1u);
  EXPECT_EQ(odd.readProblems[0].rfind("the list's record size cannot be told: ", 0), 0u) << odd.readProblems[0];
}

TEST_F(ShortRecordJobsTest, TheListingGivesTheUploaderAndTheFilesOwnDateApart) {
  std::ostringstream out;
  writeListing(bbs(), testing::areaIndexes({0, 4}), ListingOptions{ListingFormat::json, ListingCharset::utf8, {}, {}},
               out);
  const nlohmann::json all = nlohmann::json::parse(out.str());
  EXPECT_EQ(all["areas"][0]["recordSize"], 146);
  EXPECT_TRUE(all["areas"][0]["entries"][0]["actualDate"].is_null());
  const nlohmann::json& later = all["areas"][1];
  EXPECT_EQ(later["recordSize"], 144);
  ASSERT_EQ(later["entries"].size(), 3u);
  const nlohmann::json& keep = later["entries"][0];
  EXPECT_EQ(keep["fileName"], "KEEP    .ZIP");
  EXPECT_EQ(keep["uploadedBy"], "Sysop #1");
  EXPECT_EQ(keep["actualDate"], "12/24/93");
  EXPECT_EQ(keep["size"], 10);
  EXPECT_EQ(keep["mask"], 1);
  EXPECT_TRUE(keep["reserved"].is_null()) << "a 144-byte record has no reserved bytes";

  std::ostringstream csv;
  writeListing(bbs(), testing::areaIndexes({4}), ListingOptions{ListingFormat::csv, ListingCharset::utf8, {}, {}}, csv);
  EXPECT_NE(
      csv.str().find(
          "\r\n4,Later,1,KEEP    .ZIP,Kept,03/04/95,794664000,Sysop #1,7,3,1,1,1,10,,,144,12/24/93,1995-03-04\r\n"),
      std::string::npos)
      << csv.str();
}

TEST_F(ShortRecordJobsTest, ThePurgeKeepsTheRecordSizeAndRefusesAListOfUnclearSize) {
  const std::string odd = readBytes(listFile("ODD"));
  const PurgeReport report = purgeMissing(bbs(), testing::areaIndexes({4, 5}), false);
  ASSERT_EQ(report.areas.size(), 2u);
  EXPECT_EQ(report.areas[0].outcome, PurgeOutcome::purged);
  const std::string before = later();
  EXPECT_EQ(readBytes(listFile("LATER")),
            shortHeader(2) + before.substr(kShort, kShort) + before.substr(3 * kShort, kShort))
      << "the header's count goes down, the kept records stay 144 bytes, every byte as it was";
  EXPECT_EQ(report.areas[1].outcome, PurgeOutcome::refused);
  EXPECT_EQ(readBytes(listFile("ODD")), odd);
}

}  // namespace
}  // namespace kav::jobs
