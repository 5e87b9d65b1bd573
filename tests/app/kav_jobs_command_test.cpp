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

class KavJobsCommandTest : public testing::MaintenanceBoardFixture {
 protected:
  testing::ProgramRun kav(std::vector<std::string> arguments) {
    return testing::runProgram(KAV_PATH, board,
                               {.environment = {{"KAV_DRIVE_C", driveC}, {"LANG", "C.UTF-8"}, {"LC_ALL", ""}},
                                .input = "",
                                .arguments = std::move(arguments)});
  }
};

TEST_F(KavJobsCommandTest, CheckReportsWithStatusOneAndChangesNothing) {
  const std::string before = boardSnapshot();
  testing::ProgramRun run = kav({"check"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standardError, "") << "no progress line when standard error is no terminal";
  EXPECT_NE(run.standardOutput.find("Uploads #0 -- C:\\FILES\\UP\\\n  entry 2 'GONE    .ZIP': no file on disk\n"),
            std::string::npos)
      << run.standardOutput;
  EXPECT_NE(run.standardOutput.find("Spiele f\xC3\xBCr DOS #1"), std::string::npos) << "UTF-8 on a UTF-8 locale";
  EXPECT_EQ(boardSnapshot(), before);

  testing::ProgramRun json = kav({"check", "--json", "--area", "uploads"});
  EXPECT_EQ(json.status, 1);
  const nlohmann::json report = nlohmann::json::parse(json.standardOutput);
  ASSERT_EQ(report["areas"].size(), 1u);
  EXPECT_EQ(report["areas"][0]["missing"][1]["fileName"], "LOST    .ZIP");
  EXPECT_EQ(report["areas"][0]["strays"][0], "stray.txt");
}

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
  EXPECT_TRUE(fileThere("../files/up/stray.txt"));

  EXPECT_EQ(kav({"purge", "--area", "Uploads"}).status, 0) << "nothing missing any more";
}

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

TEST_F(KavJobsCommandTest, ListSortAndSizesWorkOnTheAreaNamed) {
  testing::ProgramRun list = kav({"list", "--area", "GAMES", "--charset", "cp437"});
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.standardOutput.find("\r\nSpiele f\x81r DOS (area 1): 3 files"), std::string::npos);

  testing::ProgramRun csv = kav({"list", "-a", "1", "--format", "CSV"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_TRUE(csv.standardOutput.starts_with("area,areaName,entry,fileName,")) << csv.standardOutput;

  EXPECT_EQ(kav({"sort", "--area", "0", "--dry-run"}).status, 1);
  EXPECT_EQ(listNames("UP")[0], "NEW     .ZIP");
  testing::ProgramRun sort = kav({"sort", "--area", "0"});
  EXPECT_EQ(sort.status, 0) << sort.standardError;
  EXPECT_EQ(sort.standardOutput, "Uploads #0: 4 entries, 2 were out of order, sorted\n1 list sorted, 0 already in order.\n");
  EXPECT_EQ(listNames("UP"), (std::vector<std::string>{"GONE    .ZIP", "LOST    .ZIP", "NEW     .ZIP", "OLD     .ZIP"}));
  EXPECT_EQ(kav({"sort", "--area", "0", "--dry-run"}).status, 0);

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

TEST_F(KavJobsCommandTest, BadArgumentsAndAMissingBoardAreToldOnStandardError) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string error;
  } cases[] = {
      {{"check", "--area", "9"}, 2, "kav: no area is numbered or named '9' (the board has 4 areas, numbers 0 to 3).\n"},
      {{"purge", "--bogus"}, 2,
       "kav purge: The following argument was not expected: --bogus (kav purge --help shows the options)\n"},
      {{"sort", "--by", "size"}, 2, ""},  // CLI11 names the allowed orders
      {{"check", "--area", "\x1b[2J"}, 2, "kav: no area is numbered or named '?[2J' (the board has 4 areas, numbers 0 to 3).\n"},
      {{"nosuch"}, 2, "kav: unexpected argument 'nosuch'; usage: kav [--help | --version]\n"},
  };
  const std::string before = boardSnapshot();
  for (const auto& c : cases) {
    testing::ProgramRun run = kav(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments[0];
    EXPECT_EQ(run.standardOutput, "") << c.arguments[0];
    if (!c.error.empty()) EXPECT_EQ(run.standardError, c.error);
    else EXPECT_NE(run.standardError.find("--by"), std::string::npos) << run.standardError;
  }
  EXPECT_EQ(boardSnapshot(), before);

  std::filesystem::remove(hostPath("CONFIG.DAT"));
  testing::ProgramRun noBoard = kav({"check"});
  EXPECT_EQ(noBoard.status, 10);
  EXPECT_EQ(noBoard.standardError, "kav: CONFIG.DAT not found: run kav in the board's main directory.\n");
}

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
