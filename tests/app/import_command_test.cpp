// kav import as a real process on a board in a temporary directory: its
// output, its exit status, and the list read back.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "data/bbs_config.h"
#include "platform/file_system.h"
#include "support/bad_archives.h"
#include "support/board_lists.h"
#include "support/board_writer.h"
#include "support/program_run.h"
#include "tools/zip_writer.h"

namespace kav::app {

using namespace testing;  // the board's bytes

namespace {

class ImportCommandTest : public testing::BoardListsFixture {
 protected:
  void SetUp() override {
    BoardListsFixture::SetUp();
    std::string config(data::kConfigRecordSize, '\0');
    // Five characters replace five zero bytes, so the record keeps its size; another count would
    // shift what follows the directory name.
    config.replace(data::kConfigDataDirOffset, 5, "DATA\\");
    writeBytes(data::kConfigFileName, config);
    makeAreas({{"Uploads", "UP", "C:\\FILES\\UP\\"}, {"Cdrom", "CD", "D:\\"}});
    writeList("UP", {entry("OLD.ZIP", "old")});
    makeDirectories("../FILES/UP");
  }

  testing::ProgramRun kav(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "import");
    return testing::runProgram(KAV_PATH, board,
                               {.environment = {{"KAV_DRIVE_C", driveC}}, .input = {}, .arguments = arguments});
  }
};

TEST_F(ImportCommandTest, ImportsTheNewFilesAndReportsInJson) {
  // Three files, three outcomes: new.zip can be imported, a-long-name.zip has 11 characters before
  // the dot where a DOS name holds 8, and old.zip is already listed as OLD.ZIP, so it counts as
  // neither imported nor skipped.
  writeBytes("../FILES/UP/new.zip", tools::makeZip({{"FILE_ID.DIZ", "New program\r\nsecond line"}}));
  writeBytes("../FILES/UP/a-long-name.zip", "x");
  writeBytes("../FILES/UP/old.zip", "x");

  const testing::ProgramRun run = kav({"--area", "uploads", "--json", "--uploader", "Sysop #1"});
  EXPECT_EQ(run.status, 1) << run.standardError;  // a file was skipped
  const nlohmann::json report = nlohmann::json::parse(run.standardOutput);
  EXPECT_EQ(report["status"], "done");
  ASSERT_EQ(report["imported"].size(), 1u);
  // The report gives just the first line of the description; the extended entry checked at the end
  // holds both lines.
  EXPECT_EQ(report["imported"][0]["description"], "New program");
  EXPECT_EQ(report["imported"][0]["uploader"], "Sysop #1");
  ASSERT_EQ(report["skipped"].size(), 1u);
  EXPECT_EQ(report["skipped"][0]["reason"], "noShortName");
  EXPECT_EQ(listNames("UP"), (std::vector<std::string>{"OLD     .ZIP", "NEW     .ZIP"}));
  EXPECT_EQ(readBytes(extFile("UP")), extEntryBytes("NEW     .ZIP", "New program\r\nsecond line"));
}

// An area without a list, on a board whose lists hold 144-byte records,
// gets its first list in that size; an uploader too long for the field is
// cut to leave room for its NUL, and the file's actual date is its upload
// date (never left empty for the board's repair to fill).
TEST_F(ImportCommandTest, TheFirstListOnABoardOfShortListsGetsCleanShortRecords) {
  constexpr std::size_t kShort = 144;
  std::filesystem::remove(hostPath(listFile("UP")));
  writeBytes(listFile("CD"),
             headerBytes(1).substr(0, kShort) + entryBytes({.name = "CD      .ZIP"}, "disc").substr(0, kShort));
  writeBytes("../FILES/UP/new.zip", tools::makeZip({{"NEW.EXE", "x"}}));
  const std::string fortyFive = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs";

  const testing::ProgramRun run = kav({"--area", "uploads", "--uploader", fortyFive});
  EXPECT_EQ(run.status, 0) << run.standardError;
  const std::string list = readBytes(listFile("UP"));
  ASSERT_EQ(list.size(), 2 * kShort);
  EXPECT_EQ(u32At(list, 140), 1u);
  EXPECT_EQ(list.substr(kShort, 13), std::string("NEW     .ZIP\0", 13));
  EXPECT_EQ(list.substr(kShort + 81, 46), fortyFive.substr(0, 36) + '\0' + list.substr(kShort + 72, 9));
  EXPECT_EQ(list.substr(kShort + 72, 9).find('\0'), 8u) << "a date, mm/dd/yy";
}

// Each archive taken is tested: a bad one is imported and told, or left
// out with --refuse-bad-archives.
TEST_F(ImportCommandTest, BadArchivesAreToldAndRefusedOnRequest) {
  testing::BadArchives make(root + "/make");
  const std::string zip = make.zip();
  writeBytes("../FILES/UP/cut.zip", testing::cutInHalf(zip));
  writeBytes("../FILES/UP/evil.zip", make.zipNamed({"FILE_ID.DIZ", "../../AUTOEXEC.BAT"}));
  writeBytes("../FILES/UP/good.zip", zip);

  testing::ProgramRun run = kav({"--area", "0", "--dry-run", "--refuse-bad-archives"});
  EXPECT_EQ(run.status, 1) << run.standardError;
  EXPECT_NE(run.standardOutput.find("Skipped cut.zip: a bad archive: damaged: "), std::string::npos)
      << run.standardOutput;
  EXPECT_NE(run.standardOutput.find("Skipped evil.zip: a bad archive: a member leads out of its folder: "
                                    "../../AUTOEXEC.BAT.\n"),
            std::string::npos)
      << run.standardOutput;
  EXPECT_NE(run.standardOutput.find("Uploads #0: 1 file would be imported, 2 skipped.\n"), std::string::npos);

  run = kav({"--area", "0", "--json"});
  EXPECT_EQ(run.status, 1) << run.standardError;
  const nlohmann::json report = nlohmann::json::parse(run.standardOutput);
  ASSERT_EQ(report["imported"].size(), 3u);
  EXPECT_EQ(report["imported"][1]["file"], "evil.zip");
  EXPECT_EQ(report["imported"][1]["archiveProblems"],
            nlohmann::json::array({"a member leads out of its folder: ../../AUTOEXEC.BAT"}));
  EXPECT_EQ(report["imported"][2]["archiveProblems"], nlohmann::json::array());
  ASSERT_EQ(report["warnings"].size(), 2u);
  EXPECT_EQ(report["warnings"][1],
            "evil.zip: a member leads out of its folder: ../../AUTOEXEC.BAT; imported all the same.");
  EXPECT_EQ(listNames("UP"),
            (std::vector<std::string>{"OLD     .ZIP", "CUT     .ZIP", "EVIL    .ZIP", "GOOD    .ZIP"}));
}

TEST_F(ImportCommandTest, DryRunNamedFilesAndRefusals) {
  writeBytes("../FILES/UP/a.zip", "aaa");
  writeBytes("../FILES/UP/b.zip", "b");
  const std::string before = readBytes(listFile("UP"));

  testing::ProgramRun run = kav({"--area", "0", "--dry-run", "a.zip"});
  EXPECT_EQ(run.status, 1) << run.standardError;  // the archive is told as damaged
  EXPECT_EQ(run.standardOutput,
            "Would import a.zip as A       .ZIP, 3 bytes; no description: it is not an archive that can be "
            "read\nWarning: a.zip: damaged: it cannot be read as a .ZIP archive; would be imported all the "
            "same.\nUploads #0: 1 file would be imported.\n");
  EXPECT_EQ(readBytes(listFile("UP")), before);

  run = kav({});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.standardError.find("--area"), std::string::npos) << run.standardError;

  run = kav({"--area", "Cdrom"});
  EXPECT_EQ(run.status, 11);
  EXPECT_NE(run.standardError.find("KAV_DRIVE_D"), std::string::npos) << run.standardError;
}

TEST_F(ImportCommandTest, AnImportWhileAnotherKavRewritesWaitsThenChangesNothingAndSaysSo) {
  writeBytes("../FILES/UP/new.zip", tools::makeZip({{"FILE_ID.DIZ", "New program\r\nsecond line"}}));
  const std::string before = readBytes(listFile("UP"));
  std::unique_ptr<platform::HeldLock> screens;  // the operator's kav, in the middle of a rewrite
  // The test process itself holds the lock on the data directory, so the child finds it taken for
  // as long as `screens` lives.
  ASSERT_EQ(platform::posixFileSystem().lockDirectory(hostPath("DATA"), screens), dos::ok);
  testing::ProgramRun run = kav({"--area", "0"});
  EXPECT_EQ(run.status, 11);
  EXPECT_NE(run.standardError.find("another kav is rewriting the board's files; try again"), std::string::npos)
      << run.standardError;
  EXPECT_EQ(readBytes(listFile("UP")), before);
  EXPECT_FALSE(fileThere(extFile("UP")));

  // Releasing the lock is the only change before the second run, so its success shows that the
  // lock alone stood in the way.
  screens.reset();
  run = kav({"--area", "0"});
  EXPECT_EQ(run.status, 0) << run.standardError;
  EXPECT_EQ(listNames("UP"), (std::vector<std::string>{"OLD     .ZIP", "NEW     .ZIP"}));
}

// The board's software writing the list all the while a real kav import
// runs, in each of its ways in turn.  What is always true, however the
// race goes: the import ends done or refused, never with a runtime error;
// done, its descriptions are in the .EXT file once, after the old ones,
// and none of its names is listed twice; refused, the .EXT file is as it
// was and none of its names is listed.
TEST_F(ImportCommandTest, AnImportRacingTheBoardIsWholeOrNotAtAll) {
  const std::vector<BoardChange> changes = {BoardChange::raiseDownloads, BoardChange::append, BoardChange::insertAtTop,
                                            BoardChange::pack, BoardChange::replaceByRename};
  const std::string ext = extEntryBytes("OLD     .ZIP", "Old\r\nlines");
  int done = 0;
  for (int race = 0; race < 12; ++race) {
    SCOPED_TRACE("race " + std::to_string(race));
    std::vector<data::FileRecord> old;
    for (int i = 1; i <= 12; ++i) old.push_back(entry("FILE" + std::to_string(i) + ".ZIP", "Entry"));
    writeList("UP", old);
    writeBytes(extFile("UP"), ext);
    for (const char* name : {"new1.zip", "new2.zip"})
      writeBytes(std::string("../FILES/UP/") + name,
                 tools::makeZip({{"FILE_ID.DIZ", std::string(name) + "\r\ntwo lines"}}));
    const std::string listHost = std::filesystem::canonical(hostPath(listFile("UP"))).string();

    std::atomic<bool> stop = false;
    std::thread board([&] {
      for (std::size_t i = race; !stop; ++i) {
        boardWrites(listHost, changes[i % changes.size()], "FILE5   .ZIP");
        std::this_thread::sleep_for(std::chrono::milliseconds(2 + race % 4));
      }
    });
    const testing::ProgramRun run = kav({"--area", "0", "--json"});
    stop = true;
    board.join();

    ASSERT_TRUE(run.status == 0 || run.status == 11) << run.standardOutput << run.standardError;
    const nlohmann::json report = nlohmann::json::parse(run.standardOutput);
    const std::vector<std::string> names = listNames("UP");
    auto listed = [&](const std::string& name) { return std::count(names.begin(), names.end(), name); };
    if (run.status == 0) {
      ++done;
      std::string ours;
      for (const auto& f : report["imported"]) {
        EXPECT_LE(listed(f["name"]), 1) << f["name"];
        ours += extEntryBytes(f["name"].get<std::string>(), f["extended"].get<std::string>());
      }
      EXPECT_EQ(report["imported"].size(), 2u);
      EXPECT_EQ(readBytes(extFile("UP")), ext + ours);
    } else {
      EXPECT_EQ(report["status"], "listNotWritten") << report["failure"];
      EXPECT_FALSE(report["descriptionsLeft"]);
      EXPECT_EQ(readBytes(extFile("UP")), ext);
      EXPECT_EQ(listed("NEW1    .ZIP") + listed("NEW2    .ZIP"), 0);
    }
  }
  std::cout << "[ race ] " << done << " of 12 imports done while the board wrote the list\n";
}

// The one-line description of record `n` of a list (0: the header).
std::string descriptionAt(const std::string& list, std::size_t n) {
  const std::string field = list.substr(n * 146 + 13, 59);
  return field.substr(0, field.find('\0'));
}

// The area's own FILES.BBS (in the letter case of its directory) describes
// the new files, in PCBoard's dialect told from its lines: continuation
// lines and their '|' become the long description, CP437 letters stay as
// they are, a file with a FILE_ID.DIZ keeps its DIZ's unless the list is
// preferred, a line for a file not there is told by the dry run, and the
// list is no file to import itself.
TEST_F(ImportCommandTest, TheAreasOwnFilesBbsDescribesTheNewFiles) {
  writeBytes("../FILES/UP/files.bbs",
             "========== Games ==========\r\n"
             "DOOM.ZIP      2345678  12-10-93  The shareware episode\r\n"
             "                                 | Knee-deep in the dead\r\n"
             "GAME.ZIP         1234  01/02/95  Gr\x94\xE1"
             "e Spiele f\x81r M\x84nner\r\n"
             "GONE.ZIP          999  01-02-95  Not in the directory\r\n");
  writeBytes("../FILES/UP/doom.zip", tools::makeZip({{"DOOM.WAD", "x"}}));
  writeBytes("../FILES/UP/game.zip", tools::makeZip({{"FILE_ID.DIZ", "Game from its DIZ"}}));

  testing::ProgramRun run = kav({"--area", "0", "--dry-run"});
  EXPECT_EQ(run.status, 0) << run.standardError;
  EXPECT_NE(run.standardOutput.find("Descriptions from files.bbs, read as pcboard (told from its lines).\n"
                                    "Not used: files.bbs describes GONE.ZIP, which is not imported.\n"),
            std::string::npos)
      << run.standardOutput;
  EXPECT_NE(run.standardOutput.find("Uploads #0: 2 files would be imported.\n"), std::string::npos);

  for (const char* prefer : {"diz", "list"}) {
    SCOPED_TRACE(prefer);
    writeList("UP", {entry("OLD.ZIP", "old")});
    std::filesystem::remove(hostPath(extFile("UP")));
    run = kav({"--area", "0", "--json", "--prefer", prefer});
    EXPECT_EQ(run.status, 0) << run.standardError;
    const nlohmann::json report = nlohmann::json::parse(run.standardOutput);
    EXPECT_EQ(report["descriptionList"],
              nlohmann::json::parse(
                  R"({"file": "files.bbs", "dialect": "pcboard", "guessed": true, "notOffered": ["GONE.ZIP"]})"));
    ASSERT_EQ(report["imported"].size(), 2u);
    EXPECT_EQ(report["imported"][0]["source"], "files.bbs");
    const bool list = std::string(prefer) == "list";
    EXPECT_EQ(report["imported"][1]["source"], list ? "files.bbs" : "FILE_ID.DIZ");

    EXPECT_EQ(listNames("UP"), (std::vector<std::string>{"OLD     .ZIP", "DOOM    .ZIP", "GAME    .ZIP"}));
    const std::string bytes = readBytes(listFile("UP"));
    EXPECT_EQ(descriptionAt(bytes, 2), "The shareware episode");
    EXPECT_EQ(u16At(bytes, 2 * 146 + 134) & 0x8000, 0x8000) << "described";
    EXPECT_EQ(descriptionAt(bytes, 3), list ? "Gr\x94\xE1"
                                              "e Spiele f\x81r M\x84nner"
                                            : "Game from its DIZ");
    EXPECT_EQ(readBytes(extFile("UP")),
              extEntryBytes("DOOM    .ZIP", "The shareware episode\r\nKnee-deep in the dead"));
  }
}

// A list given names its dialect or is told; a 4DOS DESCRIPT.ION with a
// quoted long name (a file kav cannot list) and lower-case names; a list
// that cannot be read is refused before anything is done.
TEST_F(ImportCommandTest, AGivenListInTheDialectAskedFor) {
  writeBytes("../descript.ion", "new.zip A new program\r\n\"A long name.zip\" Long\r\n");
  writeBytes("../FILES/UP/new.zip", "x");
  writeBytes("../FILES/UP/A long name.zip", "x");
  const std::string given = hostPath("../descript.ion");
  for (const char* format : {"", "descript.ion", "quickbbs"}) {
    SCOPED_TRACE(format);
    std::vector<std::string> arguments{"--area", "0", "--dry-run", "--json", "--descriptions", given};
    if (*format) arguments.insert(arguments.end(), {"--format", format});
    const testing::ProgramRun run = kav(arguments);
    EXPECT_EQ(run.status, 1) << run.standardError;  // the long name is skipped
    const nlohmann::json report = nlohmann::json::parse(run.standardOutput);
    EXPECT_EQ(report["descriptionList"]["dialect"], *format ? format : "descript.ion");
    EXPECT_EQ(report["descriptionList"]["guessed"], !*format);
    EXPECT_EQ(report["descriptionList"]["notOffered"], nlohmann::json::array({"A long name.zip"}));
    ASSERT_EQ(report["imported"].size(), 1u);
    EXPECT_EQ(report["imported"][0]["description"], "A new program");
  }

  const testing::ProgramRun run = kav({"--area", "0", "--descriptions", root + "/no-such.bbs"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.standardError.find("the description list " + root + "/no-such.bbs cannot be read"), std::string::npos)
      << run.standardError;
  EXPECT_EQ(listNames("UP"), std::vector<std::string>{"OLD     .ZIP"});
}

}  // namespace
}  // namespace kav::app
