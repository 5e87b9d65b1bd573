// make_demo_board <dir>: writes the demo board into <dir> (see
// demo_board.h).  Start kav in <dir> with KAV_DRIVE_C=<dir>/C.
#include <cstdio>
#include <string>

#include "tools/demo_board.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_board <directory>\n");
    return 2;
  }
  std::string problem;
  if (!kav::tools::writeDemoBoard(argv[1], problem)) {
    std::fprintf(stderr, "make_demo_board: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}
