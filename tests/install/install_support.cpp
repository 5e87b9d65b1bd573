/*
 * Finds programs on PATH, runs them under a fixed locale, and reads back the folders and files
 * they leave. Tests pass what findOnPath returns to runWith, which fills a ProgramOptions and
 * leaves the running to runProgram.
 */
#include "install/install_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace kav::testing {

namespace fs = std::filesystem;

std::string findOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty field of PATH means the current directory, as a shell reads it.
    std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + std::string(name);
    // A folder can pass X_OK too, so the file type is checked as well.
    if (::access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate)) return candidate;
  }
  return {};
}

ProgramRun runWith(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
                   std::vector<std::pair<std::string, std::string>> environment, int quietSeconds) {
  ProgramOptions options;
  options.quietSeconds = quietSeconds;
  options.arguments = arguments;
  options.environment = {{"LANG", "C.UTF-8"}, {"LC_ALL", ""}, {"DESTDIR", ""}};
  // The caller's pairs follow the defaults: the manual page test's LANG=C comes after C.UTF-8.
  options.environment.insert(options.environment.end(), environment.begin(), environment.end());
  return runProgram(program, directory, options);
}

std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kav::testing
