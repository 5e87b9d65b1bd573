#include "launch/child_run.h"

#include <string>

#include "launch/child_keys.h"
#include "launch/host_output_filter.h"
#include "platform/dos_path.h"
#include "platform/io_errors.h"
#include "platform/process.h"

namespace kav::launch {
namespace {

// How long one turn of the loop of a program on its own terminal waits for
// its output and for a key: short enough that typing and output feel
// immediate.
constexpr int kTurnMs = 10;

// A child still running when kav ends is killed, whatever ends kav.  Exit
// hooks run once; the hook is laid again by the next launch after that.
// The exit hooks are the process's, so whether this one is laid is too.
bool gExitHookLaid = false;

void endChildrenAtExit() {
  if (gExitHookLaid) return;
  gExitHookLaid = true;
  platform::addExitHook([] {
    gExitHookLaid = false;
    platform::endChildProcesses();
  });
}

platform::ProcessSpec specFor(const ChildCommand& command) {
  platform::ProcessSpec launch;
  launch.program = command.program;
  launch.arguments = command.arguments;
  launch.workingDirectory = platform::currentDirectory();
  return launch;
}

std::uint16_t exitWord(const platform::ProcessStatus& status) {
  std::uint16_t type = status.signalled ? kEndedBySignal : kEndedNormally;
  return static_cast<std::uint16_t>((type << 8) | (status.code & 0xFF));
}

LaunchResult resultOf(const platform::ProcessStatus& status) {
  LaunchResult result;
  result.status = status.startError;
  if (status.startError == dos::ok) result.exitCode = exitWord(status);
  return result;
}

LaunchResult notStarted(const ChildCommand& command) {
  LaunchResult result;
  result.status = command.status;
  return result;
}

}  // namespace

LaunchResult runOnTerminal(const ChildCommand& command) {
  endChildrenAtExit();
  if (command.status != dos::ok) return notStarted(command);
  return resultOf(platform::runProcess(specFor(command)));
}

LaunchResult runOnOwnTerminal(const ChildCommand& command, int rows, int columns, ChildTerminal& terminal) {
  endChildrenAtExit();
  if (command.status != dos::ok) return notStarted(command);
  LaunchResult result;
  platform::PtyProcess child;
  result.status = child.start(specFor(command), rows, columns);
  if (result.status != dos::ok) return result;

  HostOutputFilter filter;
  std::string received;
  Text text;
  while (child.running()) {
    received.clear();
    child.pump(received, kTurnMs);
    text.clear();
    filter.feed(received, text);
    if (!child.running()) filter.finish(text);
    if (!text.empty()) terminal.show(text);
    if (!child.running()) break;
    for (std::uint16_t key = terminal.nextKey(received.empty() ? kTurnMs : 0); key != 0; key = terminal.nextKey(0))
      child.sendInput(childInputForKey(key));
  }
  result.exitCode = exitWord(child.status());
  return result;
}

LaunchResult runDirect(const Text& programPath, const Text& commandTail) {
  endChildrenAtExit();
  const ChildCommand command = prepareChildCommand(programPath, commandTail);
  if (command.status != dos::ok) return notStarted(command);
  platform::ProcessSpec launch = specFor(command);
  launch.detached = true;
  return resultOf(platform::runProcess(launch));
}

}  // namespace kav::launch
