/*
 * Routes the arguments of the program. When the first one equals a name in the subcommand table, a
 * CLI11 parser is built for that subcommand alone: its define routine declares the options, the
 * parse fills them, and the routine that define returned does the job. Other arguments, or none,
 * go to the platform's own answerer, with the subcommand list added to the help text.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <string_view>

#include "app/command_support.h"
#include "app/subcommand.h"

namespace kav::app {
namespace {

const Subcommand* findSubcommand(std::string_view name) {
  for (const Subcommand& command : subcommands())
    if (name == command.name) return &command;
  return nullptr;
}

// The program's --help body with the subcommands listed after it.
std::string describedWithSubcommands(std::string_view description) {
  std::string text(description);
  text += "\n\nJobs for the shell and for scheduled runs, without the screens:\n";
  for (const Subcommand& command : subcommands()) {
    std::string name = "  kav " + std::string(command.name);
    // Pads the name to 14 columns but keeps at least one blank before the summary: "  kav list"
    // has 10 characters and grows to 14, while 15 characters would grow to 16.
    name.resize(std::max<std::size_t>(name.size() + 1, 14), ' ');
    text += name + command.summary + "\n";
  }
  text += "'kav COMMAND --help' shows a command's options; kav(1) has examples.";
  return text;
}

int runSubcommand(const Subcommand& subcommand, int argc, const char* const* argv) {
  CLI::App command(subcommand.summary, std::string("kav ") + subcommand.name);
  command.set_help_flag("-h,--help", "show this text and end");
  SubcommandRun run = subcommand.define(command);
  try {
    // argv[1] is the subcommand's name; CLI11 takes it as the program name.
    command.parse(argc - 1, argv + 1);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp is itself a ParseError, so it has to be caught first, or a request for help
    // would end as a bad option with status 2.
    return writeOutput(command.help()) ? kStatusAllWell : kStatusNotDone;
  } catch (const CLI::ParseError& error) {
    printProblem(std::string("kav ") + subcommand.name + ": " + error.what() + " (kav " + subcommand.name +
                 " --help shows the options)");
    return kStatusUsage;
  }
  return run();
}

}  // namespace

std::optional<int> runCommandLine(int argc, const char* const* argv, const platform::ProgramIdentity& program) {
  if (argc > 1) {
    if (const Subcommand* subcommand = findSubcommand(argv[1])) return runSubcommand(*subcommand, argc, argv);
  }
  const std::string description = describedWithSubcommands(program.description);
  platform::ProgramIdentity described = program;
  described.description = description;
  return platform::answerCommandLine(argc, argv, described);
}

}  // namespace kav::app
