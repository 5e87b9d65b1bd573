// A stand-in for the archivers and the virus scanner: it tells the test how
// it was called and behaves as the test's environment says.
//
//   KAV_SPY_LOG=FILE   appends a line to FILE: its own file name and each
//                      argument after a '|'; when the first argument names
//                      a folder, a second line "  holds: " and the paths
//                      below it, sorted
//   KAV_SPY_READ=1     reads a line from its keyboard first and logs it as
//                      "  read[<hex>]"
//   KAV_SPY_EXIT=N     ends with return code N (default 0); "signal:N" ends
//                      by signal N
// It also prints "SPY" and its arguments, for the frame it runs in.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::string line = fs::path(argv[0]).filename().string();
  for (int i = 1; i < argc; ++i) line += std::string("|") + argv[i];
  std::cout << "SPY " << line << std::endl;

  std::string log;
  if (argc > 1 && fs::is_directory(argv[1])) {
    std::set<std::string> held;
    for (const auto& entry : fs::recursive_directory_iterator(argv[1]))
      held.insert(fs::relative(entry.path(), argv[1]).string());
    log += "  holds:";
    for (const auto& path : held) log += " " + path;
    log += "\n";
  }
  if (const char* read = std::getenv("KAV_SPY_READ"); read && *read) {
    std::string typed;
    std::getline(std::cin, typed);
    static const char* digits = "0123456789abcdef";
    log += "  read[";
    for (unsigned char c : typed) log += {digits[c >> 4], digits[c & 15]};
    log += "]\n";
  }
  if (const char* file = std::getenv("KAV_SPY_LOG"); file && *file)
    std::ofstream(file, std::ios::app) << line << "\n" << log;

  std::string exit = std::getenv("KAV_SPY_EXIT") ? std::getenv("KAV_SPY_EXIT") : "0";
  if (exit.rfind("signal:", 0) == 0) {
    int signal = std::atoi(exit.c_str() + 7);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return std::atoi(exit.c_str());
}
