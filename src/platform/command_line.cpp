/*
 * Answers a lone help or version argument on standard output and refuses other arguments with a
 * usage line on standard error. answerCommandLine() picks the case, and its result is either the
 * exit status or nothing, which lets the program run.
 */
#include "platform/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace kav::platform {
namespace {

constexpr int kWriteFailedStatus = 1;

std::string usageLine(const ProgramIdentity& program) {
  return "usage: " + std::string(program.name) + " [--help | --version]";
}

std::string helpText(const ProgramIdentity& program) {
  return usageLine(program) + "\n\n" + std::string(program.description) +
         "\n\n"
         "  -h, --help     show this text and end\n"
         "  -V, --version  show the version and end\n";
}

// An argument as it may be shown on a terminal: control characters, which
// could steer the terminal, become '?'.
std::string shown(std::string_view argument) {
  std::string text;
  for (char c : argument) {
    // Compared unsigned, since with a signed char bytes from 0x80 up would count as below 0x20 and
    // turn into '?'.
    unsigned char byte = static_cast<unsigned char>(c);
    text += byte < 0x20 || byte == 0x7F ? '?' : c;
  }
  return text;
}

void printError(const std::string& line) {
  std::string bytes = line + "\n";
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

int printAnswer(const ProgramIdentity& program, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Buffered output may fail only when flushed, and ferror catches a failure from the write
  // before. errno is then saved before other calls can change it.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  int cause = errno;
  printError(std::string(program.name) + ": cannot write to standard output: " + std::strerror(cause));
  return kWriteFailedStatus;
}

bool asksForHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }
bool asksForVersion(std::string_view argument) { return argument == "--version" || argument == "-V"; }

}  // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv, const ProgramIdentity& program) {
  if (argc <= 1) return std::nullopt;
  std::string_view argument = argv[1];
  if (argc == 2 && asksForHelp(argument)) return printAnswer(program, helpText(program));
  if (argc == 2 && asksForVersion(argument)) {
    return printAnswer(program, std::string(program.name) + " " + std::string(program.version) + "\n");
  }
  // Name the first argument that cannot stand where it is.
  std::string_view refused = asksForHelp(argument) || asksForVersion(argument) ? argv[2] : argument;
  printError(std::string(program.name) + ": unexpected argument '" + shown(refused) + "'; " + usageLine(program));
  return kUsageErrorStatus;
}

}  // namespace kav::platform
