// Child processes, with real programs: the launch probe and /bin/sh.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace kav::platform {
namespace {

namespace fs = std::filesystem;

// The build supplies the probe's path as a macro.
const std::string kProbe = KAV_LAUNCH_PROBE;

// The steps become the arguments from argv[1] on, and the probe carries them out in order. The
// program's own name is not one of them.
ProcessSpec probe(std::vector<std::string> steps) {
  ProcessSpec launch;
  launch.program = kProbe;
  launch.arguments = std::move(steps);
  return launch;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// True while the process exists and is not a zombie.
bool processAlive(int pid) {
  // Signal 0 only asks whether the process exists. A zombie still answers, hence the look at its
  // state below.
  if (::kill(pid, 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // With no state to read, the process counts as alive; if it has just vanished, the next poll's
  // kill notices.
  if (!std::getline(stat, line)) return true;
  // The line reads "pid (name) state ...", and the name may itself hold spaces and parentheses.
  // The last ")" therefore marks its end, and the state letter stands two characters on: in "12
  // (a) b) Z" that is the Z.
  auto close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

// Polls every 10 ms instead of calling waitpid, which works only for this process's own children
// and not for an orphaned grandchild.
bool endsWithin(int pid, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (processAlive(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(10000);
  }
  return true;
}

struct TerminalRun {
  DosError startError = dos::ok;
  ProcessStatus status;
  std::string output;
};

// Runs the launch on a pseudo-terminal to its end, typing `input` first.
TerminalRun runOnTerminal(const ProcessSpec& launch, std::string_view input = {}, int rows = 24, int columns = 80) {
  TerminalRun run;
  PtyProcess child;
  run.startError = child.start(launch, rows, columns);
  // After a failed start there is nothing to pump; output and status keep their initial values.
  if (run.startError) return run;
  child.sendInput(input);
  // A child that hangs fails the test after 20 seconds instead of blocking the whole run.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (child.running() && std::chrono::steady_clock::now() < deadline) child.pump(run.output, 20);
  EXPECT_FALSE(child.running()) << "the child did not end";
  run.status = child.status();
  return run;
}

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep runs at the same time out of each other's directories.
    dir_ = fs::temp_directory_path() / ("kav-process-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Every child was reaped: no zombie, nothing left running.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    // ECHILD means there are no children at all. For one still running waitpid would have returned
    // 0, for a zombie its pid.
    EXPECT_EQ(errno, ECHILD);
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

struct EndCase {
  std::vector<std::string> steps;
  bool signalled;
  // The return code, or the signal's number when signalled is true; 15 alone could be either.
  int code;
};

TEST_F(ProcessTest, TellsHowTheProgramEndedInBothForms) {
  const EndCase cases[] = {
      {{"exit", "0"}, false, 0},    {{"exit", "3"}, false, 3},  {{"exit", "255"}, false, 255},
      {{"signal", "15"}, true, 15}, {{"signal", "9"}, true, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps[0] + " " + c.steps[1]);
    ProcessStatus plain = runProcess(probe(c.steps));
    EXPECT_EQ(plain.startError, dos::ok);
    EXPECT_EQ(plain.signalled, c.signalled);
    EXPECT_EQ(plain.code, c.code);
    TerminalRun windowed = runOnTerminal(probe(c.steps));
    EXPECT_EQ(windowed.startError, dos::ok);
    EXPECT_EQ(windowed.status.signalled, c.signalled);
    EXPECT_EQ(windowed.status.code, c.code);
  }
}

TEST_F(ProcessTest, InterruptFromTheTerminalEndsThePlainChildButNotKav) {
  // The probe sends SIGINT to this test process as well, which has to survive it. The exit step is
  // reached only if the child did not die of the signal.
  ProcessStatus status = runProcess(probe({"interrupt", "exit", "0"}));
  EXPECT_TRUE(status.signalled);
  EXPECT_EQ(status.code, SIGINT);
  // Still here; and the default handling is back once the child is gone.
  struct sigaction now {};
  // With no new action given, sigaction only reports the current one.
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(ProcessTest, AFailedStartIsADosErrorAndRunsNothing) {
  std::ofstream(dir_ / "plain.txt") << "not a program\n";
  std::ofstream(dir_ / "garbage.exe") << "\x7f\x01\x02 no format at all";
  // Execute permission gets the start past the access check, so that it fails on the format.
  // plain.txt is left without it for the opposite case.
  fs::permissions(dir_ / "garbage.exe", fs::perms::owner_all);
  struct Case {
    const char* what;
    std::string program;
    std::string directory;
    DosError expected;
  };
  const Case cases[] = {
      {"no program named", "", "", dos::fileNotFound},
      {"missing file", (dir_ / "missing.exe").string(), "", dos::fileNotFound},
      {"missing directory on the way", (dir_ / "nodir" / "x.exe").string(), "", dos::fileNotFound},
      {"file without execute permission", (dir_ / "plain.txt").string(), "", dos::accessDenied},
      {"a directory", dir_.string(), "", dos::accessDenied},
      {"no executable format", (dir_ / "garbage.exe").string(), "", dos::badFormat},
      {"missing working directory", kProbe, (dir_ / "gone").string(), dos::pathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first step creates the file "ran", so the file's mere existence would prove that the
    // probe had started.
    ProcessSpec launch = probe({"to", (dir_ / "ran").string(), "print", "ran"});
    // Only the case with the missing working directory keeps the probe as its program; the others
    // put a program there that cannot start.
    launch.program = c.program;
    launch.workingDirectory = c.directory;
    EXPECT_EQ(runProcess(launch).startError, c.expected);
    EXPECT_EQ(runOnTerminal(launch).startError, c.expected);
    EXPECT_FALSE(fs::exists(dir_ / "ran"));
  }
}

TEST_F(ProcessTest, AFailedStartIsToldEvenWithStandardStreamsClosed) {
  int savedIn = dup(STDIN_FILENO), savedOut = dup(STDOUT_FILENO);
  // With 0 and 1 free, the next descriptors opened get these numbers, the very ones a child's
  // streams are set up on. The report of a failed start must not be lost in that.
  close(STDIN_FILENO);
  close(STDOUT_FILENO);
  ProcessSpec missing = probe({});
  missing.program = (dir_ / "missing.exe").string();
  DosError plain = runProcess(missing).startError;
  DosError windowed = runOnTerminal(missing).startError;
  // Restored before the expectations, since a failing one prints to standard output.
  dup2(savedIn, STDIN_FILENO);
  dup2(savedOut, STDOUT_FILENO);
  close(savedIn);
  close(savedOut);
  EXPECT_EQ(plain, dos::fileNotFound);
  EXPECT_EQ(windowed, dos::fileNotFound);
}

TEST_F(ProcessTest, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
  // Each text would be split, expanded, run or dropped by a shell. The empty one must still
  // arrive, as "[]".
  const std::vector<std::string> tricky = {
      "; touch semicolon",
      "$(touch dollar)",
      "`touch backtick`",
      "| touch pipe",
      "&& touch and",
      "> redirected",
      "*",
      "'quoted'",
      "\"double\"",
      "",
  };
  std::vector<std::string> steps = {"args"};
  steps.insert(steps.end(), tricky.begin(), tricky.end());
  ProcessSpec launch = probe(steps);
  // A touch or redirection that did run would leave its file here, where the last check expects an
  // empty directory.
  launch.workingDirectory = dir_.string();
  TerminalRun run = runOnTerminal(launch);
  std::string expected;
  // The terminal turns each newline the probe writes into a carriage return and a newline.
  for (const auto& arg : tricky) expected += "[" + arg + "]\r\n";
  EXPECT_EQ(run.output, expected);
  EXPECT_TRUE(fs::is_empty(dir_)) << "something else ran";
}

TEST_F(ProcessTest, EnvironmentChangesAndWorkingDirectoryApply) {
  // Set in the parent first, so that "(unset)" in the child proves the removal and not just a
  // missing variable.
  setenv("KAV_PROBE_OLD", "old", 1);
  ProcessSpec launch = probe({"env", "KAV_PROBE_NEW", "env", "KAV_PROBE_OLD", "env", "TERM", "cwd"});
  // A value sets the variable for the child, nullopt takes it away.
  launch.environment = {{"KAV_PROBE_NEW", std::string("new value")}, {"KAV_PROBE_OLD", std::nullopt}};
  launch.workingDirectory = dir_.string();
  TerminalRun run = runOnTerminal(launch);
  // TERM is "dumb" without being asked for. The directory is made canonical because getcwd reports
  // a path free of links, and the temporary directory may be reached through one.
  EXPECT_EQ(run.output, "new value\r\n(unset)\r\ndumb\r\n" + fs::canonical(dir_).string() + "\r\n");
  unsetenv("KAV_PROBE_OLD");
}

TEST_F(ProcessTest, PseudoTerminalHasTheGivenSizeAndRaisesNoSignals) {
  // 19 rows differ from the helper's default of 24, so the size must really have been passed on,
  // both to the terminal and to LINES.
  TerminalRun run = runOnTerminal(probe({"terminal", "env", "LINES", "env", "COLUMNS"}), {}, 19, 80);
  EXPECT_EQ(run.output, "tty=1 rows=19 cols=80 isig=0\r\n19\r\n80\r\n");
}

TEST_F(ProcessTest, KeyboardBytesReachTheChildAndCtrlCIsOnlyAByte) {
  // A carriage return ends the line as the Enter key does; Ctrl-C, Ctrl-Z
  // and Ctrl-\ are characters of it, not signals.
  TerminalRun run = runOnTerminal(probe({"readline", "readline", "exit", "4"}), "ab\r\x03\x1a\x1c\r");
  EXPECT_FALSE(run.status.signalled);
  // Code 4 shows that both lines were read to their end and the last step was reached.
  EXPECT_EQ(run.status.code, 4);
  // Searched for, not compared whole, as the terminal's echo of the keys can be in the output too.
  // The probe stops at a newline only, so the terminal must have turned the typed carriage return
  // into one.
  EXPECT_NE(run.output.find("got[6162]\r\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("got[031a1c]\r\n"), std::string::npos) << run.output;
}

TEST_F(ProcessTest, BackspaceKeyErasesInTheChildsLineEditing) {
  // The literal is split because "\x08c" would be read as the single hex escape 8c. The backspace
  // removes the x, which leaves abc.
  TerminalRun run = runOnTerminal(probe({"readline"}),
                                  "abx\x08"
                                  "c\r");
  EXPECT_NE(run.output.find("got[616263]"), std::string::npos) << run.output;
}

TEST_F(ProcessTest, NothingTheChildLeftBehindOutlivesTheLaunch) {
  fs::path pidFile = dir_ / "orphan.pid";
  auto started = std::chrono::steady_clock::now();
  TerminalRun run = runOnTerminal(probe({"orphan", pidFile.string(), "print", "done"}));
  // The orphan ignores SIGHUP and holds the terminal open for 30 seconds, so waiting for the
  // terminal to close would take far longer than this.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(run.output, "done");
  // The pid is there to read, because the probe waits for the file before it goes on to print.
  int orphan = std::stoi(readFile(pidFile));
  EXPECT_TRUE(endsWithin(orphan, std::chrono::seconds(2)));
}

TEST_F(ProcessTest, AChildStillRunningEndsWithItsOwner) {
  auto started = std::chrono::steady_clock::now();
  {
    // The inner block ends the object's life while the child still has most of its 30 seconds to
    // sleep. The destructor must end the child, and TearDown checks that it was reaped too.
    PtyProcess child;
    ASSERT_EQ(child.start(probe({"sleep", "30000"}), 24, 80), dos::ok);
    std::string output;
    child.pump(output, 10);
    EXPECT_TRUE(child.running());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(ProcessTest, EndChildProcessesKillsWhatRuns) {
  PtyProcess child;
  ASSERT_EQ(child.start(probe({"sleep", "30000"}), 24, 80), dos::ok);
  endChildProcesses();
  std::string output;
  // The kill is noticed only while pumping, so the loop goes on until the object has seen the end,
  // for 500 rounds at most.
  for (int i = 0; i < 500 && child.running(); ++i) child.pump(output, 10);
  ASSERT_FALSE(child.running());
  EXPECT_TRUE(child.status().signalled);
  // SIGKILL cannot be caught or ignored, so this works on a child that resists other signals.
  EXPECT_EQ(child.status().code, SIGKILL);
}

TEST_F(ProcessTest, TerminalFormInputRedirection) {
  std::ofstream(dir_ / "input.txt") << "abc\n";
  fs::path out = dir_ / "out.txt";
  // The plain form leaves standard output as the test's own, so the probe sends it to a file that
  // can be read back. No terminal is involved and the newline stays a single byte.
  ProcessSpec fromFile = probe({"to", out.string(), "readline"});
  fromFile.inputFile = (dir_ / "input.txt").string();
  EXPECT_EQ(runProcess(fromFile).code, 0);
  EXPECT_EQ(readFile(out), "got[616263]\n");

  // Detached: nothing to read, so nothing waits for the keyboard.
  ProcessSpec detached = probe({"to", out.string(), "readline", "print", "seen?"});
  // The read meets the end of input at once, which gives the empty "got[]", and the steps after it
  // still run.
  detached.detached = true;
  EXPECT_EQ(runProcess(detached).code, 0);
  EXPECT_EQ(readFile(out), "got[]\nseen?");

  ProcessSpec missingInput = probe({});
  missingInput.inputFile = (dir_ / "none.txt").string();
  // An input file that cannot be opened counts as a failed start, with the same code as a missing
  // program.
  EXPECT_EQ(runProcess(missingInput).startError, dos::fileNotFound);
}

TEST_F(ProcessTest, ShellScriptsRunThroughTheirOwnInterpreterLine) {
  fs::path script = dir_ / "hello.sh";
  std::ofstream(script) << "#!/bin/sh\necho \"hello $1\"\nexit 7\n";
  fs::permissions(script, fs::perms::owner_all);
  ProcessSpec launch;
  launch.program = script.string();
  // The script's shell puts this text in place of $1 but does not evaluate the result again, so it
  // is printed as it stands and no file appears.
  launch.arguments = {"$(touch injected)"};
  launch.workingDirectory = dir_.string();
  TerminalRun run = runOnTerminal(launch);
  EXPECT_EQ(run.output, "hello $(touch injected)\r\n");
  EXPECT_EQ(run.status.code, 7);
  EXPECT_FALSE(fs::exists(dir_ / "injected"));
}

}  // namespace
}  // namespace kav::platform
