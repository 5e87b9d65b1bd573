/*
 * Forks the program onto a pseudo-terminal and feeds what it prints to libvterm, whose screen the
 * text searches read. Output moves only while a member function is running: sending, waiting and
 * the destructor all pull it through takeOutput, which also counts the bytes. Replies that
 * libvterm produces while parsing go straight back to the program through the same master
 * descriptor.
 */
#include "kav_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace kav::bench {
namespace {

// Answers the program's questions to the terminal (cursor position ...).
void answer(const char* bytes, std::size_t length, void* user) {
  const int master = *static_cast<int*>(user);
  while (length > 0) {
    const ssize_t n = ::write(master, bytes, length);
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

}  // namespace

KavTerminal::KavTerminal(const Options& options) : rows_(options.rows), columns_(options.columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  child_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) throw std::runtime_error("forkpty failed");
  if (child_ == 0) {
    // The child leaves by _exit, so the parent's exit handlers and copied stdio buffers are not
    // run or flushed a second time.
    if (::chdir(options.directory.c_str()) != 0) ::_exit(126);
    ::setenv("TERM", "xterm-256color", 1);
    for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::execl(options.program.c_str(), options.program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Keys go in while the output is read: a program drawing after each key
  // would otherwise fill the terminal's output while its input is full.
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  terminal_ = vterm_new(rows_, columns_);
  vterm_set_utf8(terminal_, 1);
  // libvterm keeps this pointer to the member, so the object must stay at its address while the
  // terminal lives.
  vterm_output_set_callback(terminal_, answer, &master_);
  screen_ = vterm_obtain_screen(terminal_);
  vterm_screen_reset(screen_, 1);
}

KavTerminal::~KavTerminal() {
  if (child_ > 0) {
    ::kill(child_, SIGTERM);
    // The program restores the terminal on its way out: read it away.
    for (int i = 0; i < 200 && ::waitpid(child_, nullptr, WNOHANG) == 0; ++i) takeOutput(10);
    // A child already reaped by the loop gives -1 here, not 0, so SIGKILL goes only to one still
    // running.
    if (::waitpid(child_, nullptr, WNOHANG) == 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }
  if (master_ >= 0) ::close(master_);
  if (terminal_) vterm_free(terminal_);
}

void KavTerminal::send(std::string_view keys) {
  while (!keys.empty()) {
    pollfd fd{master_, POLLIN | POLLOUT, 0};
    if (::poll(&fd, 1, 1000) <= 0) continue;
    if ((fd.revents & POLLIN) && !takeOutput(0)) return;  // the program ended
    if (!(fd.revents & POLLOUT)) continue;
    const ssize_t n = ::write(master_, keys.data(), keys.size());
    if (n > 0) keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

void KavTerminal::waitUntilQuiet(int milliseconds) {
  // The start value matches no real count, which forces a first pass; after that, a pass that adds
  // no bytes ends the loop. Each new output restarts the wait.
  for (std::uint64_t before = ~std::uint64_t{0}; before != bytes_;) {
    before = bytes_;
    if (!takeOutput(milliseconds)) return;
  }
}

// True also covers a timeout with nothing read; false means end of file or a read error other than
// EAGAIN.
bool KavTerminal::takeOutput(int timeoutMs) {
  pollfd fd{master_, POLLIN, 0};
  if (::poll(&fd, 1, timeoutMs) <= 0) return true;
  char buffer[65536];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n < 0 && errno == EAGAIN) return true;
  if (n <= 0) return false;  // the program closed the terminal
  bytes_ += static_cast<std::uint64_t>(n);
  vterm_input_write(terminal_, buffer, static_cast<std::size_t>(n));
  return true;
}

bool KavTerminal::shows(std::string_view text) const {
  const std::string screen = screenText();
  // Rows are joined by newlines, so text wrapped across two rows is not found.
  return screen.find(text) != std::string::npos;
}

std::string KavTerminal::screenText() const {
  std::string out;
  for (int row = 0; row < rows_; ++row) {
    for (int col = 0; col < columns_; ++col) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
      // An empty cell holds 0 and becomes a space, keeping columns aligned: 25 rows of 80 give 25
      // * 81 = 2025 characters.
      const std::uint32_t ch = cell.chars[0];
      out += ch == 0 ? ' ' : ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    out += '\n';
  }
  return out;
}

bool KavTerminal::waitFor(std::string_view text, double timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  // Text already on the screen succeeds at once, so wait for words the earlier screen lacked.
  while (!shows(text)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (!takeOutput(100)) return shows(text);
  }
  return true;
}

}  // namespace kav::bench
