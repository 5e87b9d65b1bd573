// Starting outside programs: the archivers and the virus scanner in a window
// of the screen, the command interpreter on the whole terminal, and the
// credit program without any screen at all.
//
// Nothing is swapped out on this host: every child has its own memory.  A
// program is started directly with an argument vector (child_command.h), in
// the board's main directory; no shell ever reads a command line built from
// board data.  No launch failure is shown on the screen; the callers decide.
//
// Each operation comes in two forms: one on the installed console
// (launchConsole(), launch_console.h) with the names the callers use, and
// one on a console given explicitly.
#pragma once

#include "external/launch_console.h"
#include "external/launch_types.h"
#include "platform/text.h"

namespace kav::external {

// The plain form: the terminal is handed to the program until it ends, then
// the screen is shown again.  `showSwapMessage` writes, on the second line of
// the cleared terminal, "Running <program>..." -- where the DOS program told
// how much memory it swapped out, which means nothing here.
LaunchResult runSwapped(bool showSwapMessage, const Text& programPath, const Text& commandTail);
LaunchResult runSwapped(LaunchConsole& console, bool showSwapMessage, const Text& programPath, const Text& commandTail);

// The windowed form: the program runs on a terminal the size of `window`;
// its output is drawn there in the window's attribute (window_output.h,
// host_output_filter.h), and keys typed meanwhile -- the type-ahead queue
// first -- go to it.  Ctrl-C and Ctrl-Break reach it as keys, never as
// signals.  `showSwapMessage` writes the message of runSwapped in the window.
LaunchResult runSwappedInWindow(bool showSwapMessage, const Text& programPath, const Text& commandTail,
                                const LaunchWindow& window);
LaunchResult runSwappedInWindow(LaunchConsole& console, bool showSwapMessage, const Text& programPath,
                                const Text& commandTail, const LaunchWindow& window);

// The shell command: saves the screen, hands the terminal to the command
// interpreter (cleared screen, the message on its second line), and puts the
// program's screen back exactly as it was.  The result tells whether the
// interpreter could be started.
LaunchResult shellToDos();
LaunchResult shellToDos(LaunchConsole& console);

// A program run without the screen, as the credit program is: its input is
// empty, its output discarded, and nothing is shown before or after it.
// Example: runDirect("UTS.EXE", "5 -1 -120").
LaunchResult runDirect(const Text& programPath, const Text& commandTail);

}  // namespace kav::external
