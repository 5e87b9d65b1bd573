// The listing of the file base read back: the all-files text in both code
// pages, and every field of every entry in JSON and CSV.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "jobs/file_base_listing.h"
#include "support/fault_file_system.h"
#include "support/maintenance_board.h"

namespace kav::jobs {
namespace {

// Runs the listing over a ready-made test board and checks what comes out in text, JSON and CSV. A
// small helper turns area numbers, format and code page into one string, which the tests compare,
// search or parse. The last test calls the writer directly because it also needs the returned
// summary of problems. It first logs the file calls of an undisturbed run, then repeats the
// listing with one of those calls made to fail, so both runs must make the same calls up to that
// point.
class FileBaseListingTest : public testing::MaintenanceBoardFixture {
 protected:
  // Drops the summary that writeListing returns, so a read problem does not show up here except
  // through the text itself.
  std::string listing(std::initializer_list<unsigned> areas, ListingFormat format, ListingCharset charset) {
    std::ostringstream out;
    writeListing(bbs(), testing::areaIndexes(areas), ListingOptions{format, charset, {}, {}}, out);
    return out.str();
  }
};

TEST_F(FileBaseListingTest, TheTextListingHasAHeadingPerAreaAndTheLongDescriptionIndented) {
  const std::string rule(79, '-');
  // The indent puts long text under the description column: 12 for the name, 10 for the size, a
  // space, 8 for the date and a space make 32.
  const std::string indent(32, ' ');
  // The heading totals come from the entries, whether or not their files exist: 100 + 300 + 200 +
  // 400 = 1000 bytes.
  EXPECT_EQ(listing({0}, ListingFormat::text, ListingCharset::utf8),
            rule +
                "\n"
                "Uploads (area 0): 4 files, 1000 bytes\n" +
                rule + "\n" + "NEW     .ZIP       100 01/01/95 New tool\n" + indent + "New tool, long text\n" + indent +
                "second line\n"
                "GONE    .ZIP       300 01/01/95 Gone, but described\n" +
                indent + "Gone text\n" +
                "OLD     .ZIP       200 01/01/95 Old tool\n"
                "LOST    .ZIP       400 01/01/95 Lost \"for good\"\n"
                "\n");
}

TEST_F(FileBaseListingTest, CodePage437KeepsTheBoardsBytesWithDosLineEnds) {
  const std::string cp437 = listing({1}, ListingFormat::text, ListingCharset::cp437);
  // The u-umlaut is the single byte 0x81 in code page 437 and the pair C3 BC in UTF-8. The leading
  // line end in the search proves that the rule line above the heading ends in CR LF too.
  EXPECT_NE(cp437.find("\r\nSpiele f\x81r DOS (area 1): 3 files, 1384 bytes\r\n"), std::string::npos) << cp437;
  const std::string utf8 = listing({1}, ListingFormat::text, ListingCharset::utf8);
  EXPECT_NE(utf8.find("\nSpiele f\xC3\xBCr DOS (area 1)"), std::string::npos) << utf8;
  EXPECT_EQ(utf8.find('\r'), std::string::npos);
}

TEST_F(FileBaseListingTest, JsonCarriesEveryFieldOfEveryEntry) {
  const nlohmann::json all = nlohmann::json::parse(listing({0, 1, 2}, ListingFormat::json, ListingCharset::utf8));
  ASSERT_EQ(all["areas"].size(), 3u);
  const nlohmann::json& games = all["areas"][1];
  EXPECT_EQ(games["name"], "Spiele f\xC3\xBCr DOS");
  EXPECT_EQ(games["listName"], "GAMES");
  EXPECT_EQ(games["path"], "C:\\FILES\\GAMES\\");
  // The header's own count is passed on as stored, although it disagrees with the three entries
  // found.
  EXPECT_EQ(games["headerCount"], 4);
  ASSERT_EQ(games["entries"].size(), 3u);
  const nlohmann::json& doom = games["entries"][0];
  EXPECT_EQ(doom["number"], 1);
  EXPECT_EQ(doom["fileName"], "DOOM    .ZIP");
  EXPECT_EQ(doom["diskName"], "DOOM.ZIP");
  EXPECT_EQ(doom["description"], "Doom");
  EXPECT_EQ(doom["date"], "01/01/95");
  EXPECT_EQ(doom["uploadedBy"], "Sysop #1");
  EXPECT_EQ(doom["mask"], 0x8000);
  EXPECT_EQ(doom["size"], 50);
  for (const char* field : {"dateSeconds", "fileType", "downloads", "ownerSystem", "ownerUser", "reserved"})
    EXPECT_EQ(doom[field], 0) << field;
  // An entry without a long description gives null, so a reader can tell it from an empty text.
  EXPECT_TRUE(doom["extendedDescription"].is_null());
  EXPECT_EQ(games["entries"][2]["extendedDescription"], "Quake text");
}

TEST_F(FileBaseListingTest, CsvQuotesWhatWouldBreakAField) {
  const std::string csv = listing({0}, ListingFormat::csv, ListingCharset::utf8);
  std::istringstream lines(csv);
  std::string header, first;
  std::getline(lines, header);
  EXPECT_EQ(header,
            "area,areaName,entry,fileName,description,date,dateSeconds,uploadedBy,fileType,downloads,ownerSystem,"
            "ownerUser,mask,size,reserved,extendedDescription,recordSize,actualDate,uploadDate\r");
  std::getline(lines, first);
  // getline splits at LF alone, so the CR stays in the string. The long description holds a line
  // break of its own, so the record runs on into the next line and its closing quote is not here.
  EXPECT_EQ(first, "0,Uploads,1,NEW     .ZIP,New tool,01/01/95,0,Sysop #1,0,0,0,0,32768,100,0,\"New tool, long text\r");
  EXPECT_NE(csv.find("\r\n0,Uploads,2,GONE    .ZIP,\"Gone, but described\","), std::string::npos);
  EXPECT_NE(csv.find(",\"Lost \"\"for good\"\"\","), std::string::npos);
}

// A file of one area that cannot be read is told, that area listed as far
// as it was read; the other areas are listed whole.
TEST_F(FileBaseListingTest, AFileThatCannotBeReadIsToldAndTheOtherAreasAreListedWhole) {
  std::vector<testing::FaultFileSystem::Call> calls;
  std::string whole;
  {
    testing::FaultFileSystem faults;
    whole = listing({0, 1}, ListingFormat::text, ListingCharset::utf8);
    calls = faults.log();
  }
  // Cuts from the rule line above the second area's heading to the end, which is that area's
  // complete part.
  const std::string games = whole.substr(whole.find(std::string(79, '-') + "\nSpiele"));
  const struct {
    const char* what;
    std::uint64_t call;  // fails with a disk read error
    Text told;
  } cases[] = {
      {"the list", testing::FaultFileSystem::nthCall(calls, 1, "read", "/UP.DIR"),
       "Uploads #0: the list cannot be read to its end: disk read error (read DATA\\UP.DIR)"},
      // Its first opening is the look at what it holds, the second the reading of the texts.
      {"the descriptions", testing::FaultFileSystem::nthCall(calls, 2, "open", "/UP.EXT"),
       "Uploads #0: the .EXT file cannot be read: disk read error (open DATA\\UP.EXT); descriptions are listed "
       "without their text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Calls are numbered from 1, so a zero would arm no fault and the case would test nothing.
    ASSERT_NE(c.call, 0u);
    std::ostringstream out;
    ListingSummary summary;
    {
      testing::FaultFileSystem faults;
      faults.failOperation(c.call, dos::diskReadError);
      summary = writeListing(bbs(), testing::areaIndexes({0, 1}), ListingOptions{}, out);
    }
    EXPECT_EQ(summary.problems, std::vector<Text>{c.told});
    EXPECT_TRUE(out.str().ends_with(games)) << out.str();
  }
}

}  // namespace
}  // namespace kav::jobs
