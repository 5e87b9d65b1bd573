/*
 * Turns a program path and a command tail into something the host can execute. prepareChildCommand
 * cuts both to length, takes the interpreter or the named program, and returns early on a nonzero
 * status, leaving the tail unread. Otherwise splitCommandTail yields CP437 arguments and
 * hostArgument makes each a host path or UTF-8 text. notStartedText repeats the interpreter lookup
 * to name it in a failure. Nothing is kept between calls.
 */
#include "launch/child_command.h"

#include <algorithm>
#include <cstdlib>

#include "platform/dos_path.h"

namespace kav::launch {
namespace {

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }

bool isAsciiLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The command interpreter for an empty program path.
ChildCommand commandInterpreter() {
  ChildCommand command;
  std::string path = environmentValue("COMSPEC");
  if (path.empty()) path = environmentValue("SHELL");
  if (path.empty()) path = "/bin/sh";
  // A value such as "C:\COMMAND.COM" is resolved, and the resolver takes CP437, hence the
  // conversion; "/bin/bash" has neither drive nor backslash and is used as it stands.
  if (isDosPathArgument(path)) {
    platform::HostPath host = platform::resolveDosPath(platform::utf8ToCp437(path));
    command.status = host.error;
    path = host.path;
  }
  command.program = path;
  return command;
}

ChildCommand namedProgram(Text path) {
  ChildCommand command;
  while (!path.empty() && isBlank(path.back())) path.pop_back();
  if (path.empty()) {
    command.status = dos::fileNotFound;
    return command;
  }
  platform::HostPath host = platform::resolveDosPath(path);
  command.status = host.error;
  command.program = host.path;
  return command;
}

std::string hostArgument(const Text& argument) {
  if (isDosPathArgument(argument)) {
    platform::HostPath host = platform::resolveDosPath(argument);
    // A failed resolution falls through to the plain text: one odd argument does not stop the
    // launch.
    if (host.error == dos::ok && !host.path.empty()) {
      // A path never reads as an option of the program.
      return host.path.front() == '-' ? "./" + host.path : host.path;
    }
  }
  return platform::cp437ToUtf8(argument);
}

}  // namespace

bool isDosPathArgument(std::string_view argument) {
  if (argument.size() >= 2 && isAsciiLetter(argument[0]) && argument[1] == ':') return true;
  return argument.find('\\') != std::string_view::npos;
}

// For the tail a "b c"d "" the result is three arguments: a, then b cd, since a quote does not end
// an argument, then an empty one. An unclosed quote runs to the end of the tail.
std::vector<Text> splitCommandTail(std::string_view tail) {
  std::vector<Text> arguments;
  Text current;
  bool inArgument = false;
  bool quoted = false;
  for (char ch : tail) {
    if (ch == '"') {
      quoted = !quoted;
      // Marks even an empty pair of quotes as an argument.
      inArgument = true;
    } else if (isBlank(ch) && !quoted) {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += ch;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(current);
  return arguments;
}

Text tailArgument(const Text& argument) {
  const bool blank = std::any_of(argument.begin(), argument.end(), isBlank);
  return blank ? "\"" + argument + "\"" : argument;
}

Text notStartedText(const Text& programPath, DosError status) {
  Text name = programPath;
  while (!name.empty() && isBlank(name.back())) name.pop_back();
  // Tests the path as given, not the trimmed name: an empty path means the interpreter, blanks
  // alone name nothing, just as in prepareChildCommand.
  if (programPath.empty()) {
    const ChildCommand interpreter = commandInterpreter();
    name = "the shell " + platform::utf8ToCp437(interpreter.program);
  } else if (name.empty()) {
    return "Cannot start a program: the command names none.";
  }
  return "Cannot start " + name + ": " + Text(platform::dosErrorWords(status)) + ".";
}

ChildCommand prepareChildCommand(const Text& programPath, const Text& commandTail) {
  Text path = programPath.substr(0, kMaxProgramPath);
  ChildCommand command = path.empty() ? commandInterpreter() : namedProgram(path);
  if (command.status != dos::ok) return command;
  // The cut comes before splitting and conversion, so it counts CP437 characters, quotes included;
  // a closing quote cut off leaves the last argument open to the end.
  for (const Text& argument : splitCommandTail(std::string_view(commandTail).substr(0, kMaxCommandTail)))
    command.arguments.push_back(hostArgument(argument));
  return command;
}

}  // namespace kav::launch
