// How a launch's program path and command tail become the program to execute
// and its argument vector.
//
//  - The program path is cut at 63 characters and the command tail at 126,
//    the limits of the DOS start request.
//  - The program path is a DOS path (platform/dos_path.h); it is never
//    looked up on PATH.  Blanks after it (the separator a template leaves)
//    are ignored; a path of blanks only names no program.
//  - An empty program path means the command interpreter: COMSPEC when set
//    and not empty, else SHELL, else /bin/sh.  These come from the host's
//    environment and are host paths, unless one is spelled as a DOS path.
//    The command tail is passed to it as it is: no "/C" is added.
//  - The tail is split into arguments at blanks; double quotes group blanks
//    into an argument and are removed.  A backslash is an ordinary character
//    (it separates DOS path components).
//  - An argument that is a DOS path (a drive prefix "X:" or a backslash) is
//    passed as its host path; when it cannot be resolved it is passed as
//    written.  Every other argument is passed as written, in UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
#include "platform/text.h"

namespace kav::launch {

inline constexpr std::size_t kMaxProgramPath = 63;
inline constexpr std::size_t kMaxCommandTail = 126;

struct ChildCommand {
  DosError status = dos::ok;           // nonzero: there is nothing to start
  std::string program;                 // host path
  std::vector<std::string> arguments;  // host texts (UTF-8)
};

ChildCommand prepareChildCommand(const Text& programPath, const Text& commandTail);

// The tail's arguments, as written (quotes removed).
std::vector<Text> splitCommandTail(std::string_view tail);

// `argument` written so that the tail carries it as one argument: in double
// quotes when it holds a blank or a tab.  It must hold no double quote.
Text tailArgument(const Text& argument);

// What a launch that could not start tells the operator, naming the program
// (the command interpreter when `programPath` is empty):
// "Cannot start C:\\UTIL\\NOPE.EXE: file not found."
Text notStartedText(const Text& programPath, DosError status);

// True for a drive prefix ("C:...") or a text holding a backslash.
bool isDosPathArgument(std::string_view argument);

}  // namespace kav::launch
