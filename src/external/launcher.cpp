#include "external/launcher.h"

#include "external/child_command.h"
#include "external/child_keys.h"
#include "external/host_output_filter.h"
#include "external/window_output.h"
#include "platform/dos_path.h"
#include "platform/io_errors.h"
#include "platform/process.h"

namespace kav::external {
namespace {

// How long one turn of the windowed loop waits for the child's output and
// for a key: short enough that typing and output feel immediate.
constexpr int kTurnMs = 10;

// A child still running when kav ends is killed, whatever ends kav.  Exit
// hooks run once; the hook is laid again by the next launch after that.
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

// The host form of the swap message.
Text launchMessage(const ChildCommand& command, const Text& programPath) {
  Text name = command.status == dos::ok ? platform::utf8ToCp437(command.program) : programPath;
  return "Running " + name + "...";
}

}  // namespace

LaunchResult runSwapped(LaunchConsole& console, bool showSwapMessage, const Text& programPath,
                        const Text& commandTail) {
  endChildrenAtExit();
  ChildCommand command = prepareChildCommand(programPath, commandTail);
  console.suspend();
  if (showSwapMessage) console.writePlain("\r\n" + launchMessage(command, programPath) + "\r\n");
  LaunchResult result;
  if (command.status != dos::ok)
    result.status = command.status;
  else
    result = resultOf(platform::runProcess(specFor(command)));
  console.resume();
  return result;
}

LaunchResult runSwappedInWindow(LaunchConsole& console, bool showSwapMessage, const Text& programPath,
                                const Text& commandTail, const LaunchWindow& window) {
  endChildrenAtExit();
  ChildCommand command = prepareChildCommand(programPath, commandTail);
  WindowOutput output(console, window);
  if (showSwapMessage) {
    output.write("\r\n" + launchMessage(command, programPath));
    console.refresh();
  }
  LaunchResult result;
  if (command.status != dos::ok) {
    result.status = command.status;
    return result;
  }
  platform::PtyProcess child;
  result.status = child.start(specFor(command), output.rows(), output.columns());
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
    if (!text.empty()) {
      output.write(text);
      console.refresh();
    }
    if (!child.running()) break;
    for (std::uint16_t key = console.pollKey(received.empty() ? kTurnMs : 0); key != 0; key = console.pollKey(0))
      child.sendInput(childInputForKey(key));
  }
  result.exitCode = exitWord(child.status());
  return result;
}

LaunchResult shellToDos(LaunchConsole& console) {
  SavedScreen saved = console.saveScreen();
  const LaunchResult result = runSwapped(console, true, Text(), Text());
  console.restoreScreen(saved);
  return result;
}

LaunchResult runDirect(const Text& programPath, const Text& commandTail) {
  endChildrenAtExit();
  ChildCommand command = prepareChildCommand(programPath, commandTail);
  LaunchResult result;
  if (command.status != dos::ok) {
    result.status = command.status;
    return result;
  }
  platform::ProcessSpec launch = specFor(command);
  launch.detached = true;
  return resultOf(platform::runProcess(launch));
}

LaunchResult runSwapped(bool showSwapMessage, const Text& programPath, const Text& commandTail) {
  return runSwapped(launchConsole(), showSwapMessage, programPath, commandTail);
}

LaunchResult runSwappedInWindow(bool showSwapMessage, const Text& programPath, const Text& commandTail,
                                const LaunchWindow& window) {
  return runSwappedInWindow(launchConsole(), showSwapMessage, programPath, commandTail, window);
}

LaunchResult shellToDos() { return shellToDos(launchConsole()); }

}  // namespace kav::external
