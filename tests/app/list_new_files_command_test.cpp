// kav list of the files uploaded since a day, and each area as a FILES.BBS,
// as real kav processes on the DOS-era board write them: the entries
// chosen, the statuses, and the bytes of the FILES.BBS against lines
// written out here by hand.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/board_lists.h"
#include "support/maintenance_board.h"
#include "support/program_run.h"
#include "support/time_zone.h"

namespace kav::app {

using namespace testing;  // the board's bytes

namespace {

// A board with two areas, for which the tests write their own lists; kav() starts the real program
// there, and listedNames() reduces its JSON listing to the stored names.
class ListNewFilesCommandTest : public testing::BoardListsFixture {
 protected:
  // The second area's name holds byte 0x81, u umlaut in code page 437, so the listings have a name
  // outside ASCII to deal with.
  void SetUp() override {
    BoardListsFixture::SetUp();
    writeBytes("CONFIG.DAT", configBytes("DATA\\"));
    makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"}, {"Spiele f\x81r DOS", "GAMES", "C:\\FILES\\GAMES\\"}});
  }

  // TZ gets the rule of the zone the tests reckon their days in; under another zone kav could put
  // an upload on a neighbouring day.
  testing::ProgramRun kav(std::vector<std::string> arguments) const {
    return testing::runProgram(KAV_PATH, board,
                               {.environment = {{"KAV_DRIVE_C", driveC}, {"TZ", zone.rule}, {"LANG", "C.UTF-8"}},
                                .input = {},
                                .arguments = std::move(arguments)});
  }

  // The stored names of the entries a JSON listing gives, area by area.
  std::vector<std::vector<std::string>> listedNames(std::vector<std::string> arguments) const {
    // Both words go in front, so {"--new-days", "0"} runs as list --json --new-days 0.
    arguments.insert(arguments.begin(), {"list", "--json"});
    const testing::ProgramRun run = kav(arguments);
    EXPECT_EQ(run.status, 0) << run.standardError;
    const nlohmann::json listing = nlohmann::json::parse(run.standardOutput);
    std::vector<std::vector<std::string>> names;
    // An area in the listing adds a vector even if it has no entries, so an area left out and an
    // empty one compare differently.
    for (const nlohmann::json& area : listing["areas"]) {
      names.emplace_back();
      for (const nlohmann::json& e : area["entries"]) names.back().push_back(e["fileName"]);
    }
    return names;
  }

  // Taken once per test, so the dates written into the entries and the TZ handed to kav agree.
  const NoonZone zone = noonZoneNow();
};

// An entry with this size, date text (its NUL after it) and dateSeconds.
std::string dated(const std::string& name, const std::string& description, std::int32_t size, const std::string& date,
                  std::uint32_t seconds) {
  std::string e = entryBytes({.name = name, .size = size}, description);
  // The date text starts at byte 72: "01/04/27" fills 72 to 79 and its NUL is byte 80. An empty
  // date writes just the NUL.
  putBytes(e, 72, date + '\0');
  putU32At(e, 136, seconds);
  return e;
}

// Date text and seconds come from the same day here, so the entry is of that day whichever of them
// is read.
std::string dated(const std::string& name, const ZoneDay& day) {
  return dated(name, "about " + name, 1000, day.boardDate, day.noon);
}

TEST_F(ListNewFilesCommandTest, NewFilesGoByTheUploadDayTheDayGivenIncluded) {
  // The second argument counts days back, so -1 is tomorrow. weekAgo lies 8 days back, the edge
  // that --new-days 8 must still include.
  const ZoneDay today = dayInZone(zone, 0), yesterday = dayInZone(zone, 1), twoDaysAgo = dayInZone(zone, 2),
                weekAgo = dayInZone(zone, 8), tomorrow = dayInZone(zone, -1);
  writeBytes(
      listFile("UP"),
      listBytes(6, {dated("TODAY   .ZIP", today), dated("YESTER  .ZIP", yesterday), dated("TWODAYS .ZIP", twoDaysAgo),
                    dated("WEEK    .ZIP", weekAgo), dated("NODATE  .ZIP", "no date at all", 10, "", 0),
                    // A date text that is no date: the entry goes by its seconds.
                    dated("BYSECS  .ZIP", "dated by its seconds", 10, "13/45/99", yesterday.noon)}));
  writeBytes(listFile("GAMES"), listBytes(1, {dated("OLDGAME .ZIP", weekAgo)}));

  using Names = std::vector<std::vector<std::string>>;
  // The day given counts as new: 0 takes today alone, 1 adds yesterday. Names come in list order,
  // which puts BYSECS last although it is as old as YESTER. An area without matches is absent, so
  // tomorrow gives no areas at all.
  const struct {
    std::vector<std::string> arguments;
    Names listed;
  } cases[] = {
      {{"--new-days", "0"}, {{"TODAY   .ZIP"}}},
      {{"--new-days", "1"}, {{"TODAY   .ZIP", "YESTER  .ZIP", "BYSECS  .ZIP"}}},
      {{"--since", twoDaysAgo.iso}, {{"TODAY   .ZIP", "YESTER  .ZIP", "TWODAYS .ZIP", "BYSECS  .ZIP"}}},
      {{"--since", twoDaysAgo.boardDate}, {{"TODAY   .ZIP", "YESTER  .ZIP", "TWODAYS .ZIP", "BYSECS  .ZIP"}}},
      {{"--new-days", "8"},
       {{"TODAY   .ZIP", "YESTER  .ZIP", "TWODAYS .ZIP", "WEEK    .ZIP", "BYSECS  .ZIP"}, {"OLDGAME .ZIP"}}},
      {{"--since", tomorrow.iso}, {}},
      {{"--new-days", "8", "--area", "GAMES"}, {{"OLDGAME .ZIP"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(listedNames(c.arguments), c.listed) << c.arguments[0] << " " << c.arguments[1];

  // The entry without any date is told, and the listing is still whole.
  const testing::ProgramRun text = kav({"list", "--new-days", "1"});
  // The undated entry goes to standard error as a notice and leaves the status at 0. Areas count
  // from 0 but entries from 1, so the fifth record is entry 5.
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.standardError,
            "kav list: Uploads #0: 1 entry has no upload date (entry 5, NODATE.ZIP) and is not listed as new\n");
  // TODAY and YESTER have 1000 bytes each and BYSECS has 10, which makes 2010.
  EXPECT_NE(text.standardOutput.find("\nUploads (area 0): 3 files, 2010 bytes\n"), std::string::npos)
      << text.standardOutput;
  EXPECT_EQ(text.standardOutput.find("Spiele"), std::string::npos) << "an area without new files is left out";
  EXPECT_EQ(nlohmann::json::parse(kav({"list", "--json", "--new-days", "1"}).standardOutput)["since"], yesterday.iso);

  // Nothing new is no failure, in every format: the output says so by its
  // emptiness.
  const struct {
    const char* format;
    std::string output;
  } empty[] = {{"text", ""}, {"files.bbs", ""}, {"csv", "area,areaName,entry,fileName"}};
  // The one entry in GAMES is 8 days old, so a start of tomorrow leaves nothing to list; csv still
  // writes its heading line.
  for (const auto& e : empty) {
    const testing::ProgramRun run = kav({"list", "--format", e.format, "--since", tomorrow.iso, "--area", "GAMES"});
    EXPECT_EQ(run.status, 0) << e.format << run.standardError;
    EXPECT_EQ(run.standardOutput.substr(0, e.output.size()), e.output) << e.format;
    EXPECT_EQ(run.standardOutput.find(".ZIP"), std::string::npos) << e.format;
  }
}

TEST_F(ListNewFilesCommandTest, DatesAreTakenInTheFormsASysopTypesAndOthersRefused) {
  // An empty list is enough, since the day kav understood is read back from "since" in the JSON.
  writeBytes(listFile("UP"), listBytes(0, {}));
  // Two-digit years fall on both sides of 2000: 27 becomes 2027 and 99 becomes 1999. The year 2000
  // was a leap year, so its 29 February is accepted.
  const struct {
    const char* typed;
    const char* day;
  } good[] = {{"2027-01-04", "2027-01-04"}, {"01/04/2027", "2027-01-04"}, {"1/4/27", "2027-01-04"},
              {"01-04-27", "2027-01-04"},   {"12/31/99", "1999-12-31"},   {"02/29/2000", "2000-02-29"}};
  for (const auto& g : good) {
    const testing::ProgramRun run = kav({"list", "--json", "--since", g.typed});
    ASSERT_EQ(run.status, 0) << g.typed << ": " << run.standardError;
    EXPECT_EQ(nlohmann::json::parse(run.standardOutput)["since"], g.day) << g.typed;
  }
  // Month 13, 30 February and 29 February 2001 do not exist; 2027-1-4 lacks its leading zeros,
  // 01/04/027 has a three-digit year and 1/4 has none. A refusal leaves standard output empty.
  for (const char* bad :
       {"2027-13-01", "02/30/27", "02/29/2001", "2027-1-4", "04.01.2027", "yesterday", "01/04/027", "1/4", ""}) {
    const testing::ProgramRun run = kav({"list", "--since", bad});
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.standardError.find("is no date: type it as 2027-01-04, 01/04/2027 or 01/04/27"), std::string::npos)
        << bad << ": " << run.standardError;
    EXPECT_EQ(run.standardOutput, "") << bad;
  }
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--new-days", "-1"}, {"--new-days", "x"}, {"--new-days", "1", "--since", "2027-01-04"}}) {
    // The first two cases have no third word, so --json fills the place. The last gives both
    // options that set the first day, which exclude each other.
    const testing::ProgramRun run = kav({"list", bad[0], bad[1], bad.size() > 2 ? bad[2] : "--json"});
    EXPECT_EQ(run.status, 2) << bad[0] << " " << bad[1] << ": " << run.standardError;
  }
}

// The lines of an area's FILES.BBS, written out: columns 1-12 the name,
// 14-21 the size, 24-31 the date, 34-79 the description.
const std::string kUpLines[] = {
    "TETRIS.ZIP      12345  01-04-27  Tetris f\x81r DOS, \x84hnlich wie Columns",
    "LONG.TXT      1234567  12-31-99  A description of fifty-eight letters, as the",
};

TEST_F(ListNewFilesCommandTest, AnAreaIsWrittenAsAFilesBbsInTheBoardsBytesAndColumns) {
  // The word has 53 letters, more than the 46 of columns 34 to 79, so it is cut after "more-of",
  // its 46th letter, and "-it-too" goes on the next line.
  const std::string word = "Supercalifragilisticexpialidocious-and-more-of-it-too";
  // TETRIS has a date text but 0 seconds, so its date column can come from the text alone.
  writeBytes(listFile("UP"),
             listBytes(2, {dated("TETRIS  .ZIP", "Tetris f\x81r DOS, \x84hnlich wie Columns", 12345, "01/04/27", 0),
                           dated("LONG    .TXT", "A description of fifty-eight letters, as the board keeps", 1234567,
                                 "12/31/99", 946641600)}));
  // The literal is broken after \xE1 because the e that follows is a hex digit and would be read
  // into the escape. The empty line in the middle tells the two continuation styles apart.
  writeBytes(extFile("UP"),
             extEntryBytes("TETRIS.ZIP",
                           "Zweite Zeile: Gr\x94\xE1"
                           "e\r\n\r\nDritte Zeile\r\n") +
                 extEntryBytes("LONG.TXT", "An extended line longer than the forty-six letters of room, and " + word));
  writeBytes(listFile("GAMES"), listBytes(1, {dated("DOOM    .ZIP", "Doom", 2000, "03/04/95", 0)}));

  // Both styles start the text in column 34: after 33 spaces, or after 31 spaces, the pipe in
  // column 32 and one space. The pipe style keeps an empty line as a bare pipe, while the indent
  // style drops it.
  const std::string indent(33, ' '), pipe = std::string(31, ' ') + "|";
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> lines;
  } cases[] = {
      {{},
       {kUpLines[0],
        indent + "Zweite Zeile: Gr\x94\xE1"
                 "e",
        indent + "Dritte Zeile", kUpLines[1], indent + "board keeps",
        indent + "An extended line longer than the forty-six", indent + "letters of room, and",
        indent + "Supercalifragilisticexpialidocious-and-more-of", indent + "-it-too"}},
      {{"--continuation", "pipe", "--charset", "cp437"},
       {kUpLines[0],
        pipe + " Zweite Zeile: Gr\x94\xE1"
               "e",
        pipe, pipe + " Dritte Zeile", kUpLines[1], pipe + " board keeps",
        pipe + " An extended line longer than the forty-six", pipe + " letters of room, and",
        pipe + " Supercalifragilisticexpialidocious-and-more-of", pipe + " -it-too"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"list", "--area", "UP", "--format", "files.bbs"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const testing::ProgramRun run = kav(arguments);
    EXPECT_EQ(run.status, 0) << run.standardError;
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\r\n";
    EXPECT_EQ(run.standardOutput, expected) << (c.options.empty() ? "indent" : "pipe");
  }

  // Every area: each list after a heading, an empty line between them.
  const testing::ProgramRun all = kav({"list", "--format", "FILES.BBS", "--new-days", "36500"});
  EXPECT_EQ(all.status, 0) << all.standardError;
  // Dashes fill a heading up to 79 bytes: "-- Uploads (area 0) " has 20 and takes 59, the other
  // has 27 and takes 52, its u umlaut being a single byte.
  const std::string upHeading = "-- Uploads (area 0) " + std::string(59, '-'),
                    gamesHeading = "-- Spiele f\x81r DOS (area 1) " + std::string(52, '-');
  ASSERT_EQ(upHeading.size(), 79u);
  ASSERT_EQ(gamesHeading.size(), 79u);
  EXPECT_TRUE(all.standardOutput.starts_with(upHeading + "\r\n" + kUpLines[0] + "\r\n")) << all.standardOutput;
  EXPECT_TRUE(
      all.standardOutput.ends_with("-it-too\r\n\r\n" + gamesHeading + "\r\nDOOM.ZIP         2000  03-04-95  Doom\r\n"))
      << all.standardOutput;

  // A FILES.BBS is the board's bytes: UTF-8 is refused, not written.
  const testing::ProgramRun utf8 = kav({"list", "--format", "files.bbs", "--charset", "utf-8"});
  EXPECT_EQ(utf8.status, 2);
  EXPECT_EQ(utf8.standardOutput, "");
  EXPECT_NE(utf8.standardError.find("code page 437"), std::string::npos) << utf8.standardError;
  // Without --format the listing is no FILES.BBS, so the option is refused with status 2 rather
  // than ignored.
  EXPECT_EQ(kav({"list", "--continuation", "pipe"}).status, 2) << "only a FILES.BBS has continuation lines";
}

}  // namespace
}  // namespace kav::app
