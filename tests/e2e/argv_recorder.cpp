// A stand-in for an outside program: it appends one line to the file named
// by KAV_ARGV_LOG -- the name it was started under, then each argument,
// every one in hex so that no character of it can be mistaken for a
// separator -- and ends with return code 0.  Copies of it stand for the
// archivers, the scanner, the credit program and the shell, and for the
// commands a shell would run if one ever read a board's text: whatever ran
// is in the log.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  static const char* digits = "0123456789abcdef";
  auto hex = [](const std::string& text) {
    std::string out;
    for (unsigned char c : text) out += {digits[c >> 4], digits[c & 15]};
    return out;
  };
  std::string line = hex(std::filesystem::path(argv[0]).filename().string());
  for (int i = 1; i < argc; ++i) line += " " + hex(argv[i]);
  if (const char* log = std::getenv("KAV_ARGV_LOG"); log && *log) std::ofstream(log, std::ios::app) << line << "\n";
  return 0;
}
