// What every fuzz target shares: a fresh board directory for each input,
// the program's end by a strict failure caught as an outcome, and checks
// that abort (a finding) when they do not hold.
//
//   FuzzBoard board;                       // <tmp>/C is drive C
//   board.write("DATA/DIRS.DAT", bytes);   // relative to the main directory
//   ProgramEnd end = board.run([] { data::Board bbs(config); bbs.openAreaList(); });
//   require(board.unchanged(), "a reader wrote to the board");
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kav::fuzz {

// How a run of program code ended.
struct ProgramEnd {
  bool ended = false;         // the program would have exited
  int status = 0;             // its exit status
  std::string standardError;  // what it printed on the way out
};

// A board in an empty temporary directory: <root>/C is drive C
// (KAV_DRIVE_C), <root>/C/WWIV the board's main directory and the current
// directory; no other drive is mapped unless a target maps it.  The
// directory is emptied, and the program-wide state put back, when the board
// goes.  The root is the same for every input of a process.
class FuzzBoard {
 public:
  FuzzBoard();
  ~FuzzBoard();
  FuzzBoard(const FuzzBoard&) = delete;
  FuzzBoard& operator=(const FuzzBoard&) = delete;

  // Host path of a path relative to the main directory.
  std::string hostPath(std::string_view relative) const;
  void write(std::string_view relative, std::string_view bytes) const;
  std::string read(std::string_view relative) const;

  // Remembers every file under the root with its bytes; unchanged() tells
  // whether the tree is still exactly that.
  void remember();
  bool unchanged() const;

  // Runs `body`; an end of the program (a strict failure, exit status 1
  // for a missing list) comes back as an outcome.  A strict end must come
  // with its "Runtime error N:" line, N being the status.
  ProgramEnd run(const std::function<void()>& body) const;

  std::string root;
  std::string driveC;
  std::string board;

 private:
  void clear() const;
  std::map<std::string, std::string> files() const;
  std::map<std::string, std::string> remembered_;
};

// A finding: prints `what` and aborts when `ok` is false.
void require(bool ok, std::string_view what);

// True when host path `path` is `directory` or lies below it.
bool isInside(const std::string& directory, const std::string& path);

// The directory part of a host path.
std::string parentOf(const std::string& path);

}  // namespace kav::fuzz
