/*
 * Runs a program in a private tmux server and lets a test type into it, read its screen and learn
 * how it ended. Almost everything goes through short tmux commands, each its own process, which
 * find the server by a socket in the session's temporary directory. Screen changes are not
 * announced, so the waits poll. Mouse input takes another path: raw bytes written to a tmux client
 * on a pseudo-terminal, attached on first use. The destructor ends that client first, then the
 * server, then removes the directory.
 */
#include "e2e/support/tmux_session.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace kav::e2e {

namespace {

// Runs a program with arguments, no shell; returns its standard output.
std::string runCapturing(const std::vector<std::string>& argv, int* status) {
  // If no pipe can be made, status stays as the caller set it, so callers start it at -1.
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // File actions run in the order they were added: the write end must be copied onto 1 before it
  // is closed here.
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The test may itself run inside tmux: the server must be our own.
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "TMUX=", 5) != 0 && std::strncmp(*e, "TMUX_PANE=", 10) != 0) env.push_back(*e);
  }
  env.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // The read below meets end of file only when every write end is closed, this process's own
  // included. Reading to the end comes before waitpid, since a child with a full pipe would never
  // exit.
  close(out[1]);
  std::string text;
  if (rc == 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int wstatus = 0;
  if (rc == 0) waitpid(pid, &wstatus, 0);
  // -1 covers both a program that could not be started and one ended by a signal.
  if (status) *status = rc == 0 && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return text;
}

// A newline ends a line rather than separating two: "a\n\nb\n" gives "a", "" and "b", and empty
// text gives no lines.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

}  // namespace

TmuxSession::TmuxSession(const TmuxOptions& options) : columns_(options.columns), rows_(options.rows) {
  char pattern[] = "/tmp/kav-tmux-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return;
  dir_ = pattern;
  socket_ = dir_ + "/socket";
  std::string conf = dir_ + "/tmux.conf";
  {
    // The enclosing block closes the file, so it is fully written before tmux reads it.
    // remain-on-exit keeps the pane after the program ends; waitForExit needs it to ask for the
    // status.
    std::ofstream c(conf);
    c << "set -g status off\n"
      << "set -g remain-on-exit on\n"
      << "set -g remain-on-exit-format \"\"\n"  // no note: the screen stays as the program left it
      << "set -g default-terminal \"" << options.term << "\"\n"
      << "set -sg escape-time 0\n"
      << "set -g mouse on\n";
  }
  std::vector<std::string> args = {"tmux",        "-u",
                                   "-S",          socket_,
                                   "-f",          conf,
                                   "new-session", "-d",
                                   "-x",          std::to_string(options.columns),
                                   "-y",          std::to_string(options.rows)};
  if (!options.workDir.empty()) {
    args.push_back("-c");
    args.push_back(options.workDir);
  }
  for (const auto& [name, value] : options.environment) {
    args.push_back("-e");
    args.push_back(name + "=" + value);
  }
  // Ends tmux's own options, so that a dash in the command is not taken for one of them.
  args.push_back("--");
  for (const std::string& a : options.command) args.push_back(a);
  int status = -1;
  runCapturing(args, &status);
  // Says that tmux made the session; how the command itself fares shows only in waitForExit.
  started_ = status == 0;
}

TmuxSession::~TmuxSession() {
  if (clientPid_ > 0) {
    kill(clientPid_, SIGKILL);
    waitpid(clientPid_, nullptr, 0);
  }
  // The client gone, reading its terminal fails and the drain ends.
  if (clientDrain_.joinable()) clientDrain_.join();
  // Closed only after the join: the drain thread reads this descriptor until then.
  if (clientFd_ >= 0) close(clientFd_);
  if (!socket_.empty()) tmux({"kill-server"});
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

std::string TmuxSession::tmux(const std::vector<std::string>& args, int* status) {
  std::vector<std::string> argv = {"tmux", "-u", "-S", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  return runCapturing(argv, status);
}

// All keys go in one command and arrive with no pause between them, which matters after Escape.
void TmuxSession::sendKeys(const std::vector<std::string>& tmuxKeyNames) {
  std::vector<std::string> args = {"send-keys", "-t", "0"};
  args.insert(args.end(), tmuxKeyNames.begin(), tmuxKeyNames.end());
  tmux(args);
}

// With -l nothing is looked up as a key name: "Enter" is typed as five letters.
void TmuxSession::sendText(const std::string& literal) { tmux({"send-keys", "-t", "0", "-l", literal}); }

std::vector<std::string> TmuxSession::screenLines() {
  return splitLines(tmux({"capture-pane", "-p", "-N", "-t", "0"}));
}

std::string TmuxSession::screenText() {
  std::string text;
  for (const std::string& line : screenLines()) text += line + "\n";
  return text;
}

// The size is asked for each time because resize can change it; 80 by 25 stands in when the reply
// has no numbers.
CapturedScreen TmuxSession::capture() {
  std::string size = tmux({"display-message", "-p", "-t", "0", "#{pane_width} #{pane_height}"});
  int columns = 80, rows = 25;
  std::sscanf(size.c_str(), "%d %d", &columns, &rows);
  return CapturedScreen::parse(tmux({"capture-pane", "-p", "-e", "-N", "-t", "0"}), columns, rows);
}

// The condition is tested before the clock, so it runs at least once even with a zero timeout.
bool TmuxSession::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    pause();
  }
}

// Rows are joined by newlines, so text that wraps onto a second row is not found.
bool TmuxSession::waitForText(const std::string& text, std::chrono::milliseconds timeout) {
  return waitFor([&] { return screenText().find(text) != std::string::npos; }, timeout);
}

// Wants three equal readings in a row, any change starting the count again, and gives up after two
// seconds on a screen that keeps changing.
void TmuxSession::settleScreen() {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  std::string last = screenText();
  int unchanged = 0;
  while (unchanged < 3 && std::chrono::steady_clock::now() < until) {
    pause();
    std::string now = screenText();
    unchanged = now == last ? unchanged + 1 : 0;
    last = std::move(now);
  }
}

// Gives the exit status, -1 for an end by signal, or nullopt when time runs out.
std::optional<int> TmuxSession::waitForExit(std::chrono::milliseconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::string state =
        tmux({"display-message", "-p", "-t", "0", "#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}"});
    // "dead:status:signal"; a dead pane whose process tmux has not reaped
    // yet shows neither a status nor a signal.
    int dead = 0, status = 0, signal = 0;
    // "1:0:" is exit status 0, "1::9" signal 9, and "1::" dead but not reaped. Scanning stops at
    // an empty field, so the colons' positions decide which field was filled.
    if (std::sscanf(state.c_str(), "%d:%d:%d", &dead, &status, &signal) >= 1 && dead == 1) {
      std::size_t first = state.find(':'), second = state.find(':', first + 1);
      bool haveStatus = second != std::string::npos && second > first + 1;
      bool haveSignal = second != std::string::npos && second + 1 < state.size() &&
                        std::isdigit(static_cast<unsigned char>(state[second + 1]));
      if (haveSignal || haveStatus) {
        // tmux can tell the pane dead while the last bytes the program wrote
        // are still on their way to the screen; let it settle first.
        settleScreen();
        return haveSignal ? -1 : status;
      }
      // tmux sometimes misses the child's SIGCHLD and leaves it unreaped;
      // another one makes it look.
      int server = std::atoi(tmux({"display-message", "-p", "#{pid}"}).c_str());
      // A failed query gives 0, and kill with 0 would signal the test's own process group.
      if (server > 0) kill(server, SIGCHLD);
    }
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    pause();
  }
}

void TmuxSession::resize(int columns, int rows) {
  tmux({"resize-window", "-t", "0", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

int TmuxSession::pid() { return std::atoi(tmux({"display-message", "-p", "-t", "0", "#{pane_pid}"}).c_str()); }

bool TmuxSession::attachClient() {
  if (clientFd_ >= 0) return true;
  if (!started_) return false;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return false;
  if (pid == 0) {
    // tmux refuses to attach from inside another session while TMUX is set.
    unsetenv("TMUX");
    unsetenv("TMUX_PANE");
    setenv("TERM", "xterm-256color", 1);
    execlp("tmux", "tmux", "-u", "-S", socket_.c_str(), "attach", static_cast<char*>(nullptr));
    _exit(127);
  }
  clientPid_ = pid;
  clientFd_ = master;
  // Somebody must read what the client draws, or its terminal fills up and it blocks.
  clientDrain_ = std::thread([fd = master] {
    char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
  });
  return waitFor([&] { return !tmux({"list-clients"}).empty(); }, std::chrono::seconds(5));
}

void TmuxSession::sendToClient(const std::string& bytes) {
  if (!attachClient()) return;
  ssize_t ignored = write(clientFd_, bytes.data(), bytes.size());
  (void)ignored;
}

namespace {
// An xterm SGR mouse report: button code, column, row, pressed or released.
std::string sgrMouse(int button, int row, int col, bool pressed) {
  // Column goes before row in the report: row 3, column 10, pressed, gives "<0;10;3M" after the
  // escape and bracket.
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row) +
         (pressed ? "M" : "m");
}
}  // namespace

void TmuxSession::click(int row, int col) { sendToClient(sgrMouse(0, row, col, true) + sgrMouse(0, row, col, false)); }

// Both clicks go in one write, so no delay here can split them into two single ones.
void TmuxSession::doubleClick(int row, int col) {
  const std::string once = sgrMouse(0, row, col, true) + sgrMouse(0, row, col, false);
  sendToClient(once + once);
}

// Positive notches turn down (65), negative up (64): -2 sends two reports of 64. A wheel has no
// release.
void TmuxSession::wheel(int row, int col, int notches) {
  std::string bytes;
  for (int i = 0; i < std::abs(notches); ++i) bytes += sgrMouse(notches > 0 ? 65 : 64, row, col, true);
  sendToClient(bytes);
}

bool TmuxSession::mouseReportsOn() {
  return tmux({"display-message", "-p", "-t", "0", "#{mouse_any_flag}"}).substr(0, 1) == "1";
}

}  // namespace kav::e2e
