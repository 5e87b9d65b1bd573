// kav's subcommands as real processes on a board as real ones look: exit
// statuses, what goes to standard output and standard error, and the
// board's files read back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/file_system.h"
#include "support/maintenance_board.h"
#include "support/program_run.h"

namespace kav {
namespace {

// Runs kav's subcommands as child processes on the fixture's four-area board and compares exit
// status, the two output streams and the board's files with what is expected. Each test calls
// kav() with a command line, then reads files back through the fixture's helpers or compares
// snapshots taken before and after. The statuses seen here are 0 for done or nothing found, 1 for
// findings or a dry run that would change something, 2 for bad arguments, 10 for no board and 11
// for work refused. Runs within a test share one board, so their order matters: later steps build
// on what earlier ones wrote.
class KavJobsCommandTest : public testing::MaintenanceBoardFixture {
 protected:
  testing::ProgramRun kav(std::vector<std::string> arguments) {
    return testing::runProgram(KAV_PATH, board,
                               {.environment = {{"KAV_DRIVE_C", driveC}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}},
                                .input = "",
                                .arguments = std::move(arguments)});
  }
};

// The fixture's board has two entries without a file in area 0, so check exits with 1. That is a
// finding, not a failure, and the snapshots prove that neither output form writes to the board.
TEST_F(KavJobsCommandTest, CheckReportsWithStatusOneAndChangesNothing) {
  const std::string before = boardSnapshot();
  testing::ProgramRun run = kav({"check"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standardError, "") << "no progress line when standard error is no terminal";
  EXPECT_NE(run.standardOutput.find("Uploads #0 -- C:\\FILES\\UP\\\n  entry 2 'GONE    .ZIP': no file on disk\n"),
            std::string::npos)
      << run.standardOutput;
  // The area's name is stored in CP437, where the u-umlaut is the byte 81h; the UTF-8 locale turns
  // it into C3 BC.
  EXPECT_NE(run.standardOutput.find("Spiele f\xC3\xBCr DOS #1"), std::string::npos) << "UTF-8 on a UTF-8 locale";
  EXPECT_EQ(boardSnapshot(), before);

  testing::ProgramRun json = kav({"check", "--json", "--area", "uploads"});
  EXPECT_EQ(json.status, 1);
  const nlohmann::json report = nlohmann::json::parse(json.standardOutput);
  ASSERT_EQ(report["areas"].size(), 1u);
  EXPECT_EQ(report["areas"][0]["missing"][1]["fileName"], "LOST    .ZIP");
  EXPECT_EQ(report["areas"][0]["strays"][0], "stray.txt");
}

// First lets kav work out the board's kind from its files, then overrides that through KAV_BOARD.
// The automatic runs must come first, since the variable stays set for the runs after it.
TEST_F(KavJobsCommandTest, CheckAndTheListingTellTheDosEraBoardAndTheSysopMayStateIt) {
  const std::string told =
      "Board: WWIV of the DOS era, told by CONFIG.DAT and DATA\\DIRS.DAT.\n"
      "  Lists: 146-byte records, named .DIR; description mark 8000h.\n";
  testing::ProgramRun check = kav({"check"});
  EXPECT_TRUE(check.standardOutput.starts_with(told + "Uploads #0")) << check.standardOutput;

  // The JSON carries the same facts as the text head: 4 is the number of 146-byte lists, one per
  // area, and the mark is a plain number, 8000h being 32768.
  const nlohmann::json board = nlohmann::json::parse(kav({"list", "--json"}).standardOutput)["board"];
  EXPECT_EQ(board["release"], "dos");
  EXPECT_EQ(board["configJson"], nullptr);
  EXPECT_EQ(board["areaListDat"], "DATA\\DIRS.DAT");
  EXPECT_EQ(board["lists146"], 4);
  EXPECT_EQ(board["descriptionFlag"], 0x8000);
  EXPECT_EQ(board["contradictions"], nlohmann::json::array());

  setEnv("KAV_BOARD", "5");
  testing::ProgramRun stated = kav({"check"});
  // A stated board wins over the files, but each sign against it is printed on a line of its own.
  // The lists are still told as 146-byte records with the mark 8000h, so the statement does not
  // change how they are described.
  EXPECT_TRUE(
      stated.standardOutput.starts_with("Board: WWIV 5.x, as KAV_BOARD says.\n"
                                        "  Lists: 146-byte records, named .DIR; description mark 8000h.\n"
                                        "  but the board's files tell WWIV of the DOS era.\n"
                                        "  but 4 lists hold 146-byte records, which WWIV 5.x does not write.\n"
                                        "  but 2 described entries are marked 8000h, as the DOS-era board marks it.\n"
                                        "  but 4 lists are named .DIR, where WWIV 5.x opens .dir.\n"))
      << stated.standardOutput;
}

// The dry run must leave the list byte for byte as it was, or the real purge after it would start
// from a changed board. An area that is refused does not stop the others: UP and GAMES lose their
// missing entries while CDROM and OLD keep theirs, and the whole run still ends with 11.
TEST_F(KavJobsCommandTest, PurgeRunsAreaByAreaAndTellsWhatItRefused) {
  testing::ProgramRun dry = kav({"purge", "--dry-run", "--area", "0"});
  EXPECT_EQ(dry.status, 1) << "a dry run that finds entries to purge";
  EXPECT_EQ(readBytes(listFile("UP")), upListBytes());

  testing::ProgramRun all = kav({"purge"});
  EXPECT_EQ(all.status, 11) << "two areas could not be purged";
  EXPECT_NE(all.standardOutput.find("CD-ROM #2: refused, nothing done -- D:\\GAMES\\ cannot be reached"),
            std::string::npos)
      << all.standardOutput;
  EXPECT_EQ(listNames("UP"), (std::vector<std::string>{"NEW     .ZIP", "OLD     .ZIP"}));
  EXPECT_EQ(listNames("GAMES"), (std::vector<std::string>{"DOOM    .ZIP", "NEW     .ZIP"}));
  EXPECT_EQ(listNames("CDROM"), std::vector<std::string>{"X       .ZIP"});
  EXPECT_EQ(listNames("OLD"), std::vector<std::string>{"Y       .ZIP"});
  // Purge removes entries whose file is gone; a file that has no entry is left on disk.
  EXPECT_TRUE(fileThere("../files/up/stray.txt"));

  EXPECT_EQ(kav({"purge", "--area", "Uploads"}).status, 0) << "nothing missing any more";
}

// The test process itself holds the lock on DATA, so the child meets a lock owned by another
// process. The list must stay unchanged until screens.reset() lets go of it; the same command then
// succeeds, which shows that the lock alone was the obstacle.
TEST_F(KavJobsCommandTest, APurgeWhileAnotherKavRewritesWaitsThenLeavesTheListAndSaysSo) {
  std::unique_ptr<platform::HeldLock> screens;  // the operator's kav, in the middle of a rewrite
  ASSERT_EQ(platform::posixFileSystem().lockDirectory(hostPath("DATA"), screens), dos::ok);
  testing::ProgramRun purge = kav({"purge", "--area", "0"});
  EXPECT_EQ(purge.status, 11);
  EXPECT_NE(purge.standardOutput.find("Uploads #0: not purged -- the list DATA\\UP.DIR stays as it was: "),
            std::string::npos)
      << purge.standardOutput;
  EXPECT_NE(purge.standardOutput.find("another kav is rewriting the board's files; try again"), std::string::npos)
      << purge.standardOutput;
  EXPECT_EQ(readBytes(listFile("UP")), upListBytes());
  screens.reset();
  EXPECT_EQ(kav({"purge", "--area", "0"}).status, 0);
  EXPECT_EQ(listNames("UP"), (std::vector<std::string>{"NEW     .ZIP", "OLD     .ZIP"}));
}

// The steps build on each other: the sizes part finds OLD.ZIP at index 3 only because the sort
// before it put the entries in name order.
TEST_F(KavJobsCommandTest, ListSortAndSizesWorkOnTheAreaNamed) {
  // An explicit --charset beats the UTF-8 locale, so the name comes out with its CP437 byte 81h.
  testing::ProgramRun list = kav({"list", "--area", "GAMES", "--charset", "cp437"});
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.standardOutput.find("\r\nSpiele f\x81r DOS (area 1): 3 files"), std::string::npos);

  testing::ProgramRun csv = kav({"list", "-a", "1", "--format", "CSV"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_TRUE(csv.standardOutput.starts_with("area,areaName,entry,fileName,")) << csv.standardOutput;

  // A dry run exits with 1 while the list is out of order and leaves NEW.ZIP first; after the real
  // sort the same command exits with 0.
  EXPECT_EQ(kav({"sort", "--area", "0", "--dry-run"}).status, 1);
  EXPECT_EQ(listNames("UP")[0], "NEW     .ZIP");
  testing::ProgramRun sort = kav({"sort", "--area", "0"});
  EXPECT_EQ(sort.status, 0) << sort.standardError;
  EXPECT_EQ(sort.standardOutput,
            "Uploads #0: 4 entries, 2 were out of order, sorted\n1 list sorted, 0 already in order.\n");
  EXPECT_EQ(listNames("UP"),
            (std::vector<std::string>{"GONE    .ZIP", "LOST    .ZIP", "NEW     .ZIP", "OLD     .ZIP"}));
  EXPECT_EQ(kav({"sort", "--area", "0", "--dry-run"}).status, 0);

  // The entry says 200 bytes and the file now has 222, so exactly this entry differs. The dry run
  // reports 222 but the list keeps 200 until the real run.
  writeBytes("../files/up/old.zip", std::string(222, 'o'));
  testing::ProgramRun sizes = kav({"sizes", "--area", "Uploads", "--dry-run", "--json"});
  EXPECT_EQ(sizes.status, 1);
  const nlohmann::json report = nlohmann::json::parse(sizes.standardOutput);
  EXPECT_EQ(report["areas"][0]["changed"][0]["name"], "OLD.ZIP");
  EXPECT_EQ(report["areas"][0]["changed"][0]["diskSize"], 222);
  EXPECT_EQ(listEntries("UP")[3].size, 200) << "a dry run writes nothing";
  EXPECT_EQ(kav({"sizes", "--area", "Uploads"}).status, 0);
  EXPECT_EQ(listEntries("UP")[3].size, 222);
}

// First asks for the unreachable area alone, by name and by number, then for all areas. A refusal
// gives 11 even in a dry run, so a script cannot take it for the 1 of a finding.
TEST_F(KavJobsCommandTest, SizesRefusesAnAreaOnADriveWithNoMappingAndCountsItsEntries) {
  const std::string before = boardSnapshot();
  const std::string refusedLine =
      "CD-ROM #2: refused, nothing done -- D:\\GAMES\\ cannot be reached: Drive D: is not mapped: set KAV_DRIVE_D\n";
  testing::ProgramRun one = kav({"sizes", "--area", "CD-ROM"});
  EXPECT_EQ(one.status, 11);
  EXPECT_EQ(one.standardOutput, refusedLine +
                                    "1 entry in 1 area: 0 sizes changed, 0 files not there, 0 not measured, "
                                    "1 area refused (1 entry not looked at).\n");
  testing::ProgramRun dry = kav({"sizes", "--area", "2", "--dry-run", "--json"});
  EXPECT_EQ(dry.status, 11) << "a dry run that could not look is no finding";
  const nlohmann::json report = nlohmann::json::parse(dry.standardOutput);
  EXPECT_EQ(report["allDone"], false);
  EXPECT_EQ(report["areas"][0]["entries"], 1) << "the list's entries, though none was looked at";
  EXPECT_EQ(report["areas"][0]["refused"], "D:\\GAMES\\ cannot be reached: Drive D: is not mapped: set KAV_DRIVE_D");
  EXPECT_EQ(boardSnapshot(), before);

  // Over every area the others are done, and the refused one's entries
  // are in the count.
  writeBytes("../files/up/old.zip", std::string(222, 'o'));
  // The expected list is the original with one field patched, so a change to any other byte fails
  // the test. Record 0 is the header and OLD.ZIP is the third entry of the unsorted list; with
  // 146-byte records its size is at 3 * 146 + 140 = 578.
  std::string upAfter = upListBytes();
  testing::putU32At(upAfter, 3 * testing::kRecord + 140, 222);
  const std::string games = readBytes(listFile("GAMES")), cdrom = readBytes(listFile("CDROM")),
                    old = readBytes(listFile("OLD")), dirs = readBytes("DATA/DIRS.DAT");
  testing::ProgramRun all = kav({"sizes"});
  EXPECT_EQ(all.status, 11);
  EXPECT_NE(all.standardOutput.find(refusedLine), std::string::npos) << all.standardOutput;
  // The 9 entries are 4 in UP, 3 in GAMES and 1 each in CDROM and OLD. CDROM's entry counts in the
  // total though it was not looked at. The files not there are counted, and their entries stay in
  // the lists.
  EXPECT_NE(all.standardOutput.find("\n9 entries in 4 areas: 1 size changed, 4 files not there, 0 not measured, "
                                    "1 area refused (1 entry not looked at).\n"),
            std::string::npos)
      << all.standardOutput;
  EXPECT_EQ(readBytes(listFile("UP")), upAfter);
  EXPECT_EQ(readBytes(listFile("GAMES")), games);
  EXPECT_EQ(readBytes(listFile("CDROM")), cdrom);
  EXPECT_EQ(readBytes(listFile("OLD")), old);
  EXPECT_EQ(readBytes(extFile("UP")), upExtBytes());
  EXPECT_EQ(readBytes("DATA/DIRS.DAT"), dirs);
}

// With the record size in doubt, a write could land at the wrong offsets, so sizes refuses the
// list. The listing only reads, so it still succeeds and gives the reason in place of a size.
TEST_F(KavJobsCommandTest, AListOfUnclearRecordSizeIsRefusedBySizesAndListedWithoutASize) {
  // A count that fits neither record size, no name at either offset, and a
  // length of whole records at neither.
  const std::string unclear = testing::listHeaderBytes(9).substr(0, 144) + std::string(2 * 144 + 1, '#');
  // The file has 144 + 289 = 433 bytes. A count of 9 would need ten records with the header, 1440
  // or 1460 bytes, and 433 is a multiple of neither 144 nor 146. Read as 146-byte records it holds
  // two whole ones, the header and one entry, which is where the "1 entry" below comes from.
  writeBytes(listFile("OLD"), unclear);
  const std::string before = boardSnapshot();
  const std::string why =
      "144 or 146 bytes a record? Neither its count (9), nor its length (433 bytes), nor record 1 tells";
  for (const char* dryRun : {"", "--dry-run"}) {
    std::vector<std::string> arguments = {"sizes", "--area", "Old"};
    // Added only when there is one, since an empty string would reach kav as an argument of its
    // own.
    if (*dryRun) arguments.push_back(dryRun);
    testing::ProgramRun text = kav(arguments);
    EXPECT_EQ(text.status, 11) << dryRun;
    EXPECT_EQ(text.standardOutput, "Old #3: refused, nothing done -- OLD.DIR is read-only: " + why +
                                       ".\n1 entry in 1 area: 0 sizes " + (*dryRun ? "would change" : "changed") +
                                       ", 0 files not there, 0 not measured, 1 area refused (1 entry not looked at).\n")
        << dryRun;
    arguments.push_back("--json");
    const nlohmann::json report = nlohmann::json::parse(kav(arguments).standardOutput);
    EXPECT_EQ(report["areas"][0]["entries"], 1) << "one whole record after the header, read as 146 bytes";
    EXPECT_EQ(report["areas"][0]["refused"], "OLD.DIR is read-only: " + why + ".");
  }

  testing::ProgramRun list = kav({"list", "--json"});
  EXPECT_EQ(list.status, 0);
  const nlohmann::json listing = nlohmann::json::parse(list.standardOutput);
  EXPECT_EQ(listing["areas"][0]["recordSize"], 146);
  EXPECT_TRUE(listing["areas"][0]["recordSizeProblem"].is_null());
  EXPECT_TRUE(listing["areas"][3]["recordSize"].is_null());
  EXPECT_EQ(listing["areas"][3]["recordSizeProblem"], why);
  // The entry's bytes are all '#', 23h. Two of them read as a number give 2323h = 8995, and four
  // read as seconds since 1970 give 589505315, which is 23:28 UTC on 5 September 1988.
  testing::ProgramRun csv = kav({"list", "--area", "Old", "--format", "csv"});
  // No extended description, no record size, no actual date, then the upload day.
  EXPECT_NE(csv.standardOutput.find(",8995,,,,1988-09-05\r\n"), std::string::npos) << csv.standardOutput;
  EXPECT_EQ(boardSnapshot(), before);
}

// Bad arguments must leave standard output empty and the board untouched. The area text with an
// escape character comes back as the visible text \x1B, so it cannot act on the terminal that
// shows the message.
TEST_F(KavJobsCommandTest, BadArgumentsAndAMissingBoardAreToldOnStandardError) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string error;
  } cases[] = {
      {{"check", "--area", "9"}, 2, "kav: no area is numbered or named '9' (the board has 4 areas, numbers 0 to 3).\n"},
      {{"purge", "--bogus"},
       2,
       "kav purge: The following argument was not expected: --bogus (kav purge --help shows the options)\n"},
      {{"sort", "--by", "size"}, 2, ""},  // CLI11 names the allowed orders
      {{"check", "--area", "\x1b[2J"},
       2,
       "kav: no area is numbered or named '\\x1B[2J' (the board has 4 areas, numbers 0 to 3).\n"},
      {{"nosuch"}, 2, "kav: unexpected argument 'nosuch'; usage: kav [--help | --version]\n"},
  };
  const std::string before = boardSnapshot();
  for (const auto& c : cases) {
    testing::ProgramRun run = kav(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments[0];
    EXPECT_EQ(run.standardOutput, "") << c.arguments[0];
    // An empty error in the table means that the wording is the argument parser's own; then it is
    // enough that the message names the option.
    if (!c.error.empty())
      EXPECT_EQ(run.standardError, c.error);
    else
      EXPECT_NE(run.standardError.find("--by"), std::string::npos) << run.standardError;
  }
  EXPECT_EQ(boardSnapshot(), before);

  // Comes last, because the cases and the snapshot above need a board that kav recognises.
  std::filesystem::remove(hostPath("CONFIG.DAT"));
  testing::ProgramRun noBoard = kav({"check"});
  EXPECT_EQ(noBoard.status, 10);
  EXPECT_EQ(noBoard.standardError, "kav: CONFIG.DAT not found: run kav in the board's main directory.\n");
}

// A cron line whose area variable is unset or names two areas must not
// work on the wrong areas: it is refused before anything is read or written.
TEST_F(KavJobsCommandTest, AnAreaTextThatIsEmptyOrNamesTwoAreasIsRefused) {
  // Area 3 is named after area 1's list, area 0 after area 2's number.
  makeAreas({{"2", "UP", "C:\\FILES\\UP\\"},
             {"Spiele f\x81r DOS", "GAMES", "C:\\FILES\\GAMES\\"},
             {"CD-ROM", "CDROM", "D:\\GAMES\\"},
             {"games", "OLD", "C:\\FILES\\OLD\\"}});
  // Taken after makeAreas, which rewrites the area list; an earlier snapshot would differ for that
  // reason alone.
  const std::string before = boardSnapshot();
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } refused[] = {
      {{"purge", "--area", ""},
       "kav purge: --area: an empty area names no area; leave --area out to work on every area"},
      {{"purge", "--area", "  "}, "an empty area names no area"},
      {{"sort", "-a", ""}, "an empty area names no area"},
      {{"import", "--area="}, "kav import: --area"},
      {{"purge", "--area", "GAMES"},
       "kav: 'GAMES' names 2 areas: Spiele f\xC3\xBCr DOS #1 by its list's name GAMES.DIR (--area '#1'), games #3 by "
       "its name (--area '#3'); give the number of the one meant.\n"},
      {{"sizes", "--area", "2"},
       "kav: '2' names 2 areas: 2 #0 by its name (--area '#0'), CD-ROM #2 by its number (--area '#2'); give the number "
       "of the one meant.\n"},
      {{"purge", "--area", "#4"}, "kav: no area is numbered or named '#4'"},
  };
  // The messages are searched for, not compared whole, as some rows give only a part. The index 2
  // % size picks the area text in rows of three arguments and falls back to the subcommand in the
  // import row, which has two.
  for (const auto& c : refused) {
    testing::ProgramRun run = kav(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments[2 % c.arguments.size()];
    EXPECT_NE(run.standardError.find(c.error), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
  }
  EXPECT_EQ(boardSnapshot(), before);

  // Each of them named on its own.
  testing::ProgramRun byNumber = kav({"purge", "--area", "#2"});
  EXPECT_NE(byNumber.standardOutput.find("CD-ROM #2: refused"), std::string::npos) << byNumber.standardOutput;
  testing::ProgramRun byName = kav({"purge", "--area", "#0", "--dry-run"});
  EXPECT_NE(byName.standardOutput.find("2 #0:"), std::string::npos) << byName.standardOutput;
  // The name is given in UTF-8 and stored in CP437, so it must be converted before it can match.
  // Status 1 shows that the area was found and checked; an unknown name would give 2.
  EXPECT_EQ(kav({"check", "--area", "Spiele f\xC3\xBCr DOS"}).status, 1) << "a name that names one area";
}

// Asking for help is a success with its text on standard output, unlike a bad argument, which
// gives 2 and writes to standard error.
TEST_F(KavJobsCommandTest, HelpNamesEverySubcommand) {
  testing::ProgramRun help = kav({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* command : {"kav check", "kav purge", "kav list", "kav sort", "kav sizes"})
    EXPECT_NE(help.standardOutput.find(command), std::string::npos) << command;
  testing::ProgramRun purgeHelp = kav({"purge", "--help"});
  EXPECT_EQ(purgeHelp.status, 0);
  EXPECT_NE(purgeHelp.standardOutput.find("--dry-run"), std::string::npos) << purgeHelp.standardOutput;
}

}  // namespace
}  // namespace kav
