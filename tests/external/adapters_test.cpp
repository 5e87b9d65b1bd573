// The archiver and scanner adapters at C:\UTIL, run by the windowed launcher
// with the command lines of kav's default templates, on real archives made
// here with Debian's tools (lhasa cannot make archives: the LZH archive is
// written by hand, with stored members).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "external/archive_files.h"
#include "external/fake_launch_console.h"
#include "external/launcher.h"
#include "platform/process.h"
#include "support/board_fixture.h"

namespace kav::external {
namespace {

namespace fs = std::filesystem;
using launch::LaunchResult;
using test::eicar;
using test::FakeLaunchConsole;
using test::lzhArchive;
using test::zipComment;

// Columns 1 to 80 and rows 4 to 22 in attribute 0x0F. launch() puts the cursor on the first cell
// of this rectangle and shown() reads the same rows, so the three must be changed together.
constexpr LaunchWindow kFrame{1, 4, 80, 22, 0x0F};
// A key word as the BIOS gives it: scan code 1Ch in the high byte, carriage return 0Dh in the low
// one.
constexpr std::uint16_t kEnter = 0x1C0D;

class AdapterTest : public testing::BoardFixture {
 protected:
  void SetUp() override {
    // The base goes first: driveC and root come from it, and the folders made below are built on
    // them.
    BoardFixture::SetUp();
    fs::create_directories(driveC + "/UTIL");
    // copy_file without options throws when the target exists, so this relies on each test
    // starting with an empty C:\UTIL.
    for (const auto& adapter : fs::directory_iterator(KAV_ADAPTER_DIR))
      fs::copy_file(adapter.path(), driveC + "/UTIL/" + adapter.path().filename().string());
    fs::create_directories(driveC + "/FILES");
    // What goes into the archives.
    source = root + "/src";
    fs::create_directories(source);
    std::ofstream(source + "/A.TXT") << "alpha\n";
    std::ofstream(source + "/B.TXT") << "bravo\n";
    // ClamAV gets a signature database of the test's own.
    std::string database = root + "/test.ndb";
    std::ofstream(database) << test::eicarSignatureDatabase();
    setEnv("KAV_SCAN_DATABASE", database);
  }

  // The assertions in makeWithTool leave only that function: when a tool fails, the test is marked
  // as failed but goes on with its next line.
  void make(const std::string& folder, const std::string& tool, std::vector<std::string> arguments,
            const std::string& input = {}) {
    test::makeWithTool(folder, tool, std::move(arguments), input);
  }

  // Takes two runs of zip: the first packs the members, the second (-z) reads the comment from its
  // standard input, here the file root/comment. An empty `comment` still makes the second run,
  // with an empty file.
  void makeZip(const std::string& comment) {
    make(source, "/usr/bin/zip", {"-q", driveC + "/FILES/DEMO.ZIP", "A.TXT", "B.TXT"});
    std::ofstream(root + "/comment") << comment;
    make(source, "/usr/bin/zip", {"-q", "-z", driveC + "/FILES/DEMO.ZIP"}, root + "/comment");
  }

  // Launches a command as kav's templates give it: the program is the text
  // up to the first blank, the tail what follows.
  LaunchResult launch(const Text& command) {
    screen = FakeLaunchConsole(80, 25);
    screen.setCursor(1, 4);
    // The screen gets a copy, so `keys` keeps its content and is queued again at the next launch
    // unless the test sets it anew.
    screen.keys = keys;
    auto blank = command.find(' ');
    if (blank == Text::npos) return runSwappedInWindow(screen, false, command, "", kFrame);
    // The blank stays with the program: for "C:\UTIL\ARJ.EXE L" it is at index 15, so the program
    // is the first 16 characters and the tail is "L".
    return runSwappedInWindow(screen, false, command.substr(0, blank + 1), command.substr(blank + 1), kFrame);
  }

  // Joins the rows with line breaks, so a text that wraps from one row to the next is not found by
  // a search. launch() starts with a new screen, so this is the output of the last launch alone.
  std::string shown() {
    std::string text;
    for (int row = 4; row <= 22; ++row) text += screen.text(row) + "\n";
    return text;
  }

  std::string source;
  std::deque<std::uint16_t> keys;
  FakeLaunchConsole screen;
};

struct ListCase {
  const char* command;
  std::vector<std::string> shows;
};

TEST_F(AdapterTest, ListAndTestEveryArchiveType) {
  makeZip("old comment");
  writeBytes("../FILES/DEMO.LZH", lzhArchive({{"A.TXT", "alpha\n"}, {"B.TXT", "bravo\n"}}));
  make(source, "/usr/bin/arj", {"a", driveC + "/FILES/DEMO.ARJ", "A.TXT", "B.TXT"});

  // The LZH members are stored as A.TXT and B.TXT, but the listing is expected to show them in
  // lower case; the searches are case-sensitive.
  const ListCase cases[] = {
      {"C:\\UTIL\\PKZIP.EXE -Ve C:\\FILES\\DEMO.ZIP", {"A.TXT", "B.TXT", "2 files"}},
      {"C:\\UTIL\\PKZIP.EXE -V C:\\FILES\\DEMO.ZIP", {"A.TXT", "B.TXT"}},
      {"C:\\UTIL\\PKZIP.EXE -T C:\\FILES\\DEMO.ZIP", {"testing: A.TXT", "No errors detected"}},
      {"C:\\UTIL\\LHA.EXE L C:\\FILES\\DEMO.LZH", {"a.txt", "b.txt", "2 files"}},
      {"C:\\UTIL\\LHA.EXE T C:\\FILES\\DEMO.LZH", {"a.txt", "Tested"}},
      {"C:\\UTIL\\ARJ.EXE L C:\\FILES\\DEMO.ARJ", {"A.TXT", "B.TXT", "2 files"}},
      {"C:\\UTIL\\ARJ.EXE T C:\\FILES\\DEMO.ARJ", {"Testing A.TXT", "OK"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    LaunchResult result = launch(c.command);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.exitCode, 0);
    for (const auto& text : c.shows) EXPECT_NE(shown().find(text), std::string::npos) << text << "\n" << shown();
  }
}

TEST_F(AdapterTest, ADamagedArchiveFailsItsTest) {
  // Starts with the signature of a ZIP member and goes on with plain text, so a look at the first
  // four bytes is not enough to find the damage.
  writeBytes("../FILES/BAD.ZIP", "PK\x03\x04 this is no archive");
  writeBytes("../FILES/BAD.ARJ", "no archive either");
  for (const char* command : {"C:\\UTIL\\PKZIP.EXE -T C:\\FILES\\BAD.ZIP", "C:\\UTIL\\ARJ.EXE T C:\\FILES\\BAD.ARJ"}) {
    SCOPED_TRACE(command);
    LaunchResult result = launch(command);
    EXPECT_EQ(result.status, 0);
    // Only the low byte counts: an exit code of 0100h would fail here, though it is not zero. The
    // status above stays 0 because the program itself did start.
    EXPECT_NE(result.exitCode & 0xFF, 0);
  }
}

TEST_F(AdapterTest, CommentRemovalTakesTheQueuedCarriageReturnAsAnEmptyComment) {
  makeZip("old comment");
  // Without this check the empty comment below would prove nothing, as an archive that never had a
  // comment gives the same result.
  ASSERT_EQ(zipComment(readBytes("../FILES/DEMO.ZIP")), "old comment");
  keys = {kEnter};
  LaunchResult result = launch("C:\\UTIL\\PKZIP.EXE -Z C:\\FILES\\DEMO.ZIP");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(zipComment(readBytes("../FILES/DEMO.ZIP")), "");
  EXPECT_NE(shown().find("Comment removed."), std::string::npos) << shown();

  // The low bytes 6Eh, 65h and 77h are the letters n, e and w; the carriage return ends the line.
  keys = {0x316E, 0x1265, 0x1177, kEnter};  // "new" typed in the frame
  launch("C:\\UTIL\\PKZIP.EXE -Z C:\\FILES\\DEMO.ZIP");
  EXPECT_EQ(zipComment(readBytes("../FILES/DEMO.ZIP")), "new");
  EXPECT_NE(shown().find("Comment replaced."), std::string::npos) << shown();
}

TEST_F(AdapterTest, UnpackIntoTheScanWorkDirectory) {
  makeZip("");
  writeBytes("../FILES/DEMO.LZH", lzhArchive({{"A.TXT", "alpha\n"}, {"B.TXT", "bravo\n"}}));
  make(source, "/usr/bin/arj", {"a", driveC + "/FILES/DEMO.ARJ", "A.TXT", "B.TXT"});
  struct Case {
    const char* command;
    const char* firstFile;
  };
  const Case cases[] = {
      {"C:\\UTIL\\PKUNZIP.EXE C:\\FILES\\DEMO.ZIP 98127391.981", "98127391.981/A.TXT"},
      {"C:\\UTIL\\LHA.EXE C:\\FILES\\DEMO.LZH 98127391.981", "98127391.981/a.txt"},
      {"C:\\UTIL\\ARJ.EXE C:\\FILES\\DEMO.ARJ 98127391.981", "98127391.981/A.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // The ZIP and ARJ cases both expect A.TXT, so a file left by the case before could pass for
    // this one's result.
    fs::remove_all(board + "/98127391.981");
    LaunchResult result = launch(c.command);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.exitCode, 0) << shown();
    EXPECT_EQ(readBytes(c.firstFile), "alpha\n");
    // A second unpack into the same folder replaces without asking.
    EXPECT_EQ(launch(c.command).exitCode, 0) << shown();
  }
}

TEST_F(AdapterTest, ScanVerdicts) {
  writeBytes("../FILES/EICAR.COM", eicar());
  writeBytes("../FILES/CLEAN.TXT", "nothing to see\n");
  // Lies one folder down, so the scan of 98127391.981 finds it only by going into subfolders.
  writeBytes("98127391.981/SUB/HIDDEN.COM", eicar());
  struct Case {
    const char* command;
    std::uint16_t verdict;
  };
  // The verdict is the exit code: 0 for nothing found, 1 for a find, 2 when there was nothing it
  // could scan, be it a missing file or no name at all.
  const Case cases[] = {
      {"C:\\UTIL\\SCAN.EXE C:\\FILES\\EICAR.COM /REPORT KAV.LOG /NOPAUSE", 1},
      {"C:\\UTIL\\SCAN.EXE C:\\FILES\\CLEAN.TXT /REPORT KAV.LOG /NOPAUSE", 0},
      {"C:\\UTIL\\SCAN.EXE 98127391.981 /REPORT KAV.LOG /NOPAUSE", 1},  // folders are scanned whole
      {"C:\\UTIL\\SCAN.EXE C:\\FILES\\NONE.COM /REPORT KAV.LOG /NOPAUSE", 2},
      {"C:\\UTIL\\SCAN.EXE /REPORT KAV.LOG /NOPAUSE", 2},  // nothing to scan
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    LaunchResult result = launch(c.command);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.exitCode, c.verdict) << shown();
    if (c.verdict == 1) {
      EXPECT_NE(readBytes("KAV.LOG").find("Kav.Test.Eicar"), std::string::npos);
    }
  }
}

TEST_F(AdapterTest, ScanReportIsWrittenAfreshEachTime) {
  writeBytes("../FILES/CLEAN.TXT", "nothing to see\n");
  for (int run = 0; run < 2; ++run) launch("C:\\UTIL\\SCAN.EXE C:\\FILES\\CLEAN.TXT /REPORT KAV.LOG /NOPAUSE");
  std::string report = readBytes("KAV.LOG");
  EXPECT_NE(report.find("SCAN SUMMARY"), std::string::npos);
  // The first and the last place are the same only if the text is there once. Two missing texts
  // would be equal too, which the line above rules out.
  EXPECT_EQ(report.find("SCAN SUMMARY"), report.rfind("SCAN SUMMARY"));
}

TEST_F(AdapterTest, AVirusInsideAnArchiveIsFoundAfterUnpacking) {
  std::ofstream(source + "/EICAR.COM") << eicar();
  make(source, "/usr/bin/zip", {"-q", driveC + "/FILES/INFECTED.ZIP", "A.TXT", "EICAR.COM"});
  // Must come before the scan, which gets the folder and not the archive; the test file is two
  // members deep in neither, just beside A.TXT.
  EXPECT_EQ(launch("C:\\UTIL\\PKUNZIP.EXE C:\\FILES\\INFECTED.ZIP 98127391.981").exitCode, 0);
  EXPECT_EQ(launch("C:\\UTIL\\SCAN.EXE 98127391.981 /REPORT KAV.LOG /NOPAUSE").exitCode, 1) << shown();
}

TEST_F(AdapterTest, AWrongCommandLineIsToldAndFails) {
  // DEMO.ZIP is not made in this test. What tells a wrong command line from a missing archive is
  // the usage text, which is checked along with exit code 2.
  const char* const commands[] = {
      "C:\\UTIL\\PKZIP.EXE -Q C:\\FILES\\DEMO.ZIP",
      "C:\\UTIL\\PKZIP.EXE C:\\FILES\\DEMO.ZIP",
      "C:\\UTIL\\PKUNZIP.EXE -d C:\\FILES\\DEMO.ZIP",
      "C:\\UTIL\\LHA.EXE",
      "C:\\UTIL\\ARJ.EXE L",
      "C:\\UTIL\\SCAN.EXE C:\\FILES\\X /REPORT",
  };
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    LaunchResult result = launch(command);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(shown().find("usage:"), std::string::npos) << shown();
  }
}

TEST_F(AdapterTest, ArchiveNamesWithShellMetacharactersAreOnlyNames) {
  // ${IFS} keeps blanks out of the name, so that the whole of it stays one argument in the tail
  // that launch() cuts off.
  std::string name = "$(touch${IFS}PWNED);`touch${IFS}PWNED2`|x.zip";
  make(source, "/usr/bin/zip", {"-q", driveC + "/FILES/" + name, "A.TXT"});
  LaunchResult result = launch("C:\\UTIL\\PKZIP.EXE -Ve C:\\FILES\\" + name);
  EXPECT_EQ(result.exitCode, 0) << shown();
  EXPECT_NE(shown().find("A.TXT"), std::string::npos) << shown();
  EXPECT_EQ(launch("C:\\UTIL\\PKUNZIP.EXE C:\\FILES\\" + name + " 98127391.981").exitCode, 0) << shown();
  // fileThere looks in the board's directory; the last check looks in `source`, where zip ran to
  // make the archive.
  EXPECT_FALSE(fileThere("PWNED"));
  EXPECT_FALSE(fileThere("PWNED2"));
  EXPECT_FALSE(fs::exists(source + "/PWNED"));
}

}  // namespace
}  // namespace kav::external
