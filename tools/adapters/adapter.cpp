#include "adapters/adapter.h"

#include <iostream>

#include "platform/dos_error.h"
#include "platform/process.h"

namespace kav::adapters {

int runTool(std::string_view adapter, const std::string& tool, const std::vector<std::string>& arguments,
            const std::string& inputFile) {
  platform::ProcessSpec spec;
  spec.program = tool;
  spec.arguments = arguments;
  spec.inputFile = inputFile;
  platform::ProcessStatus status = platform::runProcess(spec);
  if (status.startError == dos::fileNotFound) {
    std::cerr << adapter << ": " << tool << " is not installed\n";
    return 127;
  }
  if (status.startError != dos::ok) {
    std::cerr << adapter << ": cannot start " << tool << " (DOS error " << status.startError << ")\n";
    return 127;
  }
  return status.signalled ? 128 + status.code : status.code;
}

std::string operand(const std::string& path) {
  return !path.empty() && path.front() == '-' ? "./" + path : path;
}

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

}  // namespace kav::adapters
