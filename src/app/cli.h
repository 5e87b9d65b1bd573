// The command line of kav.
//
//   kav                      the screens, as the program has always started
//   kav -h | --help          answered and ended (platform/command_line.h)
//   kav -V | --version       the same
//   kav NAME [OPTIONS]       one job of the subcommand table (subcommand.h)
//
// Anything else is refused as before: one line on standard error, status 2,
// before any file is looked at.  A subcommand's own options are parsed by
// CLI11; `kav NAME --help` shows them; a bad option is one line on standard
// error and status 2.
#pragma once

#include <optional>

#include "platform/command_line.h"

namespace kav::app {

// std::nullopt without arguments (start the screens); else the exit status
// of what the arguments asked for, which has been done.
std::optional<int> runCommandLine(int argc, const char* const* argv, const platform::ProgramIdentity& program);

}  // namespace kav::app
