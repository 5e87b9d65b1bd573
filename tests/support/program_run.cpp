/*
 * Runs a child process with its three standard streams on pipes, feeding its input and collecting
 * both outputs in one poll loop. The loop ends when both outputs reach end of file or the quiet
 * time runs out. Whatever is still open is then closed and the child is reaped, which fills in its
 * exit status or signal.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace kav::testing {
namespace {

// Both ends are close-on-exec: a child that kept the write end of its own input pipe would never
// see end of file there. Copies made by dup2 don't inherit the flag, so descriptors 0 to 2 survive
// execv.
void makePipe(int fds[2]) {
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::string& directory, const ProgramOptions& options) {
  const std::string& input = options.input;
  int in[2], out[2], err[2];
  makePipe(in);
  makePipe(out);
  makePipe(err);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // Comes after the dup2 calls, which would open these descriptors again.
    for (int closed : options.closedDescriptors) ::close(closed);
    for (const auto& [name, value] : options.environment) {
      if (value.empty())
        ::unsetenv(name.c_str());
      else
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    // _exit leaves the stdio buffers copied from the parent unflushed. A directory that can't be
    // entered gives status 126, a failed execv 127.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);

  ProgramRun run;
  std::size_t written = 0;
  int inFd = in[1];
  // With no input the child sees end of file at once; poll skips a negative descriptor.
  if (input.empty()) {
    ::close(inFd);
    inFd = -1;
  }
  struct pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
  std::string* sinks[2] = {&run.standardOutput, &run.standardError};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    // The timeout starts afresh on each round, so it limits silence, not the whole run.
    if (::poll(fds, 3, options.quietSeconds * 1000) <= 0) {
      if (errno == EINTR) continue;
      ::kill(pid, SIGKILL);  // hung: stop it rather than the whole suite
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
    if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = ::write(fds[2].fd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || written == input.size()) {
        ::close(fds[2].fd);
        fds[2].fd = -1;
      }
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (fds[i].fd >= 0) ::close(fds[i].fd);
  }
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  // A killed child keeps status -1 and has its signal set.
  if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) run.signal = WTERMSIG(raw);
  return run;
}

}  // namespace kav::testing
