// v and Alt-V, and Alt-C, at the file level end to end: ClamAV through the
// SCAN adapter on the antivirus test file, on clean files and on archives
// unpacked by the real unpackers; the work directory; what the operator is
// told for every outcome.  The spy stands in where a test must see how a
// program was called or make it fail.
#include "external/virus_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "external/archive_board.h"
#include "external/file_level_commands.h"
#include "frame/screen_frame.h"
#include "kit/window.h"

namespace kav::external {
namespace {

namespace fs = std::filesystem;
using testing::ScreenShot;

Text trimmed(const Text& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == Text::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The title and the text of the message window.
struct Message {
  Text title;
  Text text;
  bool operator==(const Message&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Message& m) { return out << m.title << " / " << m.text; }

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  return names;
}

Message messageOn(const ScreenShot& shot) {
  Text frameRow = shot.text(11, 9, 62);
  const auto open = frameRow.find("[ ");
  const auto close = frameRow.rfind(" ]");
  Text title = open == Text::npos || close == Text::npos ? "" : frameRow.substr(open + 2, close - open - 2);
  return {title, trimmed(shot.text(12, 9, 62))};
}

class VirusScanTest : public test::ArchiveBoard {
 protected:
  void SetUp() override {
    ArchiveBoard::SetUp();
    writeBytes("../FILES/EICAR.COM", test::eicar());
    writeBytes("../FILES/CLEAN.TXT", "nothing to see\n");
  }
  // The messages shown from key `from` on, one per key.
  std::vector<Message> messagesFrom(std::size_t from) {
    std::vector<Message> shown;
    for (std::size_t k = from; k < keysTaken(); ++k) shown.push_back(messageOn(beforeKey(k)));
    return shown;
  }
};

TEST_F(VirusScanTest, TheVerdictOfTheRealScanner) {
  makeZip("CLEAN.ZIP");
  makeZip("INFECTED.ZIP", "", {"A.TXT", "EICAR.COM"});
  makeLzh("CLEAN.LZH");
  makeArj("CLEAN.ARJ");
  start();
  struct Case {
    const char* name;
    Message expected;
  };
  const Message safe{"Safe!", "No Virus Found."};
  const Case cases[] = {
      {"EICAR.COM", {"Virus Alert!", "EICAR.COM"}},
      {"CLEAN.TXT", safe},
      {"CLEAN.ZIP", safe},
      {"INFECTED.ZIP", {"Virus Alert!", "INFECTED.ZIP"}},
      {"CLEAN.LZH", safe},
      {"CLEAN.ARJ", safe},
      {"GONE.ZIP", {"Error!", "File not physically present!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t key = keysTaken();
    pressAfterRun(platform::key::esc);
    virusScanFile(bbs(), kUploads, c.name);
    ASSERT_EQ(keysTaken(), key + 1);
    EXPECT_EQ(messageOn(beforeKey(key)), c.expected);
    EXPECT_EQ(kit::topWindow(), &frame::mainWindow());
    EXPECT_FALSE(workDirectoryThere());
  }
  // The scanner wrote its report where kav runs.
  EXPECT_TRUE(fileThere("KAV.LOG"));
}

// An infected archive beside a clean one its name matches as a pattern: the
// scan reaches the infected one, of each type, and alone or tagged.
TEST_F(VirusScanTest, AScanReachesExactlyTheNamedFile) {
  const char* const infected[] = {"DL[1].ZIP", "DL[1].ARJ", "DL[1].LZH", "DL*.ZIP", "DL?.ARJ", "DL[1].COM"};
  for (const char* name : infected) {
    const std::string type = std::string(name).substr(std::strlen(name) - 3);
    const std::string clean = "DL1." + type;
    if (type == "ZIP") {
      makeZip(name, "", {"EICAR.COM"});
      if (!fs::exists(files + "/" + clean)) makeZip(clean);
    } else if (type == "ARJ") {
      makeArj(name, {"EICAR.COM"});
      if (!fs::exists(files + "/" + clean)) makeArj(clean);
    } else if (type == "LZH") {
      makeLzh(name, {{"EICAR.COM", test::eicar()}});
      makeLzh(clean);
    } else {
      writeBytes("../FILES/" + std::string(name), test::eicar());
      writeBytes("../FILES/" + clean, "clean\n");
    }
  }
  start();
  for (const char* name : infected) {
    SCOPED_TRACE(name);
    const std::size_t key = keysTaken();
    pressAfterRun(platform::key::esc);
    virusScanFile(bbs(), kUploads, name);
    EXPECT_EQ(messageOn(beforeKey(key)), (Message{"Virus Alert!", name}));
    EXPECT_FALSE(workDirectoryThere());
  }
  // Tagged: every one is an alert, and no "Safe!" follows.
  const std::size_t key = keysTaken();
  pressAfterRun(platform::key::esc);
  virusScanTagged(bbs(), kUploads, std::vector<Text>(std::begin(infected), std::end(infected)));
  EXPECT_EQ(messagesFrom(key),
            (std::vector<Message>{{"Virus Alert!", "DL[1].ZIP, DL[1].ARJ, DL[1].LZH, DL*.ZIP, DL?.ARJ, DL[1].COM"}}));
}

// A file the scanner cannot look into is never called clean: an encrypted
// archive of a type kav does not unpack is scanned as a file, whole or not.
TEST_F(VirusScanTest, AFileTheScannerCannotLookIntoIsNotCalledSafe) {
  test::makeWithTool(source, "/usr/bin/zip", {"-q", "-P", "secret", files + "/SECRET.DAT", "A.TXT"});
  start();
  pressAfterRun(platform::key::esc);
  virusScanFile(bbs(), kUploads, "SECRET.DAT");
  EXPECT_EQ(messageOn(beforeKey(0)), (Message{"Not Scanned!", "The virus scanner ended with code 2"}));
}

TEST_F(VirusScanTest, AFileOfAnAreaWithoutADirectoryMayBeginWithADash) {
  makeZip("-BAD.ZIP", "", {"EICAR.COM"});
  fs::rename(files + "/-BAD.ZIP", board + "/-BAD.ZIP");
  writeBytes("-BAD.COM", test::eicar());
  useAreaPath("");
  start();
  for (const char* name : {"-BAD.ZIP", "-BAD.COM"}) {
    SCOPED_TRACE(name);
    const std::size_t key = keysTaken();
    pressAfterRun(platform::key::esc);
    virusScanFile(bbs(), kUploads, name);
    EXPECT_EQ(messageOn(beforeKey(key)), (Message{"Virus Alert!", name}));
  }
}

TEST_F(VirusScanTest, TheVerdictIsTheScannersTerminationWord) {
  installSpy("SCAN.EXE");
  start();
  struct Case {
    const char* exit;
    std::uint16_t verdict;
  };
  const Case cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"255", 0x00FF}, {"signal:9", 0x0109}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exit);
    setEnv("KAV_SPY_EXIT", c.exit);
    pressAfterRun(platform::key::esc);  // not taken: a quiet scan asks nothing
    EXPECT_EQ(virusScan(bbs(), kUploads, "CLEAN.TXT", true), c.verdict);
  }
  EXPECT_EQ(virusScan(bbs(), kUploads, "GONE.TXT", true), 0);
}

TEST_F(VirusScanTest, WhatTheOperatorIsToldForEachOutcome) {
  installSpy("SCAN.EXE");
  struct Case {
    const char* scanner;  // nullptr: the default
    const char* exit;
    Message expected;
  };
  const Case cases[] = {
      {nullptr, "0", {"Safe!", "No Virus Found."}},
      {nullptr, "1", {"Virus Alert!", "CLEAN.TXT"}},
      // A scanner that could not do its work has found nothing: no "Safe!".
      {nullptr, "2", {"Not Scanned!", "The virus scanner ended with code 2"}},
      {nullptr, "signal:9", {"Not Scanned!", "The virus scanner was stopped (signal 9)"}},
      {"C:\\UTIL\\NOSCAN.EXE", "0", {"Not Scanned!", "The virus scanner did not start: file not found"}},
      // No scanner at all: the command interpreter is not given the file instead.
      {"", "0", {"Not Scanned!", "The virus scanner did not start: file not found"}},
  };
  fs::copy_file(KAV_PROGRAM_SPY, root + "/SHELL");
  setEnv("COMSPEC", root + "/SHELL");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scanner ? c.scanner : "default") + " " + c.exit);
    settings::Settings settings = settings::defaultSettings();
    if (c.scanner) settings.scannerPath = c.scanner;
    start(settings);
    setEnv("KAV_SPY_EXIT", c.exit);
    pressAfterRun(platform::key::esc);
    virusScanFile(bbs(), kUploads, "CLEAN.TXT");
    ASSERT_EQ(keysTaken(), 1u);
    EXPECT_EQ(messageOn(beforeKey(0)), c.expected);
  }
  EXPECT_EQ(spyCalls().find("SHELL"), std::string::npos) << spyCalls();
}

TEST_F(VirusScanTest, TheScannerIsCalledOnTheFileOrOnTheUnpackedArchiveInTheFrame) {
  installSpy("SCAN.EXE");
  setEnv("KAV_SPY_READ", "1");  // the scan waits for a key, so the frame can be seen
  makeZip("DEMO.ZIP");
  start();
  struct Case {
    const char* name;
    // Time with no key for the unpacker to have its run and the scanner's
    // first line to reach the frame (a loaded machine or a sanitizer build
    // is slow to start a program).
    int idleMs;
    std::string calls;
  };
  const Case cases[] = {
      {"CLEAN.TXT", 500, "SCAN.EXE|" + files + "/CLEAN.TXT|/REPORT|KAV.LOG|/NOPAUSE\n  read[]\n"},
      {"DEMO.ZIP", 1500, "SCAN.EXE|98127391.981|/REPORT|KAV.LOG|/NOPAUSE\n  holds: A.TXT B.TXT\n  read[]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(spyLog);
    const std::size_t key = keysTaken();
    feedIdle(c.idleMs);
    feed(platform::key::enter);  // read by the scanner
    pressAfterRun(platform::key::esc);
    virusScanFile(bbs(), kUploads, c.name);
    EXPECT_EQ(spyCalls(), c.calls);
    const ScreenShot& during = beforeKey(key);
    EXPECT_NE(during.text(3, 1, 80).find("[ V-Scanning C:\\FILES\\" + Text(c.name) + " ]"), Text::npos)
        << during.text(3, 1, 80);
    EXPECT_EQ(during.cell(3, 1), (platform::Cell{0xCD, 0x1F}));
    EXPECT_EQ(during.cell(23, 40), (platform::Cell{0xCD, 0x1F}));  // no "[ Press a key ]" here
    EXPECT_NE(frameOutput(during).find("SPY SCAN.EXE"), Text::npos) << frameOutput(during);
    EXPECT_EQ(messageOn(beforeKey(key + 1)), (Message{"Safe!", "No Virus Found."}));
  }
}

TEST_F(VirusScanTest, AnArchiveThatCouldNotBeUnpackedIsNotCalledClean) {
  makeZip("DEMO.ZIP");
  struct Case {
    const char* unpacker;
    const char* exit;
  };
  const Case cases[] = {{"C:\\UTIL\\NONE.EXE", "0"}, {"C:\\UTIL\\PKUNZIP.EXE", "3"}, {"", "0"}};
  installSpy("PKUNZIP.EXE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unpacker);
    settings::Settings settings = settings::defaultSettings();
    settings.archiveTypes[0].unpackerPath = c.unpacker;
    start(settings);
    setEnv("KAV_SPY_EXIT", c.exit);
    pressAfterRun(platform::key::esc);
    virusScanFile(bbs(), kUploads, "DEMO.ZIP");
    EXPECT_EQ(messageOn(beforeKey(0)), (Message{"Not Scanned!", "DEMO.ZIP could not be unpacked for the scan"}));
    EXPECT_FALSE(workDirectoryThere());
  }
  // Only the unpacker that exists ran, with the archive and the work
  // directory as its tail.
  EXPECT_EQ(spyCalls(), "PKUNZIP.EXE|" + files + "/DEMO.ZIP|98127391.981\n");
}

TEST_F(VirusScanTest, TheWorkDirectoryGoesWithEverythingInItAndNothingOutsideIt) {
  // Outside the work directory: files that must survive.
  makeDirectories("../OUTSIDE");
  writeBytes("../OUTSIDE/KEEP.TXT", "keep\n");
  // An archive with folders, a read-only member and a link out of it.
  fs::create_directories(source + "/DIR/SUB");
  std::ofstream(source + "/DIR/SUB/C.TXT") << "charlie\n";
  fs::permissions(source + "/DIR/SUB/C.TXT", fs::perms::owner_read);
  fs::create_symlink(driveC + "/OUTSIDE", source + "/LINK");
  test::makeWithTool(source, "/usr/bin/zip", {"-q", "-r", "-y", files + "/TREE.ZIP", "A.TXT", "DIR", "LINK"});
  makeZip("CLEAN.ZIP");
  // Left by an earlier scan that was cut short: not this archive's files.
  writeBytes("98127391.981/OLD/EICAR.COM", test::eicar());
  start();

  for (const char* name : {"CLEAN.ZIP", "TREE.ZIP"}) {
    SCOPED_TRACE(name);
    const std::size_t key = keysTaken();
    pressAfterRun(platform::key::esc);
    virusScanFile(bbs(), kUploads, name);
    EXPECT_EQ(messageOn(beforeKey(key)), (Message{"Safe!", "No Virus Found."}));
    EXPECT_FALSE(workDirectoryThere());
    EXPECT_EQ(readBytes("../OUTSIDE/KEEP.TXT"), "keep\n");
  }
  EXPECT_EQ(namesIn(driveC + "/OUTSIDE"), std::vector<std::string>{"KEEP.TXT"});
}

TEST_F(VirusScanTest, AWorkDirectoryNameThatIsNoDirectoryOfItsOwnIsLeftAlone) {
  makeDirectories("../OUTSIDE");
  writeBytes("../OUTSIDE/KEEP.TXT", "keep\n");
  makeZip("CLEAN.ZIP");
  makeZip("INFECTED.ZIP", "", {"A.TXT", "EICAR.COM"});
  start();
  struct Case {
    const char* what;
    std::function<void()> place;
  };
  const Case cases[] = {
      {"a link to another directory",
       [&] { fs::create_directory_symlink(driveC + "/OUTSIDE", board + "/98127391.981"); }},
      {"a file", [&] { writeBytes("98127391.981", "a file\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.place();
    // Nothing is unpacked into it or deleted from it; the archive is
    // scanned as it is.
    for (const Message& expected : {Message{"Safe!", "No Virus Found."}, Message{"Virus Alert!", "INFECTED.ZIP"}}) {
      const std::size_t key = keysTaken();
      pressAfterRun(platform::key::esc);
      virusScanFile(bbs(), kUploads, expected.title == "Safe!" ? "CLEAN.ZIP" : "INFECTED.ZIP");
      EXPECT_EQ(messageOn(beforeKey(key)), expected);
    }
    EXPECT_TRUE(fs::exists(fs::symlink_status(board + "/98127391.981")));
    EXPECT_EQ(readBytes("../OUTSIDE/KEEP.TXT"), "keep\n");
    EXPECT_EQ(namesIn(driveC + "/OUTSIDE"), std::vector<std::string>{"KEEP.TXT"});
    fs::remove(board + "/98127391.981");
  }
}

TEST_F(VirusScanTest, BatchScanSumsUpAtTheEnd) {
  makeZip("CLEAN.ZIP");
  makeZip("INFECTED.ZIP", "", {"A.TXT", "EICAR.COM"});
  for (int i = 1; i <= 6; ++i) writeBytes("../FILES/VIRUS" + std::to_string(i) + ".COM", test::eicar());
  start();
  struct Case {
    const char* what;
    std::vector<Text> tagged;
    std::vector<Message> told;
  };
  const Case cases[] = {
      {"alerts and missing files",
       {"EICAR.COM", "CLEAN.TXT", "GONE.ZIP", "INFECTED.ZIP", "CLEAN.ZIP", "NONE.TXT"},
       {{"Virus Alert!", "EICAR.COM, INFECTED.ZIP"}, {"Not Physically Present!", "GONE.ZIP, NONE.TXT"}}},
      {"all clean", {"CLEAN.TXT", "CLEAN.ZIP"}, {{"Safe!", "No Virus Found."}}},
      {"clean and missing",
       {"CLEAN.TXT", "GONE.ZIP"},
       {{"Not Physically Present!", "GONE.ZIP"}, {"Safe!", "No Virus Found."}}},
      {"only missing", {"GONE.ZIP"}, {{"Not Physically Present!", "GONE.ZIP"}}},
      {"more names than a line holds",
       {"VIRUS1.COM", "VIRUS2.COM", "VIRUS3.COM", "VIRUS4.COM", "VIRUS5.COM", "VIRUS6.COM"},
       {{"Virus Alert!", "VIRUS1.COM, VIRUS2.COM, VIRUS3.COM, VIRUS4.COM, VIRUS5.COM"},
        {"Virus Alert!", "VIRUS6.COM"}}},
      {"nothing tagged", {}, {{"Error!", "No files tagged!"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t key = keysTaken();
    pressAfterRun(platform::key::esc);
    for (std::size_t more = 1; more < c.told.size(); ++more) feed(platform::key::esc);
    virusScanTagged(bbs(), kUploads, c.tagged);
    EXPECT_EQ(messagesFrom(key), c.told);
    EXPECT_EQ(kit::topWindow(), &frame::mainWindow());
    EXPECT_FALSE(workDirectoryThere());
  }
}

TEST_F(VirusScanTest, BatchUncommentShowsOneFramePerArchive) {
  makeZip("ONE.ZIP", "first");
  makeZip("TWO.ZIP", "second");
  start();
  pressAfterRun(platform::key::enter);  // ONE.ZIP's frame
  feed(platform::key::esc);             // GONE.ZIP's error
  pressAfterRun(platform::key::enter);  // TWO.ZIP's frame
  uncommentTagged(bbs(), kUploads, {"ONE.ZIP", "CLEAN.TXT", "GONE.ZIP", "TWO.ZIP"});
  ASSERT_EQ(keysTaken(), 3u);
  EXPECT_NE(beforeKey(0).text(3, 1, 80).find("[ Contents of C:\\FILES\\ONE.ZIP ]"), Text::npos);
  EXPECT_EQ(messageOn(beforeKey(1)), (Message{"Error!", "GONE.ZIP not physically present!"}));
  EXPECT_NE(beforeKey(2).text(3, 1, 80).find("[ Contents of C:\\FILES\\TWO.ZIP ]"), Text::npos);
  EXPECT_EQ(test::zipComment(archiveBytes("ONE.ZIP")), "");
  EXPECT_EQ(test::zipComment(archiveBytes("TWO.ZIP")), "");

  feed(platform::key::esc);
  uncommentTagged(bbs(), kUploads, {});
  EXPECT_EQ(messageOn(beforeKey(3)), (Message{"Error!", "No files tagged!"}));
}

}  // namespace
}  // namespace kav::external
