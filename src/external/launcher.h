// Starting outside programs on the screen: the archivers and the virus
// scanner in a window of the screen, the command interpreter on the whole
// terminal.  The programs are started and their output collected by
// launch/child_run.h; this is what the screen does around them.  The
// credit program runs without any screen at all (launch::runDirect).
//
// No launch failure is shown on the screen; the callers decide.
//
// Each operation comes in two forms: one on the installed console
// (launchConsole(), launch_console.h) with the names the callers use, and
// one on a console given explicitly.
#pragma once

#include "external/launch_console.h"
#include "external/launch_window.h"
#include "launch/launch_result.h"
#include "platform/text.h"

namespace kav::external {

// The plain form: the terminal is handed to the program until it ends, then
// the screen is shown again.  `showSwapMessage` writes, on the second line of
// the cleared terminal, "Running <program>..." -- where the DOS program told
// how much memory it swapped out, which means nothing here.
launch::LaunchResult runSwapped(bool showSwapMessage, const Text& programPath, const Text& commandTail);
launch::LaunchResult runSwapped(LaunchConsole& console, bool showSwapMessage, const Text& programPath,
                                const Text& commandTail);

// The windowed form: the program runs on a terminal the size of `window`;
// its output is drawn there in the window's attribute (window_output.h),
// and keys typed meanwhile -- the type-ahead queue first -- go to it.
// Ctrl-C and Ctrl-Break reach it as keys, never as signals.
// `showSwapMessage` writes the message of runSwapped in the window.
launch::LaunchResult runSwappedInWindow(bool showSwapMessage, const Text& programPath, const Text& commandTail,
                                        const LaunchWindow& window);
launch::LaunchResult runSwappedInWindow(LaunchConsole& console, bool showSwapMessage, const Text& programPath,
                                        const Text& commandTail, const LaunchWindow& window);

// The shell command: saves the screen, hands the terminal to the command
// interpreter (cleared screen, the message on its second line), and puts the
// program's screen back exactly as it was.  The result tells whether the
// interpreter could be started.
launch::LaunchResult shellToDos();
launch::LaunchResult shellToDos(LaunchConsole& console);

}  // namespace kav::external
