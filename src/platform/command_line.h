// The command line of kav and kavcfg.
//
// Both programs are started without arguments and then do their work.  For
// an operator at a shell they also answer exactly one of two arguments:
//   -h, --help     a short text on standard output, status 0
//   -V, --version  "<program> <version>" on standard output, status 0
// Anything else (an unknown argument, a second argument, an empty one) is
// refused with one usage line on standard error and status 2, before the
// program has looked at or touched any file.
#pragma once

#include <optional>
#include <string_view>

namespace kav::platform {

inline constexpr int kUsageErrorStatus = 2;

// What a program says about itself.  ASCII texts.
struct ProgramIdentity {
  std::string_view name;         // "kav"
  std::string_view version;      // "1.03"
  std::string_view description;  // the body of --help: lines, no final line break
};

// Looks at the arguments (argv[0] is the program's own name and is not
// looked at).  No arguments: std::nullopt, and the program runs as usual.
// Otherwise the answer has been printed and the result is the status to
// end with; a help or version text that cannot be written (standard output
// closed or full) is told on standard error and gives status 1.
std::optional<int> answerCommandLine(int argc, const char* const* argv, const ProgramIdentity& program);

}  // namespace kav::platform
