// kavcfg at a real terminal: a tmux session of 80 x 24 whose keys the test
// types and whose screen it reads.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "kavcfg/kavcfg_run.h"
#include "settings/settings_bytes.h"
#include "support/board_fixture.h"

namespace kav {
namespace {

using test::shellQuoted;

// One tmux server of its own, with one session running a shell command.
class TmuxSession {
 public:
  explicit TmuxSession(std::string socket) : socket_(std::move(socket)) {}
  ~TmuxSession() { tmux("kill-server"); }

  void start(const std::string& directory, const std::string& command) {
    tmux("-f /dev/null new-session -d -x 80 -y 24 -c " + shellQuoted(directory) + " " + shellQuoted(command));
  }
  void type(const std::string& text) { tmux("send-keys -l " + shellQuoted(text)); }
  void press(const std::string& key) { tmux("send-keys " + key); }
  std::string screen() { return tmux("capture-pane -p"); }

  // Waits until the screen shows `text`; false after a few seconds.
  bool waitFor(const std::string& text) {
    for (int i = 0; i < 500; ++i) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  std::string tmux(const std::string& args) {
    // A UTF-8 terminal whatever the test's own locale.
    std::string command = "env -u TMUX LC_ALL=C.UTF-8 tmux -S " + shellQuoted(socket_) + " " + args + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }

  std::string socket_;
};

class KavcfgTerminalTest : public testing::BoardFixture {
 protected:
  // Starts kavcfg in the board's directory, keeping the terminal's modes
  // before and after it, its process id and its exit status in files.
  void startKavcfg(TmuxSession& session) {
    std::string script = "stty -g > ../stty.before; sh -c 'echo $$ > ../kavcfg.pid; exec " + std::string(KAVCFG_PATH) +
                         "'; status=$?; stty -g > ../stty.after; echo kavcfg-exit=$status; sleep 600";
    session.start(board, script);
    ASSERT_TRUE(session.waitFor("Path to PKZIP.EXE       :")) << session.screen();
  }
  // A file next to the board's directory.
  std::string fileText(const std::string& name) {
    std::ifstream in(board + "/../" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string socket(const std::string& name) { return root + "/tmux-" + name; }
};

bool screenHasLine(TmuxSession& session, const std::string& line) {
  return ("\n" + session.screen()).find("\n" + line + "\n") != std::string::npos;
}

TEST_F(KavcfgTerminalTest, AnswersTypedAtTheKeyboard) {
  writeBytes("KAV.CFG", test::asBytes(test::handMadeDefaults()));
  TmuxSession session(socket("answers"));
  startKavcfg(session);

  session.type("c:\\tools\\pkzip.exx");
  session.press("BSpace");
  session.type("e");
  session.press("Enter");
  session.press("Enter");
  session.type("c:\\lha.exe");
  session.press("Enter");
  session.type("c:\\ärj.exe");  // a national letter, typed as UTF-8
  session.press("Enter");
  session.press("Enter");
  session.type("x?");  // not an answer: neither shown nor taken
  session.type("y");
  session.type("1");
  session.press("Left");  // cursor keys do nothing here
  session.type("2");
  session.press("Enter");
  session.type("q");
  session.type("N");
  ASSERT_TRUE(session.waitFor("kavcfg-exit=0")) << session.screen();

  EXPECT_TRUE(screenHasLine(session, "Path to PKZIP.EXE       : c:\\tools\\pkzip.exe")) << session.screen();
  EXPECT_TRUE(screenHasLine(session, "Path to PKUNZIP.EXE     :"));
  EXPECT_TRUE(screenHasLine(session, "Path to LHA.EXE         : c:\\lha.exe"));
  EXPECT_TRUE(screenHasLine(session, "Path to ARJ.EXE         : c:\\ärj.exe"));
  EXPECT_TRUE(screenHasLine(session, "Exploding Windows (Y/N) : Y"));
  EXPECT_TRUE(screenHasLine(session, "Explode Delay [5]       : 12"));
  EXPECT_TRUE(screenHasLine(session, "Squeaky Windows (Y/N)   : N"));
  EXPECT_TRUE(screenHasLine(session, "Saving...Done."));
  EXPECT_EQ(fileText("stty.after"), fileText("stty.before"));

  settings::SettingsRecord expected = test::handMadeDefaults();
  test::putLengthPrefixed(expected, 40, "C:\\TOOLS\\PKZIP.EXE");
  test::putLengthPrefixed(expected, 840, "");
  test::putLengthPrefixed(expected, 120, "C:\\LHA.EXE");
  test::putLengthPrefixed(expected, 920, "C:\\LHA.EXE");
  test::putLengthPrefixed(expected, 200, "C:\\\x8ERJ.EXE");
  test::putLengthPrefixed(expected, 1000, "C:\\\x8ERJ.EXE");
  test::putLengthPrefixed(expected, 4120, "");
  expected[4200] = 1;
  expected[4201] = 0;
  expected[4202] = 12;
  EXPECT_EQ(readBytes("KAV.CFG"), test::asBytes(expected));
}

TEST_F(KavcfgTerminalTest, LeavingMidwayRestoresTheTerminalAndSavesNothing) {
  const struct {
    const char* how;
    bool interrupt;  // Ctrl-C, else a SIGTERM from outside
    const char* exitLine;
  } cases[] = {
      {"Ctrl-C", true, "kavcfg-exit=1"},
      {"SIGTERM", false, "kavcfg-exit=143"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string before = test::asBytes(test::noiseRecord());
    writeBytes("KAV.CFG", before);
    TmuxSession session(socket(c.how));
    startKavcfg(session);
    session.type("c:\\half");
    if (c.interrupt) {
      session.press("C-c");
    } else {
      ASSERT_TRUE(session.waitFor("c:\\half"));
      ::kill(std::stoi(fileText("kavcfg.pid")), SIGTERM);
    }
    ASSERT_TRUE(session.waitFor(c.exitLine)) << session.screen();
    if (c.interrupt) {
      EXPECT_TRUE(screenHasLine(session, "Interrupted: nothing was saved.")) << session.screen();
    }
    EXPECT_EQ(fileText("stty.after"), fileText("stty.before"));
    EXPECT_EQ(readBytes("KAV.CFG"), before);
  }
}

}  // namespace
}  // namespace kav
