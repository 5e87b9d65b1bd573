/*
 * Runs an outside program on the whole terminal or inside a window of the screen, and returns the
 * launch result without showing failures. The plain form suspends the console around the child.
 * The windowed form keeps the screen up and passes output and keys between child and console
 * through WindowTerminal.
 */
#include "external/launcher.h"

#include "external/window_output.h"
#include "launch/child_command.h"
#include "launch/child_run.h"
#include "platform/dos_error.h"

namespace kav::external {

using launch::ChildCommand;
using launch::LaunchResult;

namespace {

// The host form of the swap message.
Text launchMessage(const ChildCommand& command, const Text& programPath) {
  // The prepared path is UTF-8 and is converted for the CP437 screen; if preparation failed, the
  // caller's own path is named instead.
  Text name = command.status == dos::ok ? platform::utf8ToCp437(command.program) : programPath;
  return "Running " + name + "...";
}

// A windowed program's terminal: its output drawn in the window, the keys
// from the console.
class WindowTerminal final : public launch::ChildTerminal {
 public:
  WindowTerminal(LaunchConsole& console, WindowOutput& output) : console_(console), output_(output) {}

  void show(const Text& output) override {
    output_.write(output);
    // Drawing cells does not show them, so each piece of output needs its refresh.
    console_.refresh();
  }
  std::uint16_t nextKey(int timeoutMs) override { return console_.pollKey(timeoutMs); }

 private:
  LaunchConsole& console_;
  WindowOutput& output_;
};

}  // namespace

LaunchResult runSwapped(LaunchConsole& console, bool showSwapMessage, const Text& programPath,
                        const Text& commandTail) {
  const ChildCommand command = launch::prepareChildCommand(programPath, commandTail);
  // Must come before writePlain, which writes on the suspended terminal. A failed launch comes
  // back as a result, so resume still follows.
  console.suspend();
  if (showSwapMessage) console.writePlain("\r\n" + launchMessage(command, programPath) + "\r\n");
  const LaunchResult result = launch::runOnTerminal(command);
  console.resume();
  return result;
}

LaunchResult runSwappedInWindow(LaunchConsole& console, bool showSwapMessage, const Text& programPath,
                                const Text& commandTail, const LaunchWindow& window) {
  const ChildCommand command = launch::prepareChildCommand(programPath, commandTail);
  // Starts at the console's cursor, moved into the window if outside it, so successive programs
  // continue one another's output.
  WindowOutput output(console, window);
  if (showSwapMessage) {
    output.write("\r\n" + launchMessage(command, programPath));
    console.refresh();
  }
  WindowTerminal terminal(console, output);
  return launch::runOnOwnTerminal(command, output.rows(), output.columns(), terminal);
}

LaunchResult shellToDos(LaunchConsole& console) {
  SavedScreen saved = console.saveScreen();
  // The empty path and tail stand for the command interpreter.
  const LaunchResult result = runSwapped(console, true, Text(), Text());
  console.restoreScreen(saved);
  return result;
}

LaunchResult runSwapped(bool showSwapMessage, const Text& programPath, const Text& commandTail) {
  // The temporary console lives until the full expression ends, so it outlasts the run.
  return runSwapped(*launchConsole(), showSwapMessage, programPath, commandTail);
}

LaunchResult runSwappedInWindow(bool showSwapMessage, const Text& programPath, const Text& commandTail,
                                const LaunchWindow& window) {
  return runSwappedInWindow(*launchConsole(), showSwapMessage, programPath, commandTail, window);
}

LaunchResult shellToDos() { return shellToDos(*launchConsole()); }

}  // namespace kav::external
