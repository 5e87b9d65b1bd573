// POSIX child processes.  fork() + execve() with a close-on-exec pipe that
// carries a failed start's errno back to the parent; everything the child
// does between fork and exec is async-signal-safe, and everything it needs
// (argument and environment vectors) is built before the fork.
#include "platform/process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

extern char** environ;

namespace kav::platform {
namespace {

// --- children that are still running, for endChildProcesses() -------------
// A positive entry is a child in kav's own process group, a negative one the
// leader of a group of its own (a pseudo-terminal session).
constexpr int kMaxChildren = 16;
std::atomic<int> gChildren[kMaxChildren];

void registerChild(int pid, bool ownGroup) {
  for (auto& slot : gChildren) {
    int expected = 0;
    if (slot.compare_exchange_strong(expected, ownGroup ? -pid : pid)) return;
  }
}

void unregisterChild(int pid) {
  for (auto& slot : gChildren) {
    int value = slot.load();
    if (value == pid || value == -pid) slot.store(0);
  }
}

// --- why a start failed -----------------------------------------------------
enum class StartStage : int { redirect, directory, terminal, exec };

struct StartFailure {
  StartStage stage;
  int error;
};

// What is particular to starting a program; the rest is the program-wide
// translation.
DosError dosErrorOfStart(StartStage stage, int err) {
  switch (err) {
    case ENOENT:
      return stage == StartStage::directory ? dos::pathNotFound : dos::fileNotFound;
    case ENOEXEC:
      return dos::badFormat;
    case E2BIG:   // too large an environment or argument vector
    case EAGAIN:  // no process could be made
      return dos::outOfMemory;
    default:
      return dosErrorFromErrno(err);
  }
}

// --- what the child is given ------------------------------------------------
struct ExecVectors {
  std::vector<std::string> argStorage;
  std::vector<std::string> envStorage;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

bool changesVariable(const std::vector<EnvironmentChange>& changes, const char* entry) {
  const char* eq = std::strchr(entry, '=');
  std::string_view name(entry, eq ? static_cast<std::size_t>(eq - entry) : std::strlen(entry));
  for (const auto& change : changes)
    if (change.name == name) return true;
  return false;
}

ExecVectors buildVectors(const ProcessSpec& launch, const std::vector<EnvironmentChange>& changes) {
  ExecVectors v;
  v.argStorage.push_back(launch.program);
  v.argStorage.insert(v.argStorage.end(), launch.arguments.begin(), launch.arguments.end());
  for (char** e = environ; e && *e; ++e)
    if (!changesVariable(changes, *e)) v.envStorage.emplace_back(*e);
  for (const auto& change : changes)
    if (change.value) v.envStorage.push_back(change.name + "=" + *change.value);
  for (auto& s : v.argStorage) v.argv.push_back(s.data());
  v.argv.push_back(nullptr);
  for (auto& s : v.envStorage) v.envp.push_back(s.data());
  v.envp.push_back(nullptr);
  return v;
}

// --- the child's side, between fork and exec (async-signal-safe only) -------
[[noreturn]] void childFails(int reportFd, StartStage stage) {
  StartFailure failure{stage, errno};
  ssize_t ignored = write(reportFd, &failure, sizeof failure);
  (void)ignored;
  _exit(127);
}

void resetSignals() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void dieWithParent(pid_t parent) {
#if defined(__linux__)
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
#else
  (void)parent;
#endif
}

void closeInheritedFiles(int keep, long maxFd) {
#if defined(__linux__)
  if (keep > 3) close_range(3, static_cast<unsigned>(keep - 1), 0);
  if (close_range(static_cast<unsigned>(keep + 1), ~0U, 0) == 0) return;
#endif
  for (int fd = 3; fd < maxFd; ++fd)
    if (fd != keep) close(fd);
}

[[noreturn]] void execChild(const ProcessSpec& launch, ExecVectors& v, int reportFd, long maxFd) {
  closeInheritedFiles(reportFd, maxFd);
  if (!launch.workingDirectory.empty() && chdir(launch.workingDirectory.c_str()) != 0)
    childFails(reportFd, StartStage::directory);
  execve(launch.program.c_str(), v.argv.data(), v.envp.data());
  childFails(reportFd, StartStage::exec);
}

void moveTo(int fd, int target) {
  if (fd != target) {
    dup2(fd, target);
    close(fd);
  }
}

// --- the parent's side ------------------------------------------------------
struct ReportPipe {
  int read = -1;
  int write = -1;
  bool open() {
    int fds[2];
#if defined(__linux__)
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
#else
    if (pipe(fds) != 0) return false;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
#endif
    read = aboveStandardStreams(fds[0]);
    write = aboveStandardStreams(fds[1]);
    return true;
  }
  // The child puts its own streams on 0 to 2; the pipe must not be there
  // (it would be, were one of kav's standard streams closed).
  static int aboveStandardStreams(int fd) {
    if (fd > STDERR_FILENO) return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) return fd;
    close(fd);
    return moved;
  }
  void closeWrite() {
    if (write >= 0) close(write);
    write = -1;
  }
  ~ReportPipe() {
    closeWrite();
    if (read >= 0) close(read);
  }
  // After the fork: the child's report, if its start failed.
  std::optional<StartFailure> failure() {
    closeWrite();
    StartFailure f{};
    ssize_t got;
    do {
      got = ::read(read, &f, sizeof f);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof f)) return f;
    return std::nullopt;
  }
};

int waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

ProcessStatus statusOf(int waitStatus) {
  ProcessStatus s;
  if (WIFSIGNALED(waitStatus)) {
    s.signalled = true;
    s.code = WTERMSIG(waitStatus);
  } else if (WIFEXITED(waitStatus)) {
    s.code = WEXITSTATUS(waitStatus);
  }
  return s;
}

long openFileLimit() {
  long max = sysconf(_SC_OPEN_MAX);
  return max > 0 ? max : 1024;
}

// Ignores the keyboard's interrupt and quit signals while a child owns the
// terminal, as system() does; the child resets them to the default.
class KeyboardSignalsIgnored {
 public:
  KeyboardSignalsIgnored() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGINT, &ign, &oldInt_);
    sigaction(SIGQUIT, &ign, &oldQuit_);
  }
  ~KeyboardSignalsIgnored() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
  }

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
};

// A shell run on the terminal may leave another process group in the
// terminal's foreground; take it back so kav can use the terminal again.
void reclaimTerminal() {
  if (!isatty(STDIN_FILENO)) return;
  pid_t mine = getpgrp();
  if (tcgetpgrp(STDIN_FILENO) == mine) return;
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  tcsetpgrp(STDIN_FILENO, mine);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

ProcessStatus runProcess(const ProcessSpec& launch) {
  ProcessStatus result;
  if (launch.program.empty()) {
    result.startError = dos::fileNotFound;
    return result;
  }
  ExecVectors v = buildVectors(launch, launch.environment);
  long maxFd = openFileLimit();
  ReportPipe report;
  if (!report.open()) {
    result.startError = dosErrorOfStart(StartStage::exec, errno);
    return result;
  }
  KeyboardSignalsIgnored quietKeyboard;
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) {
    result.startError = dosErrorOfStart(StartStage::exec, errno);
    return result;
  }
  if (pid == 0) {
    resetSignals();
    dieWithParent(parent);
    if (launch.detached) {
      int null = open("/dev/null", O_RDWR);
      if (null < 0) childFails(report.write, StartStage::redirect);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      if (null > STDERR_FILENO) close(null);
    } else if (!launch.inputFile.empty()) {
      int in = open(launch.inputFile.c_str(), O_RDONLY);
      if (in < 0) childFails(report.write, StartStage::redirect);
      moveTo(in, STDIN_FILENO);
    }
    execChild(launch, v, report.write, maxFd);
  }
  registerChild(pid, false);
  auto failure = report.failure();
  int waitStatus = waitFor(pid);
  unregisterChild(pid);
  reclaimTerminal();
  if (failure) {
    result.startError = dosErrorOfStart(failure->stage, failure->error);
    return result;
  }
  return statusOf(waitStatus);
}

// --- PtyProcess -----------------------------------------------------------

namespace {
// Opens a pseudo-terminal pair; the slave is set up as a dumb terminal of
// the given size that raises no signals.
bool openTerminalPair(int rows, int columns, int& master, int& slave) {
  master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return false;
  const char* slaveName = nullptr;
  if (grantpt(master) == 0 && unlockpt(master) == 0) slaveName = ptsname(master);
  if (slaveName) slave = open(slaveName, O_RDWR | O_NOCTTY);
  if (!slaveName || slave < 0) {
    int err = errno;
    close(master);
    errno = err;
    return false;
  }
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

  termios mode{};
  if (tcgetattr(slave, &mode) == 0) {
    mode.c_lflag &= ~static_cast<tcflag_t>(ISIG);  // Ctrl-C is a byte, not a signal
    mode.c_cc[VERASE] = 0x08;                      // the PC's backspace key
#if defined(IUTF8)
    mode.c_iflag |= IUTF8;
#endif
    tcsetattr(slave, TCSANOW, &mode);
  }
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master, TIOCSWINSZ, &size);
  return true;
}

constexpr std::size_t kReadChunk = 4096;
constexpr std::size_t kMaxReadPerPump = 64 * 1024;
constexpr std::size_t kMaxPendingInput = 64 * 1024;
// After the child has ended, its last output is collected for at most this
// long (something it left behind might keep the terminal open).
constexpr int kDrainQuietMs = 50;
constexpr int kDrainLimitMs = 500;
}  // namespace

PtyProcess::~PtyProcess() {
  if (running_) kill();
}

DosError PtyProcess::start(const ProcessSpec& launch, int rows, int columns) {
  if (running_) return dos::accessDenied;
  status_ = ProcessStatus{};
  hungUp_ = false;
  pendingInput_.clear();
  if (launch.program.empty()) return status_.startError = dos::fileNotFound;
  if (rows < 1) rows = 1;
  if (columns < 1) columns = 1;

  std::vector<EnvironmentChange> changes = launch.environment;
  changes.push_back({"TERM", std::string("dumb")});
  changes.push_back({"LINES", std::to_string(rows)});
  changes.push_back({"COLUMNS", std::to_string(columns)});
  ExecVectors v = buildVectors(launch, changes);
  long maxFd = openFileLimit();

  ReportPipe report;
  if (!report.open()) return status_.startError = dosErrorOfStart(StartStage::terminal, errno);
  int slave = -1;
  if (!openTerminalPair(rows, columns, master_, slave))
    return status_.startError = dosErrorOfStart(StartStage::terminal, errno);

  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) {
    int err = errno;
    close(slave);
    close(master_);
    master_ = -1;
    return status_.startError = dosErrorOfStart(StartStage::exec, err);
  }
  if (pid == 0) {
    resetSignals();
    dieWithParent(parent);
    if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) childFails(report.write, StartStage::terminal);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    execChild(launch, v, report.write, maxFd);
  }
  close(slave);
  registerChild(pid, true);
  pid_ = pid;
  if (auto failure = report.failure()) {
    waitFor(pid);
    unregisterChild(pid);
    close(master_);
    master_ = -1;
    pid_ = -1;
    return status_.startError = dosErrorOfStart(failure->stage, failure->error);
  }
  running_ = true;
  return dos::ok;
}

void PtyProcess::readAvailable(std::string& output) {
  char buffer[kReadChunk];
  std::size_t total = 0;
  while (total < kMaxReadPerPump) {
    ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<std::size_t>(got));
      total += static_cast<std::size_t>(got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    hungUp_ = true;  // end of file, or EIO: nobody holds the other side
    return;
  }
}

void PtyProcess::writePending() {
  while (!pendingInput_.empty() && !hungUp_) {
    ssize_t put = write(master_, pendingInput_.data(), pendingInput_.size());
    if (put > 0) {
      pendingInput_.erase(0, static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    pendingInput_.clear();  // the child's side is gone
    return;
  }
}

void PtyProcess::sendInput(std::string_view bytes) {
  if (!running_) return;
  std::size_t room = kMaxPendingInput - std::min(kMaxPendingInput, pendingInput_.size());
  pendingInput_.append(bytes.substr(0, room));
  writePending();
}

void PtyProcess::pump(std::string& output, int timeoutMs) {
  if (!running_) return;
  if (!hungUp_) {
    pollfd watch{master_, static_cast<short>(POLLIN | (pendingInput_.empty() ? 0 : POLLOUT)), 0};
    if (poll(&watch, 1, timeoutMs) > 0) {
      if (watch.revents & (POLLIN | POLLHUP | POLLERR)) readAvailable(output);
      if (watch.revents & POLLOUT) writePending();
    }
  } else {
    poll(nullptr, 0, timeoutMs);
  }
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0)
    finish(output);
}

// The child has ended (not yet reaped, so its process group id cannot be
// reused): end what it left behind, collect the rest of its output, reap it.
void PtyProcess::finish(std::string& output) {
  ::kill(-pid_, SIGKILL);
  auto started = std::chrono::steady_clock::now();
  while (!hungUp_) {
    auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    if (elapsed >= kDrainLimitMs) break;
    pollfd watch{master_, POLLIN, 0};
    if (poll(&watch, 1, kDrainQuietMs) <= 0) break;
    readAvailable(output);
  }
  status_ = statusOf(waitFor(pid_));
  unregisterChild(pid_);
  close(master_);
  master_ = -1;
  pid_ = -1;
  running_ = false;
}

void PtyProcess::kill() {
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  waitFor(pid_);
  unregisterChild(pid_);
  close(master_);
  master_ = -1;
  pid_ = -1;
  running_ = false;
}

void endChildProcesses() {
  for (auto& slot : gChildren) {
    int value = slot.exchange(0);
    if (value < 0) ::kill(value, SIGKILL);  // the whole group
    if (value != 0) ::kill(value < 0 ? -value : value, SIGKILL);
  }
}

}  // namespace kav::platform
