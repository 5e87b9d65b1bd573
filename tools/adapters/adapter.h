// What the archiver and scanner adapters share.
//
// The adapters stand in for the DOS programs that KAV.CFG names by default
// (C:\UTIL\PKZIP.EXE, PKUNZIP.EXE, LHA.EXE, ARJ.EXE, SCAN.EXE): each takes
// the command line of its DOS namesake, as kav's default templates build it,
// and runs the Debian tool that does the work -- by absolute path, with an
// argument vector, never through a shell.  The launcher has already turned
// DOS paths into host paths.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kav::adapters {

// Runs `tool` (an absolute path) with `arguments` on the adapter's own
// terminal and waits for it.  Result: its exit code; 128 + the signal when
// a signal ended it; 127 when it could not be started (a message says why).
// `inputFile`, when given, becomes the tool's standard input.
int runTool(std::string_view adapter, const std::string& tool, const std::vector<std::string>& arguments,
            const std::string& inputFile = {});

// A path as an operand that can never read as an option.
std::string operand(const std::string& path);

// Case-insensitive comparison of ASCII words ("l" is "L").
bool sameWord(std::string_view a, std::string_view b);

// Writes "<adapter>: <message>" and the usage lines to standard error;
// returns the exit code for a wrong command line.
int usageError(std::string_view adapter, std::string_view message, std::string_view usage);

inline constexpr int kUsageExitCode = 2;

// The command line shared by the LHA and ARJ adapters:
//   NAME L ARCHIVE   list (V: the verbose list)     -> inspect('l' or 'v')
//   NAME T ARCHIVE   test                           -> inspect('t')
//   NAME X ARCHIVE [DIR]   unpack (E: the same)     -> unpack
//   NAME ARCHIVE [DIR]     unpack: the unpacking template's form
struct ArchiverCommands {
  std::string_view name;
  std::function<int(char command, const std::string& archive)> inspect;
  // `folder` empty: the current directory.
  std::function<int(const std::string& archive, const std::string& folder)> unpack;
};
int runArchiverCommandLine(const ArchiverCommands& archiver, int argc, char** argv);

}  // namespace kav::adapters
