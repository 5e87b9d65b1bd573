// A program under test in a real terminal: a tmux server of its own with one
// pane of a fixed size, keys sent to it, its screen read back.
//
//   TmuxSession t({.command = {KIT_DEMO_PATH}, .columns = 80, .rows = 25,
//                  .environment = {{"KAV_DRIVE_C", dir}}, .workDir = dir});
//   ASSERT_TRUE(t.waitForText("[ Kit Demo ]")) << t.screenText();
//   t.sendKeys({"Down", "Enter", "M-s", "F1"});   // tmux key names
//   t.sendText("readme.txt");                      // literal text
//   CapturedScreen s = t.capture();                // cells with colours
//   EXPECT_EQ(s.cell(3, 5).ch, U'═');
//   EXPECT_EQ(s.cell(3, 5).bg, 4);                 // ANSI blue
//   std::optional<int> status = t.waitForExit();   // the program's exit status
//   t.click(5, 20); t.doubleClick(5, 20);           // the mouse, row and column
//   t.wheel(5, 20, 2);                              // two notches down (< 0: up)
//   t.mouseReportsOn();                             // has the program asked for it?
//
// The command is run directly (no shell) in workDir, with TERM set to
// `term`; the pane stays after the program ends, so the screen it left and
// its exit status can be read.  Every wait is bounded and polls; nothing
// sleeps longer than it must.  The server is killed when the object goes.
//
// The mouse goes the way a real one does: tmux runs with its mouse on, and
// the first mouse call attaches a tmux client on a pseudo-terminal of the
// pane's size, whose user then clicks and turns the wheel (xterm's SGR
// reports).  tmux passes the events on to the program only when the
// program has asked the terminal for mouse reports, in the form it asked.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/support/captured_screen.h"

namespace kav::e2e {

struct TmuxOptions {
  std::vector<std::string> command;
  int columns = 80;
  int rows = 25;
  std::vector<std::pair<std::string, std::string>> environment = {};
  std::string workDir = {};  // empty: the test's current directory
  std::string term = "tmux-256color";
};

class TmuxSession {
 public:
  explicit TmuxSession(const TmuxOptions& options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  void sendKeys(const std::vector<std::string>& tmuxKeyNames);
  void sendText(const std::string& literal);

  // The screen as UTF-8 lines, one per row.
  std::vector<std::string> screenLines();
  std::string screenText();  // the lines joined with line breaks
  CapturedScreen capture();

  bool waitForText(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Polls `condition` until it holds; false when the time is up.
  bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The exit status once the program has ended (-1 when a signal ended it);
  // nothing if it is still running when the time is up.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Resizes the pane's window (a terminal resize for the program).
  void resize(int columns, int rows);
  // The process id of the program (the pane's first process).
  int pid();

  void click(int row, int col);
  void doubleClick(int row, int col);
  void wheel(int row, int col, int notches);
  // True while the program has the terminal's mouse reports switched on.
  bool mouseReportsOn();

 private:
  std::string tmux(const std::vector<std::string>& args, int* status = nullptr);
  bool attachClient();
  // Waits (briefly) until the screen stops changing.
  void settleScreen();
  void sendToClient(const std::string& bytes);

  std::string dir_;
  std::string socket_;
  bool started_ = false;
  int columns_ = 80;
  int rows_ = 25;
  // The attached client: its process and its pseudo-terminal's master side,
  // whose output a thread reads away.
  int clientPid_ = -1;
  int clientFd_ = -1;
  std::thread clientDrain_;
};

}  // namespace kav::e2e
