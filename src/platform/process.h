// Child processes: the only code in kav that creates, feeds and reaps them.
//
// A program is always started directly (execve of the given file with an
// argument vector), never through a shell and never searched for on PATH, so
// no text handed to it can become a command of its own.  Two forms:
//  - runProcess: the child runs on the terminal kav was started from, and kav
//    waits for it (the caller hands the terminal over first);
//  - PtyProcess: the child runs on a pseudo-terminal of a given size whose
//    output kav reads and whose keyboard kav writes.  Its line discipline
//    raises no signals, so Ctrl-C and Ctrl-Break reach the child as plain
//    bytes.
// Every child is reaped (no zombie is left), and the process group of a
// pseudo-terminal child is killed when it ends, so nothing it started
// outlives the launch.  endChildProcesses() kills whatever still runs when kav
// itself ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"

namespace kav::platform {

struct EnvironmentChange {
  std::string name;
  std::optional<std::string> value;  // nullopt: the variable is removed
};

struct ProcessSpec {
  std::string program;                         // host path of the program file
  std::vector<std::string> arguments;          // after the program's own name
  std::string workingDirectory;                // empty: kav's own
  std::vector<EnvironmentChange> environment;  // applied to kav's environment
  // Terminal form only: standard input from this file instead of the
  // terminal (empty: the terminal).
  std::string inputFile;
  // Terminal form only: no terminal at all -- standard input is empty and
  // standard output and error are discarded.
  bool detached = false;
};

struct ProcessStatus {
  DosError startError = dos::ok;  // nonzero: the program did not start
  bool signalled = false;         // ended by a signal
  int code = 0;                   // exit code, or the signal's number
};

// Starts `launch.program` on kav's terminal (or detached) and waits for it to
// end.  Meanwhile kav ignores the keyboard's interrupt and quit signals; the
// child gets the default handling of every signal.
ProcessStatus runProcess(const ProcessSpec& launch);

class PtyProcess {
 public:
  PtyProcess() = default;
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;
  // A child still running is killed with its process group and reaped.
  ~PtyProcess();

  // Starts the program on a new pseudo-terminal of rows x columns, with
  // TERM=dumb and LINES/COLUMNS describing that size.  Nonzero: nothing ran.
  DosError start(const ProcessSpec& launch, int rows, int columns);

  // True until the child has ended and its output has been read.
  bool running() const { return running_; }

  // Waits up to `timeoutMs` for output and appends what came to `output`;
  // passes queued keyboard bytes on as the child takes them.
  void pump(std::string& output, int timeoutMs);

  // Queues bytes for the child's keyboard; never blocks.
  void sendInput(std::string_view bytes);

  // How the child ended; meaningful once running() is false.
  const ProcessStatus& status() const { return status_; }

 private:
  void readAvailable(std::string& output);
  void writePending();
  void finish(std::string& output);
  void kill();

  int pid_ = -1;
  int master_ = -1;
  bool running_ = false;
  bool hungUp_ = false;  // the terminal's other side is closed
  std::string pendingInput_;
  ProcessStatus status_;
};

// Kills every child that is still running.  Safe to call from a signal
// handler; meant for kav's exit hooks.
void endChildProcesses();

}  // namespace kav::platform
