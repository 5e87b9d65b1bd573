/*
 * Gives archiver adapters a common command line and a common way to run external tools.
 * runArchiverCommandLine sorts the arguments into an inspection or an unpacking and hands them to
 * the archiver's own functions, returning their result. runTool turns the outcome of a process
 * into an exit code as a shell would, and error messages go to standard error.
 */
#include "adapters/adapter.h"

#include <iostream>

#include "platform/dos_error.h"
#include "platform/process.h"

namespace kav::adapters {

int runTool(std::string_view adapter, const std::string& tool, const std::vector<std::string>& arguments,
            const std::string& inputFile) {
  platform::ProcessSpec launch;
  launch.program = tool;
  launch.arguments = arguments;
  launch.inputFile = inputFile;
  platform::ProcessStatus status = platform::runProcess(launch);
  // Start errors are handled before the status code is used; both kinds return 127, the shell's
  // code for a command it can't find.
  if (status.startError == dos::fileNotFound) {
    std::cerr << adapter << ": " << tool << " is not installed\n";
    return 127;
  }
  if (status.startError != dos::ok) {
    std::cerr << adapter << ": cannot start " << tool << " (DOS error " << status.startError << ")\n";
    return 127;
  }
  // Follows the shell's convention: a tool ended by signal 9 gives 137.
  return status.signalled ? 128 + status.code : status.code;
}

// Keeps a tool from reading a file name as an option: "-a.zip" becomes "./-a.zip", the same file.
std::string operand(const std::string& path) { return !path.empty() && path.front() == '-' ? "./" + path : path; }

// Ignores case for ASCII letters only, whatever the locale; other bytes must match exactly.
bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

int usageError(std::string_view adapter, std::string_view message, std::string_view usage) {
  std::cerr << adapter << ": " << message << "\n" << usage;
  return kUsageExitCode;
}

int runArchiverCommandLine(const ArchiverCommands& archiver, int argc, char** argv) {
  const std::string name(archiver.name);
  const std::string usage = "usage: " + name + " L ARCHIVE          list\n" + "       " + name +
                            " T ARCHIVE          test\n" + "       " + name + " X ARCHIVE [DIR]    unpack\n" +
                            "       " + name + " ARCHIVE [DIR]      unpack\n";
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usageError(name, "expected a command", usage);
  const std::string& command = args[0];
  // The command matches in either case, but inspect always receives the lower-case letter.
  for (char inspection : {'l', 'v', 't'}) {
    if (!sameWord(command, std::string(1, inspection))) continue;
    if (args.size() != 2) return usageError(name, "expected one archive", usage);
    return archiver.inspect(inspection, args[1]);
  }
  // first is the index of the archive: 1 after X or E, 0 when the archive comes straight away. "X
  // A.ZIP OUT" has two operands, args[1] and args[2]; "A.ZIP" alone has one, and unpack gets an
  // empty folder name. "X" alone leaves none and is a usage error.
  std::size_t first = sameWord(command, "X") || sameWord(command, "E") ? 1 : 0;
  std::size_t operands = args.size() - first;
  if (operands < 1 || operands > 2) return usageError(name, "expected an archive and a folder", usage);
  return archiver.unpack(args[first], operands == 2 ? args[first + 1] : std::string());
}

}  // namespace kav::adapters
