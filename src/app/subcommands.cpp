// The table of kav's subcommands (subcommand.h).  Each command's options
// and job are in src/app/commands/, one file per command.
#include "app/subcommand.h"

#include <array>

#include "app/commands/commands.h"

namespace kav::app {

std::span<const Subcommand> subcommands() {
  static const std::array<Subcommand, 0> table = {};
  return table;
}

}  // namespace kav::app
