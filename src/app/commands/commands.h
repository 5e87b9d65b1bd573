// The subcommands' definitions, one per file in this folder; the table in
// subcommands.cpp lists them.  Each declares its options on `command` and
// returns the routine that runs it (subcommand.h).
#pragma once

#include "app/subcommand.h"

namespace kav::app::commands {

SubcommandRun defineImport(CLI::App& command);
SubcommandRun defineCheck(CLI::App& command);
SubcommandRun definePurge(CLI::App& command);
SubcommandRun defineList(CLI::App& command);
SubcommandRun defineSort(CLI::App& command);
SubcommandRun defineSizes(CLI::App& command);
SubcommandRun defineDupes(CLI::App& command);

}  // namespace kav::app::commands
