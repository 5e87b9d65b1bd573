// The subcommands of kav (`kav check`, `kav sort`, ...): jobs run from a
// shell or a scheduled job, without the screens.
//
// Every subcommand is one entry of the table in subcommands.cpp: its name,
// a one-line summary for `kav --help`, and a routine that declares its
// options on the CLI11 command and hands back what runs the job once the
// arguments are parsed.  Adding a subcommand is adding its entry there (and
// its source file to CMakeLists.txt); the parsing, the help, the usage
// errors and the exit statuses are the same for all of them (cli.h).
//
//   Subcommand{"sizes", "take the recorded sizes from the disk", [](CLI::App& cmd) {
//     auto options = std::make_shared<SizesOptions>();
//     addAreaOption(cmd, options->area);
//     return [options] { return runSizes(*options); };
//   }}
#pragma once

#include <functional>
#include <span>

namespace CLI {  // NOLINT(readability-identifier-naming): CLI11 names it
class App;
}

namespace kav::app {

// Runs the job once the arguments are parsed; gives the exit status
// (command_support.h).
using SubcommandRun = std::function<int()>;

struct Subcommand {
  const char* name;     // as typed: "check"
  const char* summary;  // one line for kav --help and kav NAME --help
  // Declares the options on `command` (bound to state the returned routine
  // shares) and returns the routine.
  std::function<SubcommandRun(CLI::App& command)> define;
};

// Every subcommand, in the order kav --help lists them.
std::span<const Subcommand> subcommands();

}  // namespace kav::app
