// kav as the operator runs it, for the benchmarks: the real program in a
// pseudo-terminal of 80 x 25 (xterm-256color), keys written to it as the
// terminal sends them, its output read and laid out on a screen by a
// terminal emulator (libvterm), so a benchmark can wait for what the
// operator waits for -- a message on the screen -- and count the bytes the
// terminal had to take.
//
//   KavTerminal kav({.program = kavPath, .directory = board});
//   kav.waitFor("File Areas");
//   kav.send("f");                       // keys, as the terminal sends them
//   const auto start = Clock::now();
//   kav.send(kAltT + kAltZ);
//   kav.waitFor("Sizes of 9999 entries");
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace kav::bench {

// Keys as an xterm sends them.
inline const std::string kDown = "\x1bOB";
inline const std::string kEnter = "\r";
inline std::string alt(char letter) { return std::string("\x1b") + letter; }

class KavTerminal {
 public:
  struct Options {
    std::string program;    // the kav executable
    std::string directory;  // the board's main directory
    std::vector<std::pair<std::string, std::string>> environment = {};
    int rows = 25;
    int columns = 80;
  };
  explicit KavTerminal(const Options& options);
  ~KavTerminal();  // ends the program (SIGTERM) if it still runs
  KavTerminal(const KavTerminal&) = delete;
  KavTerminal& operator=(const KavTerminal&) = delete;

  void send(std::string_view keys);
  // Takes in the program's output until the screen shows `text` in one of
  // its rows; false when the program ended first or `timeoutSeconds` passed.
  bool waitFor(std::string_view text, double timeoutSeconds = 300);
  // Takes in the program's output until it has written nothing for
  // `milliseconds` (it waits for the next key).
  void waitUntilQuiet(int milliseconds);
  // Bytes the program wrote to the terminal so far.
  std::uint64_t bytesWritten() const { return bytes_; }
  // The screen, row by row (characters outside ASCII as '?').
  std::string screenText() const;

 private:
  bool takeOutput(int timeoutMs);
  bool shows(std::string_view text) const;

  int master_ = -1;
  pid_t child_ = -1;
  int rows_, columns_;
  VTerm* terminal_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::uint64_t bytes_ = 0;
};

}  // namespace kav::bench
