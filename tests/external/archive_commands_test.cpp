// p and c at the file level, end to end: the real archivers through their
// adapters list and uncomment real ZIP, LZH and ARJ archives in the output
// frame; missing files, unknown types, programs that cannot start and
// hostile file names.
#include "external/archive_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "external/archive_board.h"
#include "external/virus_scan.h"
#include "frame/screen_frame.h"
#include "kit/screen.h"
#include "kit/window.h"

namespace kav::external {
namespace {

namespace fs = std::filesystem;
using testing::ScreenShot;

// The trimmed text of a screen row between two columns.
Text trimmed(const ScreenShot& shot, int row, int from = 1, int to = 80) {
  // Both columns count: 1 to 80 reads 80 cells, 9 to 70 reads 62.
  Text text = shot.text(row, from, to - from + 1);
  const auto first = text.find_first_not_of(' ');
  // A blank row has no first character to cut from, so it gives an empty text; callers compare
  // with "" to check that a row is empty.
  if (first == Text::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A row of the frame: the double line in 1Fh with `label` centred on it in 70h.
void expectFrameLine(const ScreenShot& shot, int row, const Text& label) {
  // The division rounds down, so an odd rest goes to the right: "[ Press a key ]" has 15
  // characters, starts in column 1 + 65 / 2 = 33 and ends in 47, with 32 cells of line before it
  // and 33 after.
  const int from = 1 + (80 - static_cast<int>(label.size())) / 2;
  EXPECT_EQ(shot.text(row, from, static_cast<int>(label.size())), label) << "row " << row;
  for (int col = 1; col <= 80; ++col) {
    const bool inLabel = col >= from && col < from + static_cast<int>(label.size());
    const platform::Cell cell = shot.cell(row, col);
    if (inLabel) {
      // Only the colour is checked here, as the label's characters were compared as a whole above.
      EXPECT_EQ(cell.attr, 0x70) << "row " << row << " col " << col;
    } else {
      EXPECT_EQ(cell, (platform::Cell{0xCD, 0x1F})) << "row " << row << " col " << col;
    }
  }
}

// Rows 3 and 23 enclose rows 4 to 22, the ones frameOutput() reads.
void expectFrame(const ScreenShot& shot, const Text& title) {
  expectFrameLine(shot, 3, title);
  expectFrameLine(shot, 23, "[ Press a key ]");
}

// The message window's title row and its text.
void expectMessage(const ScreenShot& shot, const Text& title, const Text& text) {
  // The title may stand anywhere in columns 9 to 70, but the text below it must match exactly once
  // its blanks are trimmed.
  EXPECT_NE(shot.text(11, 9, 62).find("[ " + title + " ]"), Text::npos) << shot.text(11, 9, 62);
  EXPECT_EQ(trimmed(shot, 12, 9, 70), text);
}

class ArchiveCommandsTest : public test::ArchiveBoard {};

TEST_F(ArchiveCommandsTest, PeekListsEachArchiveTypeInTheFrame) {
  makeZip("DEMO.ZIP");
  makeLzh("DEMO.LZH");
  makeArj("DEMO.ARJ");
  start();
  // Taken before any command runs, so that each case can show that its frame put back every cell
  // it covered.
  const kit::ScreenImage before = kit::saveScreen();
  struct Case {
    const char* name;
    std::vector<const char*> shows;
  };
  const Case cases[] = {
      {"DEMO.ZIP", {"A.TXT", "B.TXT", "2 files"}},
      {"DEMO.LZH", {"a.txt", "b.txt", "2 files"}},
      {"DEMO.ARJ", {"A.TXT", "B.TXT", "2 files"}},
  };
  // Counts on over all cases: beforeKey() numbers the keys from the start of the test, and each
  // peek takes one.
  std::size_t key = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The key is queued first because the command returns only after the frame has closed. What
    // the frame showed is then read from the shot kept for that key.
    pressAfterRun(platform::key::enter);
    peekIntoArchive(bbs(), kUploads, c.name);
    const ScreenShot& shot = beforeKey(key++);
    // The area's directory upper-cased, the name as passed.
    expectFrame(shot, "[ Contents of C:\\FILES\\" + Text(c.name) + " ]");
    const Text output = frameOutput(shot);
    for (const char* text : c.shows) EXPECT_NE(output.find(text), Text::npos) << text << "\n" << output;
    EXPECT_EQ(shot.cell(10, 40).attr, 0x0F);
    // The frame is gone again, and so is its content.
    EXPECT_EQ(kit::saveScreen().cells, before.cells);
    EXPECT_FALSE(frame::outputWindow().isShown());
  }
}

TEST_F(ArchiveCommandsTest, ALongListingScrollsBetweenTheLines) {
  std::vector<std::string> members;
  // Thirty members need more than the 19 rows of the frame, so the listing has to scroll.
  for (int i = 1; i <= 30; ++i) {
    members.push_back("FILE" + std::to_string(i) + ".TXT");
    std::ofstream(source + "/" + members.back()) << i;
  }
  makeZip("MANY.ZIP", "", members);
  start();
  pressAfterRun(platform::key::enter);
  peekIntoArchive(bbs(), kUploads, "MANY.ZIP");
  const ScreenShot& shot = beforeKey(0);
  expectFrame(shot, "[ Contents of C:\\FILES\\MANY.ZIP ]");
  // The listing's end is on the last rows (its final line break leaves the
  // last one empty); its start has scrolled away.
  EXPECT_NE(trimmed(shot, 21).find("30 files"), Text::npos) << frameOutput(shot);
  // The dot makes this search exact: FILE10.TXT to FILE19.TXT do not contain "FILE1.TXT".
  EXPECT_EQ(frameOutput(shot).find("FILE1.TXT"), Text::npos) << frameOutput(shot);
}

TEST_F(ArchiveCommandsTest, UncommentRemovesARealZipComment) {
  makeZip("DEMO.ZIP", "old comment");
  const std::size_t size = archiveBytes("DEMO.ZIP").size();
  ASSERT_EQ(test::zipComment(archiveBytes("DEMO.ZIP")), "old comment");
  start();
  pressAfterRun(platform::keyFor('x'));
  uncommentArchive(bbs(), kUploads, "DEMO.ZIP");
  EXPECT_EQ(test::zipComment(archiveBytes("DEMO.ZIP")), "");
  // "old comment" has 11 characters, so the archive loses exactly these bytes and nothing else.
  EXPECT_EQ(archiveBytes("DEMO.ZIP").size(), size - 11);
  const ScreenShot& shot = beforeKey(0);
  expectFrame(shot, "[ Contents of C:\\FILES\\DEMO.ZIP ]");
  EXPECT_NE(frameOutput(shot).find("Comment removed."), Text::npos) << frameOutput(shot);
  // The one key is the 'x' that closes the frame. The carriage return that answers the archiver's
  // question is not taken from the operator's keys.
  EXPECT_EQ(keysTaken(), 1u);
}

TEST_F(ArchiveCommandsTest, AnEmptyCommentTemplateStartsTheInterpreterInTheFrame) {
  makeLzh("DEMO.LZH");
  const std::string lzh = archiveBytes("DEMO.LZH");
  // Must be set before the command runs, as the interpreter is started from there.
  setEnv("COMSPEC", "/bin/sh");
  start();
  // The typed line shows $((6*7)) as it stands; SHELL-42 can appear only if a shell worked it out.
  feedText("echo SHELL-$((6*7))");
  feed(platform::key::enter);
  feedText("exit");
  feed(platform::key::enter);
  pressAfterRun(platform::key::esc);
  uncommentArchive(bbs(), kUploads, "DEMO.LZH");
  // The shell's input takes keys too, so the shot wanted is the one before the last key, the Esc
  // that closes the frame.
  const ScreenShot& shot = beforeKey(keysTaken() - 1);
  expectFrame(shot, "[ Contents of C:\\FILES\\DEMO.LZH ]");
  EXPECT_NE(frameOutput(shot).find("SHELL-42"), Text::npos) << frameOutput(shot);
  EXPECT_EQ(archiveBytes("DEMO.LZH"), lzh);
}

TEST_F(ArchiveCommandsTest, AMissingFileIsToldAndAFileOfNoArchiveTypeGetsNothing) {
  // The spy writes down its calls, so the empty log at the end shows that neither command started
  // the ZIP archiver. A log that was never made also reads as empty.
  installSpy("PKZIP.EXE");
  writeBytes("../FILES/README.TXT", "text\n");
  start();
  for (auto command : {peekIntoArchive, uncommentArchive}) {
    // Read before the key is fed, as this number is the index of the shot in which the message
    // waits for it.
    const std::size_t key = keysTaken();
    feed(platform::key::esc);
    command(bbs(), kUploads, "GONE.ZIP");
    expectMessage(beforeKey(key), "Error!", "GONE.ZIP not physically present!");
    EXPECT_EQ(kit::topWindow(), &frame::mainWindow());

    const kit::ScreenImage before = kit::saveScreen();
    // No key is fed for this call: the unchanged count below shows that it did not wait for one.
    command(bbs(), kUploads, "README.TXT");
    EXPECT_EQ(kit::saveScreen().cells, before.cells);
    EXPECT_EQ(keysTaken(), key + 1);  // no key was asked for
  }
  EXPECT_EQ(spyCalls(), "");
}

TEST_F(ArchiveCommandsTest, AProgramThatCannotStartIsToldInTheFrame) {
  makeZip("DEMO.ZIP", "old comment");
  const std::string zip = archiveBytes("DEMO.ZIP");
  const struct {
    const char* packer;
    const char* told;
  } cases[] = {
      {"", "Cannot start a program: the command names none."},
      {"C:\\UTIL\\NOPE.EXE", "Cannot start C:\\UTIL\\NOPE.EXE: file not found."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.packer);
    settings::Settings settings = settings::defaultSettings();
    // Entry 0 is the one used for DEMO.ZIP. Each case starts from new defaults, so nothing of the
    // case before is left in it.
    settings.archiveTypes[0].packerPath = c.packer;
    start(settings);
    for (auto command : {peekIntoArchive, uncommentArchive}) {
      const std::size_t key = keysTaken();
      // Fed without the idle time of pressAfterRun(), as there is no program whose end it would
      // have to wait for.
      feed(platform::keyFor('x'));
      EXPECT_FALSE(command(bbs(), kUploads, "DEMO.ZIP"));
      // The frame waits for the operator's key: the carriage return queued
      // for the archiver does not answer it.
      EXPECT_EQ(keysTaken(), key + 1);
      const ScreenShot& shot = beforeKey(key);
      expectFrame(shot, "[ Contents of C:\\FILES\\DEMO.ZIP ]");
      EXPECT_EQ(trimmed(shot, 4), c.told);
      EXPECT_EQ(shot.cell(4, 1).attr, 0x0F);
      // The message takes the first row only, so the other 18 must be empty; leftovers of an
      // earlier frame would show here.
      for (int row = 5; row <= 22; ++row) EXPECT_EQ(trimmed(shot, row), "") << "row " << row;
    }
  }
  EXPECT_EQ(archiveBytes("DEMO.ZIP"), zip);
}

TEST_F(ArchiveCommandsTest, HostileNamesReachNoFileAndStartNothing) {
  for (const char* program : {"PKZIP.EXE", "PKUNZIP.EXE", "SCAN.EXE"}) installSpy(program);
  // A copy of the spy as the interpreter: a name that got a shell started would leave a line in
  // the same log as the archivers.
  fs::copy_file(KAV_PROGRAM_SPY, root + "/SHELL");
  setEnv("COMSPEC", root + "/SHELL");
  // Files where the names would lead if they were followed.
  writeBytes("../../X.ZIP", "outside");
  writeBytes("../X.ZIP", "on the drive's root");
  writeBytes("../FILES/A/B.ZIP", "below");
  // Exists so that "LEGAL.ZIP;ID" would reach a real file if the name were cut at the semicolon.
  makeZip("LEGAL.ZIP");
  start();
  const char* const names[] = {
      "..\\..\\X.ZIP", "..\\X.ZIP", "A/B.ZIP",      "A\\B.ZIP", "C:X.ZIP",   "C:\\X.ZIP", "..",           ".",
      "X;TOUCH.ZIP",   "A|B.ZIP",   "$(TOUCH).ZIP", "`ID`.ZIP", "\"Q\".ZIP", "A B.ZIP",   "LEGAL.ZIP;ID",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    for (auto command : {peekIntoArchive, uncommentArchive}) {
      const std::size_t key = keysTaken();
      feed(platform::key::esc);
      command(bbs(), kUploads, name);
      expectMessage(beforeKey(key), "Error!", Text(name) + " not physically present!");
    }
    // No key is fed for the scan, unlike the two commands above, and it must give 0 without
    // starting the scanner spy.
    EXPECT_EQ(virusScan(bbs(), kUploads, name, true), 0);
  }
  EXPECT_EQ(spyCalls(), "");
}

TEST_F(ArchiveCommandsTest, ShellCharactersInARealFileNameAreOnlyCharacters) {
  const std::string name = "$(TOUCH${IFS}PWNED);`TOUCH${IFS}PWNED2`|X.ZIP";
  // The archive has to exist under this very name: a missing one gets the error message, and there
  // would be no listing to read.
  makeZip(name);
  start();
  pressAfterRun(platform::key::enter);
  peekIntoArchive(bbs(), kUploads, name);
  EXPECT_NE(frameOutput(beforeKey(0)).find("2 files"), Text::npos) << frameOutput(beforeKey(0));
  for (const char* pwned : {"PWNED", "PWNED2"}) {
    EXPECT_FALSE(fileThere(pwned));
    EXPECT_FALSE(fs::exists(files + "/" + pwned));
    EXPECT_FALSE(fs::exists(source + "/" + pwned));
  }
}

// Names the host's archivers read as patterns: each command reaches exactly
// the named archive, never a look-alike beside it.
TEST_F(ArchiveCommandsTest, PeekAndUncommentReachExactlyTheNamedArchive) {
  std::ofstream(source + "/ONLY.TXT") << "the named one\n";
  struct Case {
    std::string name;
    std::string lookAlike;  // what the name matches as a pattern
    bool zip;
  };
  // As patterns, [B] matches the one letter B, * any run of characters and ? any single one, so
  // A[B].ZIP leads to AB.ZIP and W?.ZIP to WW.ZIP.
  const Case cases[] = {
      {"A[B].ZIP", "AB.ZIP", true},  {"Q*.ZIP", "QQ.ZIP", true},  {"W?.ZIP", "WW.ZIP", true},
      {"A[B].ARJ", "AB.ARJ", false}, {"Q*.ARJ", "QQ.ARJ", false}, {"W?.ARJ", "WW.ARJ", false},
      {"A[B].LZH", "AB.LZH", false}, {"Q*.LZH", "QQ.LZH", false},
  };
  for (const Case& c : cases) {
    const std::string type = c.name.substr(c.name.size() - 3);
    if (type == "ZIP") {
      // The named archive holds ONLY.TXT and its look-alike A.TXT and B.TXT, so the listing tells
      // which of the two was opened. The ZIP pair also differs in its comments.
      makeZip(c.name, "named comment", {"ONLY.TXT"});
      makeZip(c.lookAlike, "other comment");
    } else if (type == "ARJ") {
      makeArj(c.name, {"ONLY.TXT"});
      makeArj(c.lookAlike);
    } else {
      makeLzh(c.name, {{"ONLY.TXT", "the named one\n"}});
      makeLzh(c.lookAlike);
    }
  }
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Kept before the commands run, to compare byte by byte afterwards: an uncomment that reached
    // the wrong archive would change it.
    const std::string lookAlike = archiveBytes(c.lookAlike);
    const std::size_t key = keysTaken();
    pressAfterRun(platform::key::enter);
    peekIntoArchive(bbs(), kUploads, c.name);
    const Text output = frameOutput(beforeKey(key));
    expectFrame(beforeKey(key), "[ Contents of C:\\FILES\\" + c.name + " ]");
    // Upper-cased because the LZH listing shows its names in lower case.
    EXPECT_NE(platform::upCase(output).find("ONLY.TXT"), Text::npos) << output;
    EXPECT_EQ(platform::upCase(output).find("A.TXT"), Text::npos) << output;
    // Only the ZIP archives were made with a comment. An empty comment template, as for LZH, would
    // start the interpreter instead.
    if (c.zip) {
      pressAfterRun(platform::key::enter);
      uncommentArchive(bbs(), kUploads, c.name);
      EXPECT_EQ(test::zipComment(archiveBytes(c.name)), "");
    }
    EXPECT_EQ(archiveBytes(c.lookAlike), lookAlike);
  }
}

TEST_F(ArchiveCommandsTest, AFileOfAnAreaWithoutADirectoryMayBeginWithADash) {
  makeZip("-DEMO.ZIP", "old comment");
  // Made in the area's directory and then moved, because an area without a path has its files in
  // the board's main directory. There the name stands alone, with no folder before the dash.
  fs::rename(files + "/-DEMO.ZIP", board + "/-DEMO.ZIP");
  useAreaPath("");
  start();
  pressAfterRun(platform::key::enter);
  peekIntoArchive(bbs(), kUploads, "-DEMO.ZIP");
  expectFrame(beforeKey(0), "[ Contents of -DEMO.ZIP ]");
  EXPECT_NE(frameOutput(beforeKey(0)).find("2 files"), Text::npos) << frameOutput(beforeKey(0));
  pressAfterRun(platform::key::enter);
  uncommentArchive(bbs(), kUploads, "-DEMO.ZIP");
  // Read with readBytes(), relative to the board, as archiveBytes() would look in FILES, where the
  // archive no longer is.
  EXPECT_EQ(test::zipComment(readBytes("-DEMO.ZIP")), "");
}

TEST_F(ArchiveCommandsTest, ANameTheCommandLineCannotCarryIsRefused) {
  for (const char* program : {"PKZIP.EXE", "PKUNZIP.EXE", "SCAN.EXE"}) installSpy(program);
  // A quote would be taken out of the argument (naming another file), a
  // placeholder replaced by a program path.
  const char* const names[] = {"A\"B.ZIP", "\"B.ZIP", "X%1.ZIP", "X%2.ZIP", "X%3.ZIP"};
  start();
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // The file must be there, or the answer would be "not physically present!" as for the quoted
    // name in the test of hostile names. Its content does not matter, as no program gets to read
    // it.
    writeBytes("../FILES/" + std::string(name), "PK");
    for (auto command : {peekIntoArchive, uncommentArchive}) {
      const std::size_t key = keysTaken();
      feed(platform::key::esc);
      command(bbs(), kUploads, name);
      expectMessage(beforeKey(key), "Error!", Text(name) + " can't be passed to an outside program!");
    }
  }
  EXPECT_EQ(spyCalls(), "");
}

}  // namespace
}  // namespace kav::external
