// Running outside programs -- the archivers, the virus scanner, the command
// interpreter, the credit program -- and collecting what they write, with
// no screen: on kav's own terminal, on a terminal of their own whose output
// kav collects, or with no terminal at all.
//
// Nothing is swapped out on this host: every child has its own memory.  A
// program is started directly with an argument vector (child_command.h), in
// the board's main directory; no shell ever reads a command line built from
// board data.  A child still running when kav ends is killed, whatever ends
// kav.  Nothing is shown here: the callers decide what a launch shows and
// what a failure tells (the screen's launcher: external/launcher.h).
#pragma once

#include <cstdint>

#include "launch/child_command.h"
#include "launch/launch_result.h"
#include "platform/text.h"

namespace kav::launch {

// What a program run on a terminal of its own talks to.
class ChildTerminal {
 public:
  virtual ~ChildTerminal() = default;
  // What the program wrote, in CP437 with the terminal's escape sequences
  // dropped (host_output_filter.h); never empty.
  virtual void show(const Text& output) = 0;
  // The next key typed for the program (PC key code: character in the low
  // byte, scan code in the high byte), waiting at most `timeoutMs`; 0 when
  // none came.  It reaches the program as child_keys.h says.
  virtual std::uint16_t nextKey(int timeoutMs) = 0;
};

// The prepared `command` on kav's terminal, which the caller has handed
// over, until it ends.  A command that names nothing to start
// (command.status) runs nothing and gives that status.
LaunchResult runOnTerminal(const ChildCommand& command);

// The prepared `command` on a terminal of `rows` by `columns` of its own:
// its output goes to `terminal` as it comes, and the keys `terminal` gives
// go to the program.  Ctrl-C and Ctrl-Break reach it as keys, never as
// signals.
LaunchResult runOnOwnTerminal(const ChildCommand& command, int rows, int columns, ChildTerminal& terminal);

// A program run without any terminal, as the credit program and the
// import's unpacker are: its input is empty, its output discarded.
// Example: runDirect("UTS.EXE", "5 -1 -120").
LaunchResult runDirect(const Text& programPath, const Text& commandTail);

}  // namespace kav::launch
