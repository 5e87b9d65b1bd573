// kav as a real process on a board the board's own programs made and
// filled (one whose configuration program was left once, so that it has
// config.dat beside config.json), and the board's programs' view of the
// lists after each of kav's writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "kav_on_peer.h"
#include "support/bad_archives.h"
#include "support/peer_board.h"
#include "support/time_zone.h"

namespace kav::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets a board of its own, filled through the board's upload code rather than with
// handmade bytes. kav then runs on it as a child process, and its output or its writes are
// compared with what the board's utility, its repair tool and the raw list files say.
class KavOnPeerBoardTest : public ::testing::Test {
 protected:
  // Area 0 lists, newest first: readme.txt, foo.zip (described, from its
  // DIZ), old.txt; area 1: bar.txt (described).
  void SetUp() override {
    // An upload goes to the front of its list, so the files are added oldest first: old.txt ends
    // as entry 3, foo.zip as 2 and readme.txt as 1. Tests below that patch or index records rely
    // on these positions.
    board.addFile(0, "old.txt", "old", "An old file");
    // With the description left empty, the DIZ's first line becomes the description and the rest
    // the extended text, which also sets the described mark on this entry.
    board.addFile(0, "foo.zip", "zip bytes", "", {.diz = "Foo from its DIZ\nSecond line of the DIZ.\n"});
    board.addFile(0, "readme.txt", "read me\n", "A readme");
    board.addFile(1, "bar.txt", "bar", "Bar", {.ext = "line one\nline two"});
  }

  ProgramRun kav(std::vector<std::string> arguments, std::string statedBoard = "") const {
    return kavJob(board, std::move(arguments), statedBoard);
  }

  PeerBoard board{PeerBoard::Config::withConfigDat};
};

// "FOO     .ZIP" as the board shows it on these boards: "foo.zip".
std::string shownName(std::string stored) {
  // A stored name has eight characters of base, the dot at index 8 and the extension from 9. A
  // string shorter than nine characters makes the second substr throw.
  std::string base = stored.substr(0, 8), extension = stored.substr(9);
  // On a base of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // base is erased. The extension below works the same way.
  base.erase(base.find_last_not_of(' ') + 1);
  extension.erase(extension.find_last_not_of(' ') + 1);
  std::string name = extension.empty() ? base : base + "." + extension;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Blank lines in the middle are kept, but a newline at the end starts no further line:
  // "a\n\nb\n" gives "a", "" and "b".
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Two readings check kav's JSON: the utility's listing gives names and descriptions, and the
// records of the .dir file give sizes, dates, uploader and mask.
TEST_F(KavOnPeerBoardTest, ListJsonShowsTheAreasEntriesAndDescriptionsTheBoardsProgramsWrote) {
  ProgramRun run = kav({"list", "--json"});
  ASSERT_EQ(run.status, 0) << run.standardOutput << run.standardError;
  const nlohmann::json listed = nlohmann::json::parse(run.standardOutput);
  std::vector<PeerArea> areas = board.areas();
  ASSERT_EQ(listed["areas"].size(), areas.size());
  for (const PeerArea& area : areas) {
    SCOPED_TRACE(area.name);
    const nlohmann::json& shown = listed["areas"][static_cast<std::size_t>(area.number)];
    EXPECT_EQ(shown["name"], area.name);
    EXPECT_EQ(shown["listName"], area.fileName);
    EXPECT_EQ(shown["path"], area.path);
    EXPECT_EQ(shown["recordSize"], kPeerRecord);

    PeerListing peer = board.files(area.number);
    std::vector<PeerRecord> records = board.records(area.fileName + ".dir");
    // The sizes must agree before the loop, which indexes kav's entries by the numbers the board
    // gives.
    ASSERT_EQ(shown["entries"].size(), peer.entries.size());
    EXPECT_EQ(shown["headerCount"], peer.count);
    for (const PeerEntry& entry : peer.entries) {
      SCOPED_TRACE(entry.fileName);
      // The board counts entries from 1 and the JSON array from 0, while record 0 of the list is
      // the header. Entry 2, foo.zip, is therefore entries[1] here and records[2] below.
      const nlohmann::json& e = shown["entries"][static_cast<std::size_t>(entry.number - 1)];
      const PeerRecord& record = records[static_cast<std::size_t>(entry.number)];
      EXPECT_EQ(shownName(e["fileName"]), entry.fileName);
      EXPECT_EQ(e["description"], entry.description);
      EXPECT_EQ(e["size"], record.size);
      EXPECT_EQ(e["date"], record.date);
      EXPECT_EQ(e["dateSeconds"], record.dateSeconds);
      EXPECT_EQ(e["actualDate"], record.actualDate);
      EXPECT_EQ(e["uploadedBy"], record.uploader);
      EXPECT_EQ(e["mask"], record.mask);
      // An entry without extended text has null there, not an empty string.
      if (entry.extLines.empty())
        EXPECT_TRUE(e["extendedDescription"].is_null());
      else
        EXPECT_EQ(linesOf(e["extendedDescription"]), entry.extLines);
    }
  }
}

TEST_F(KavOnPeerBoardTest, CheckAndTheListingSayWhichBoardThisIsAndWhatDoesNotFit) {
  ProgramRun check = kav({"check"});
  EXPECT_EQ(check.status, 1) << "the install archives lie in the Sysop area unlisted";
  EXPECT_TRUE(
      check.standardOutput.starts_with("Board: WWIV 5.x, told by config.json and data\\dirs.json.\n"
                                       "  Lists: 144-byte records, named .dir; description mark 0800h.\n"
                                       "Sysop #0"))
      << check.standardOutput;

  ProgramRun list = kav({"list", "--json"});
  ASSERT_EQ(list.status, 0) << list.standardError;
  // Looked for in the raw text, since parsing would lose the line break.
  EXPECT_NE(list.standardOutput.find("\n\"areas\":["), std::string::npos) << "the board on a line of its own";
  const nlohmann::json told = nlohmann::json::parse(list.standardOutput)["board"];
  EXPECT_EQ(told["release"], "5.x");
  EXPECT_EQ(told["stated"], false);
  EXPECT_EQ(told["configJson"], "config.json");
  EXPECT_EQ(told["configDat"], "config.dat");
  EXPECT_EQ(told["areaListJson"], "data\\dirs.json");
  EXPECT_EQ(told["lists144"], 2);
  EXPECT_EQ(told["lists146"], 0);
  EXPECT_EQ(told["descriptionFlag"], kPeerDescribed);
  EXPECT_EQ(told["described0800"], 2) << "foo.zip and bar.txt";
  EXPECT_EQ(told["contradictions"], nlohmann::json::array());

  // The sysop says otherwise; an entry carries the DOS-era mark as well.
  std::string list0 = board.bytes("data/SYSOP.dir");
  // foo.zip is entry 2, so its record starts at 2 * 144 = 288. The mask lies low byte first at 134
  // and 135, and setting 80h in a high byte of 08h gives 88h.
  list0[2 * kPeerRecord + 135] |= static_cast<char>(0x80);  // foo.zip: 8800h
  // The unnamed stream is closed at the end of this statement, so the bytes are on disk before kav
  // starts.
  std::ofstream(board.path("data/SYSOP.dir"), std::ios::binary | std::ios::trunc) << list0;
  ProgramRun stated = kav({"check"}, "dos");
  EXPECT_TRUE(
      stated.standardOutput.starts_with("Board: WWIV of the DOS era, as KAV_BOARD says.\n"
                                        "  Lists: 144-byte records, named .dir; description mark 0800h.\n"
                                        "  but the board's files tell WWIV 5.x.\n"))
      << stated.standardOutput;
  // Without a stated board the files decide again, and the contradiction now comes from foo.zip
  // alone; bar.txt still has the plain 0800h mark.
  ProgramRun mixed = kav({"check"});
  EXPECT_NE(mixed.standardOutput.find("  but 1 described entry is marked 8000h, as the DOS-era board marks it.\n"),
            std::string::npos)
      << mixed.standardOutput;
}

TEST_F(KavOnPeerBoardTest, SizesMeasuresAGrownFileInPlaceAndTheBoardSeesTheNewSize) {
  // Grows the file behind the list's back from 8 to 20 bytes; the list still says 8 when it is
  // read into `before`.
  std::ofstream(board.path("dloads/sysop/readme.txt"), std::ios::trunc) << "read me, now longer\n";
  const std::vector<PeerRecord> before = board.records("SYSOP.dir");
  ProgramRun run = kav({"sizes"});
  ASSERT_EQ(run.status, 0) << run.standardOutput << run.standardError;
  EXPECT_NE(run.standardOutput.find("entry 1 'README.TXT': 8 -> 20 bytes"), std::string::npos) << run.standardOutput;

  std::vector<PeerRecord> after = board.records("SYSOP.dir");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[1].size, 20u);
  // With the one expected change taken back, the loop can demand equality of all records, the
  // header at index 0 included.
  after[1].size = before[1].size;
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].fileName, before[i].fileName);
    EXPECT_EQ(after[i].description, before[i].description);
    EXPECT_EQ(after[i].mask, before[i].mask);
    EXPECT_EQ(after[i].dateSeconds, before[i].dateSeconds);
    EXPECT_EQ(after[i].size, before[i].size);
  }
  EXPECT_EQ(board.files(0).entries.size(), 3u);
  expectNothingToRepair(board);
}

TEST_F(KavOnPeerBoardTest, PurgeDropsTheEntryOfAFileGoneAndItsDescriptionAndTheBoardListsTheRest) {
  // Just the file on disk goes; the entry and its extended text stay behind for the purge to find.
  fs::remove(board.path("dloads/sysop/foo.zip"));
  ProgramRun run = kav({"purge"});
  ASSERT_EQ(run.status, 0) << run.standardOutput << run.standardError;

  PeerListing sysop = board.files(0);
  EXPECT_EQ(sysop.count, 2);
  // old.txt moves up from number 3 to 2, closing the gap.
  EXPECT_EQ(sysop.entries,
            (std::vector<PeerEntry>{{1, "readme.txt", "A readme", {}}, {2, "old.txt", "An old file", {}}}));
  // foo.zip had the one extended text of this area, so nothing may remain in the description file.
  EXPECT_EQ(board.extEntries("SYSOP.ext"), std::vector<PeerExtEntry>{});
  EXPECT_EQ(board.files(1).entries, (std::vector<PeerEntry>{{1, "bar.txt", "Bar", {"line one", "line two"}}}));
  expectNothingToRepair(board);
}

// The board's own uploads listed as new by the day the board dated them,
// and written as a FILES.BBS; the board's list is only read.
TEST(KavListsThePeerBoardsNewFiles, ByTheDayTheBoardDatedThemAndAsAFilesBbs) {
  const NoonZone zone = noonZoneNow();
  // The zone is set before the board is made, so the uploads and kav's runs below all fall within
  // its scope. The day argument counts backwards, which makes -1 tomorrow.
  const ScopedTimeZone inZone(zone.rule.c_str());
  const ZoneDay today = dayInZone(zone, 0), eightDaysAgo = dayInZone(zone, 8), tomorrow = dayInZone(zone, -1);
  PeerBoard board{PeerBoard::Config::withConfigDat};
  board.addFile(0, "old.txt", "old", "An old file");
  board.addFile(0, "foo.zip", "zip bytes", "", {.diz = "Foo from its DIZ\nSecond line of the DIZ.\n"});
  // old.txt as if uploaded eight days ago: the date text and the seconds
  // the board writes for an upload of that day.
  std::string list = board.bytes("data/SYSOP.dir");
  // Header, foo.zip and old.txt make three records. This check and the next confirm that old.txt
  // starts at 288 before bytes are patched there.
  ASSERT_EQ(list.size(), 3 * kPeerRecord);
  ASSERT_EQ(list.substr(2 * kPeerRecord, 12), "OLD     .TXT");
  // The date field takes nine bytes, eight of mm/dd/yy and a NUL. The replacement has to be as
  // long, or all that follows in the record would shift.
  list.replace(2 * kPeerRecord + 72, 9, eightDaysAgo.boardDate + '\0');
  // The seconds are stored low byte first: i = 0 writes bits 0 to 7 at offset 136, i = 3 writes
  // bits 24 to 31 at 139.
  for (int i = 0; i < 4; ++i) list[2 * kPeerRecord + 136 + i] = static_cast<char>(eightDaysAgo.noon >> (8 * i));
  std::ofstream(board.path("data/SYSOP.dir"), std::ios::binary) << list;
  ASSERT_EQ(board.records("SYSOP.dir")[2].date, eightDaysAgo.boardDate);

  // The 33 blanks bring the continuation line under the description: name and size take 23 columns
  // with their gap, the date 8 and the next gap 2.
  const std::string foo = "FOO.ZIP             9  " + today.dashed + "  Foo from its DIZ\r\n" + std::string(33, ' ') +
                          "Second line of the DIZ.\r\n",
                    old = "OLD.TXT             3  " + eightDaysAgo.dashed + "  An old file\r\n";
  const struct {
    const char* days;
    std::string output;
  } cases[] = {{"7", foo}, {"8", foo + old}};
  // The limit includes its last day: a file dated eight days ago is left out with 7 and listed
  // with 8.
  for (const auto& c : cases) {
    const ProgramRun run = kavJob(board, {"list", "--area", "0", "--format", "files.bbs", "--new-days", c.days});
    EXPECT_EQ(run.status, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, c.output) << c.days;
  }
  // Areas without a matching entry are dropped, so the array is empty, and finding nothing still
  // ends with status 0.
  const ProgramRun none = kavJob(board, {"list", "--json", "--since", tomorrow.iso});
  EXPECT_EQ(none.status, 0) << none.standardError;
  EXPECT_EQ(nlohmann::json::parse(none.standardOutput)["areas"], nlohmann::json::array());

  EXPECT_EQ(board.bytes("data/SYSOP.dir"), list);
}

// The archives of the board's uploads tested: the ones the lists name,
// read to their end (foo.zip of the fixture holds a few bytes of text);
// nothing of the board's changes.
TEST_F(KavOnPeerBoardTest, CheckArchivesTellsTheUploadsThatAreDamagedOrLeadOutOfTheirFolder) {
  BadArchives make(board.path("make"));
  const std::string zip = make.zip();
  board.addFile(0, "good.zip", zip, "In order");
  board.addFile(0, "cut.zip", cutInHalf(zip), "Broke off");
  // Area 1's files lie in dloads/misc/, so two steps up reach the board's main directory.
  board.addFile(1, "evil.zip", make.zipNamed({"README.TXT", "../../bbs.exe"}), "Unpacks beside the board");
  const std::string sysopList = board.bytes("data/SYSOP.dir");

  ProgramRun run = kav({"check", "--archives", "--json"});
  EXPECT_EQ(run.status, 1) << run.standardError;
  const nlohmann::json archives = nlohmann::json::parse(run.standardOutput)["archives"];
  // The four are good.zip, cut.zip and foo.zip in area 0 and evil.zip in area 1; the listed .txt
  // files do not count.
  EXPECT_EQ(archives["tested"], 4) << "the unlisted install archives are not tested";
  const nlohmann::json& sysop = archives["areas"][0]["archives"];
  // good.zip is tested but not reported, as nothing is wrong with it. The other two come in list
  // order: cut.zip was added last and stands first.
  ASSERT_EQ(sysop.size(), 2u) << sysop;
  EXPECT_EQ(sysop[0]["diskName"], "cut.zip");
  EXPECT_EQ(sysop[0]["damaged"], true);
  EXPECT_EQ(sysop[1]["diskName"], "foo.zip");
  EXPECT_EQ(sysop[1]["damage"], "it cannot be read as a .ZIP archive");
  const nlohmann::json& other = archives["areas"][1]["archives"];
  ASSERT_EQ(other.size(), 1u) << other;
  EXPECT_EQ(other[0]["fileName"], "EVIL    .ZIP");
  EXPECT_EQ(other[0]["escaping"], nlohmann::json::array({"../../bbs.exe"}));

  ProgramRun text = kav({"check", "--archives"});
  EXPECT_NE(text.standardOutput.find("\n  entry 1 'EVIL    .ZIP': a member leads out of its folder: ../../bbs.exe\n"),
            std::string::npos)
      << text.standardOutput;
  // The copy was taken after the uploads, so a difference here could come from kav's two checks
  // alone.
  EXPECT_EQ(board.bytes("data/SYSOP.dir"), sysopList);
  expectNothingToRepair(board);
}

}  // namespace
}  // namespace kav::testing
