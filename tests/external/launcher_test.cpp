// Launching outside programs, with real processes: the launch probe (at
// C:\UTIL\PROBE.EXE on the test board) and /bin/sh.
#include "external/launcher.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>

#include "external/fake_launch_console.h"
#include "external/probe_program.h"
#include "launch/child_run.h"
#include "platform/io_errors.h"
#include "support/board_fixture.h"

namespace kav::external {
namespace {

namespace fs = std::filesystem;
using launch::LaunchResult;
using launch::runDirect;
using test::FakeLaunchConsole;

const Text kProbe = test::kProbeProgram;
// The frame of an archive listing on a 25-row screen.
constexpr LaunchWindow kFrame{1, 4, 80, 22, 0x0F};

// Gives each test its own board with the probe installed and an 80 by 25 fake console. The tests
// read results from three places: the returned status and exit code, the files the child leaves on
// drive C or the board, and what the fake console recorded.
class LauncherTest : public testing::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    test::installProbe(driveC);
    // Seen by the launcher as C:\UTIL\README.TXT, a file that exists but cannot be executed, for
    // the case that expects status 5.
    writeBytes("../UTIL/README.TXT", "not a program");
  }
  void TearDown() override {
    // With WNOHANG, waitpid gives -1 only when the process has no children at all. A child still
    // running would give 0 and an ended but unreaped one its process id, so either fails the test.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child was left unreaped";
    BoardFixture::TearDown();
  }

  // The window's rows 4 to 22, blanks at the right cut off, one per line.
  static std::string frameText(FakeLaunchConsole& screen) {
    std::string text;
    for (int row = 4; row <= 22; ++row) {
      std::string line = screen.text(row);
      // Cells nobody wrote read as '.', so those go first and the written blanks before them
      // second. On a row with nothing but dots the search gives npos, and npos + 1 is 0, which
      // empties the line. A final '.' printed by a program is cut as well, so expected texts
      // should not end a row with one.
      line.erase(line.find_last_not_of('.') + 1);
      line.erase(line.find_last_not_of(' ') + 1);
      text += line + "\n";
    }
    // Empty rows below the last text are dropped, but empty rows above or between stay as bare
    // newlines. Expected strings therefore carry no newline at the end.
    text.erase(text.find_last_not_of('\n') + 1);
    return text;
  }

  FakeLaunchConsole screen{80, 25};
};

// The low byte of exitCode is the return code or the signal number, the high byte is 0 for a
// normal end and 1 for a signal: signal 15 gives 0x010F.
struct EndCase {
  const char* tail;
  std::uint16_t exitCode;
};

TEST_F(LauncherTest, ExitCodeHoldsReturnCodeAndTerminationType) {
  const EndCase cases[] = {
      {"exit 0", 0x0000}, {"exit 3", 0x0003}, {"exit 255", 0x00FF}, {"signal 15", 0x010F}, {"signal 9", 0x0109},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    LaunchResult plain = runSwapped(screen, false, kProbe, c.tail);
    // Status only tells whether the program started, so it stays 0 even for a child ended by a
    // signal.
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.exitCode, c.exitCode);
    LaunchResult windowed = runSwappedInWindow(screen, false, kProbe, c.tail, kFrame);
    EXPECT_EQ(windowed.status, 0);
    EXPECT_EQ(windowed.exitCode, c.exitCode);
  }
}

TEST_F(LauncherTest, AProgramThatCannotStartGivesTheDosErrorAndRunsNothing) {
  struct Case {
    const char* programPath;
    std::uint16_t status;
  };
  const Case cases[] = {
      {"C:\\UTIL\\NOPE.EXE", 2},    // no such file
      {" ", 2},                     // a template that began with a blank
      {"C:\\UTIL\\README.TXT", 5},  // not executable
      {"C:\\UTIL", 5},              // a directory
      {"Q:\\PROBE.EXE", 3},         // drive Q is not mapped
      // Board text never becomes a command: this is one (missing) file name.
      {"C:\\UTIL\\PROBE.EXE;touch PWNED", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.programPath);
    // If the probe did run, this tail would make it create C:\RAN, whose absence is checked after
    // the loop.
    LaunchResult plain = runSwapped(screen, false, c.programPath, "to C:\\RAN args x");
    EXPECT_EQ(plain.status, c.status);
    EXPECT_EQ(plain.exitCode, 0);
    LaunchResult windowed = runSwappedInWindow(screen, false, c.programPath, "to C:\\RAN args x", kFrame);
    EXPECT_EQ(windowed.status, c.status);
    EXPECT_EQ(windowed.exitCode, 0);
  }
  EXPECT_FALSE(fs::exists(driveC + "/RAN"));
  EXPECT_TRUE(fs::is_empty(board)) << "something else ran";
  EXPECT_EQ(screen.cellsWritten, 0);
}

TEST_F(LauncherTest, ShellMetacharactersInTheTailAreOnlyArguments) {
  // The output file goes to the root of drive C, not to the board, so the board must still be
  // empty afterwards. The tail is split at blanks only, which is why "$(touch" and "PWNED2)"
  // arrive as two arguments.
  Text tail = "to C:\\OUT.TXT args ;touch PWNED1 $(touch PWNED2) `touch PWNED3` |touch PWNED4 &&touch PWNED5 >PWNED6";
  EXPECT_EQ(runSwapped(screen, false, kProbe, tail).status, 0);
  EXPECT_EQ(readBytes("../OUT.TXT"),
            "[;touch]\n[PWNED1]\n[$(touch]\n[PWNED2)]\n[`touch]\n[PWNED3`]\n[|touch]\n[PWNED4]\n[&&touch]\n"
            "[PWNED5]\n[>PWNED6]\n");
  EXPECT_TRUE(fs::is_empty(board)) << "something else ran";
}

TEST_F(LauncherTest, AChildWritingShellMetacharactersOnlyShowsThem) {
  LaunchResult result =
      runSwappedInWindow(screen, false, kProbe, "print \"$(touch PWNED); rm -rf . `touch X` | sh\"", kFrame);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(frameText(screen), "$(touch PWNED); rm -rf . `touch X` | sh");
  EXPECT_TRUE(fs::is_empty(board)) << "something else ran";
}

TEST_F(LauncherTest, ProgramPathIsCutAt63AndTheTailAt126) {
  // A program whose DOS path is exactly 63 characters long.
  std::string folder(63 - std::string("C:\\\\PROBE.EXE").size(), 'D');
  fs::create_directories(driveC + "/" + folder);
  fs::copy_file(driveC + "/UTIL/PROBE.EXE", driveC + "/" + folder + "/PROBE.EXE");
  Text program63 = "C:\\" + folder + "\\PROBE.EXE";
  ASSERT_EQ(program63.size(), 63u);

  Text head = "to C:\\OUT.TXT args ";
  Text tail = head + std::string(130 - head.size(), 'a');
  // The added "MORE.EXE" makes the path 71 characters long; only the cut at 63 leads back to the
  // copied probe. The head takes 19 characters, so of the 111 letters in the 130-character tail
  // 107 arrive.
  LaunchResult result = runSwapped(screen, false, program63 + "MORE.EXE", tail);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(readBytes("../OUT.TXT"), "[" + std::string(126 - head.size(), 'a') + "]\n");
}

TEST_F(LauncherTest, DosPathArgumentsArriveAsHostPaths) {
  makeDirectories("../FILES");
  writeBytes("../FILES/demo.zip", "PK");
  // The upper-case DOS name has to find the lower-case file on disk and arrive in its real
  // spelling, while arguments that are no DOS paths pass unchanged.
  EXPECT_EQ(runSwapped(screen, false, kProbe, "to C:\\OUT.TXT args C:\\FILES\\DEMO.ZIP 98127391.981 -Ve").status, 0);
  EXPECT_EQ(readBytes("../OUT.TXT"), "[" + driveC + "/FILES/demo.zip]\n[98127391.981]\n[-Ve]\n");
}

TEST_F(LauncherTest, EmptyProgramPathRunsTheInterpreterWithTheTailAsItIs) {
  setEnv("COMSPEC", driveC + "/UTIL/PROBE.EXE");
  EXPECT_EQ(runSwapped(screen, false, "", "to C:\\OUT.TXT args x y").status, 0);
  EXPECT_EQ(readBytes("../OUT.TXT"), "[x]\n[y]\n");  // no "/C", no blank in front

  setEnv("COMSPEC", "");
  setEnv("SHELL", "");
  // The redirection works here because the program receiving the tail is itself a shell. The
  // relative file name lands on the board, the directory the child runs in.
  EXPECT_EQ(runSwapped(screen, false, "", "-c \"echo from sh > SH.TXT\"").status, 0);
  EXPECT_EQ(readBytes("SH.TXT"), "from sh\n");
}

TEST_F(LauncherTest, PlainFormHandsTheTerminalOverAndTakesItBack) {
  runSwapped(screen, false, kProbe, "exit 0");
  EXPECT_EQ(screen.log, "[suspend][resume]");
  screen.log.clear();
  runSwapped(screen, true, kProbe, "exit 0");
  // The flag asks for the "Running" line, which names the host path and must come after the
  // suspend, when the terminal is already handed over.
  EXPECT_EQ(screen.log, "[suspend]\r\nRunning " + driveC + "/UTIL/PROBE.EXE...\r\n[resume]");
}

TEST_F(LauncherTest, WindowedOutputIsDrawnWithTheCharacterRules) {
  screen.setCursor(1, 2);  // above the frame: output starts at its top row
  LaunchResult result =
      runSwappedInWindow(screen, false, kProbe,
                         "print ~e[1;31mAB~e[0m~xc3~xa9~tX~n~e]0;title~aline~b~bNE~n stderr err~r~n zero cwd", kFrame);
  EXPECT_EQ(result.status, 0);
  // Colour and title sequences vanish, and the UTF-8 pair c3 a9 becomes the single code page 437
  // byte 82. That letter stands in column 3, so the tab moves on to column 9 and leaves five
  // blanks. Two backspaces let "NE" overwrite the end of "line".
  EXPECT_EQ(frameText(screen), std::string("AB\x82     X\n") + "liNE\n" + "err\n" + board);
  // The cursor stands after the last output, inside the frame.
  EXPECT_EQ(screen.cursorColumn, 1);
  // Four lines fill rows 4 to 7, and the newline after the last one moves the cursor to row 8.
  EXPECT_EQ(screen.cursorRow, 8);
  EXPECT_GT(screen.refreshes, 0);
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(screen.at(column, 3).ch, '.');
    EXPECT_EQ(screen.at(column, 23).ch, '.');
  }
}

TEST_F(LauncherTest, AListingLongerThanTheFrameScrollsInside) {
  screen.setCursor(1, 4);
  runSwappedInWindow(screen, false, kProbe, "lines 25", kFrame);
  std::string expected;
  for (int i = 8; i <= 25; ++i) expected += "line" + std::to_string(i) + "\n";
  EXPECT_EQ(frameText(screen), expected.substr(0, expected.size() - 1));
  EXPECT_EQ(screen.text(3), std::string(80, '.'));
  EXPECT_EQ(screen.text(23), std::string(80, '.'));
}

TEST_F(LauncherTest, AZeroByteWriteDrawsNothing) {
  LaunchResult result = runSwappedInWindow(screen, false, kProbe, "zero zero exit 0", kFrame);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(screen.cellsWritten, 0);
}

TEST_F(LauncherTest, WindowedChildRunsOnADumbTerminalOfTheFramesSize) {
  screen.setCursor(1, 4);
  runSwappedInWindow(screen, false, kProbe, "terminal env TERM", kFrame);
  // Rows 4 to 22 make 19. With isig=0 the terminal turns no key into a signal, so Ctrl-C reaches
  // the child as an ordinary byte.
  EXPECT_EQ(frameText(screen), "tty=1 rows=19 cols=80 isig=0\ndumb");
}

TEST_F(LauncherTest, QueuedAndTypedKeysReachTheWindowedChild) {
  // A carriage return queued before the launch (as comment removal does)
  // is the child's first line; keys typed later follow, Ctrl-C among them.
  screen.keys = {0x1C0D, 0x1E61, 0x3062, 0x2E03, 0x1C0D};
  screen.setCursor(1, 4);
  LaunchResult result =
      runSwappedInWindow(screen, false, kProbe, "print Comment: readline print Next: readline", kFrame);
  EXPECT_EQ(result.exitCode, 0x0000);  // Ctrl-C did not end it
  std::string shown = frameText(screen);
  EXPECT_NE(shown.find("got[]"), std::string::npos) << shown;
  EXPECT_NE(shown.find("got[616203]"), std::string::npos) << shown;
}

TEST_F(LauncherTest, AChildStillRunningWhenKavEndsIsKilled) {
  // The exit hooks run while the child sleeps, as on a fatal signal.
  screen.onPoll = [] { platform::runExitHooks(); };
  LaunchResult result = runSwappedInWindow(screen, false, kProbe, "sleep 30000", kFrame);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.exitCode, 0x0109);  // ended by SIGKILL
}

TEST_F(LauncherTest, ShellToDosRestoresTheScreenExactly) {
  // Letter and attribute follow different sums of row and column. A picture restored one row down
  // and one column left would keep its letters, but its attributes would differ by 4.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      screen.at(column, row) = platform::Cell{std::uint8_t('A' + (row + column) % 26), std::uint8_t(row * 5 + column)};
  // The fake console takes the column first, then the row.
  screen.setCursor(17, 9);
  screen.cursorShape = platform::CursorShape::block;
  const std::vector<platform::Cell> before = screen.cells();

  struct Case {
    std::string comspec;
    std::string shownProgram;
  };
  const Case cases[] = {
      {driveC + "/UTIL/PROBE.EXE", driveC + "/UTIL/PROBE.EXE"},
      {driveC + "/UTIL/MISSING.EXE", driveC + "/UTIL/MISSING.EXE"},  // nothing runs
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comspec);
    setEnv("COMSPEC", c.comspec);
    screen.log.clear();
    shellToDos(screen);
    // The picture must be saved before the terminal is given away and put back only after it is
    // taken back. The same order holds when the interpreter cannot be started.
    EXPECT_EQ(screen.log, "[save][suspend]\r\nRunning " + c.shownProgram + "...\r\n[resume][restore]");
    EXPECT_EQ(screen.cursorColumn, 17);
    EXPECT_EQ(screen.cursorRow, 9);
    EXPECT_EQ(screen.cursorShape, platform::CursorShape::block);
    ASSERT_EQ(screen.cells().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(screen.cells()[i].ch, before[i].ch) << i;
      EXPECT_EQ(screen.cells()[i].attr, before[i].attr) << i;
    }
  }
}

TEST_F(LauncherTest, RunDirectStartsTheCreditProgramWithoutTheScreen) {
  fs::copy_file(driveC + "/UTIL/PROBE.EXE", board + "/UTS.EXE");
  // A bare file name is looked up on the board, where the probe was just copied, and the relative
  // OUT.TXT is written there too.
  LaunchResult result = runDirect("UTS.EXE", "to OUT.TXT readline args 5 -1 -120");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.exitCode, 0);
  // Its input is empty, so nothing waits for a key.
  EXPECT_EQ(readBytes("OUT.TXT"), "got[]\n[5]\n[-1]\n[-120]\n");
  EXPECT_TRUE(screen.log.empty());
  EXPECT_EQ(runDirect("NOPE.EXE", "5 -1 -120").status, 2);
}

}  // namespace
}  // namespace kav::external
