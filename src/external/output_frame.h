// The frame the archivers' and the virus scanner's console output is shown
// in: outputWindow (columns 1 to 80, rows 3 to H-2, no frame, 0Fh) with a
// double line in 1Fh on its first and its last row, the title centred on the
// first in 70h, and the programs' output on the rows between (4 to H-3).
//
//   {
//     OutputFrame frame("[ Contents of " + path + " ]");  // shown, cursor hidden
//     frame.run(splitCommand(line));    // the program's output in the frame
//     frame.waitForKey();               // "[ Press a key ]", one key
//   }                                   // cleared and taken off the screen
//
// Programs run one after another in one frame continue where the previous
// one's output ended; the frame is not cleared in between.
#pragma once

#include "external/launch_window.h"
#include "launch/archive_types.h"
#include "launch/launch_result.h"
#include "platform/text.h"

namespace kav::external {

class OutputFrame {
 public:
  explicit OutputFrame(const Text& title);
  ~OutputFrame();
  OutputFrame(const OutputFrame&) = delete;
  OutputFrame& operator=(const OutputFrame&) = delete;

  // Runs the program in the frame's output rows (the windowed launch).  A
  // command that names no program but has a tail is not run (status 2, file
  // not found): the command interpreter would take the tail's first word --
  // an archive from the board, say -- as a script to execute.  With an empty
  // tail the interpreter is started, for the operator to work in.
  // A program that cannot be started gets a line in the frame saying why
  // ("Cannot start C:\\UTIL\\NOPE.EXE: file not found.").
  launch::LaunchResult run(const launch::SplitCommand& command);
  // Writes "[ Press a key ]" over the lower line and takes one key, whatever
  // it is.
  void waitForKey();

  // The output rows of a screen of `rows` rows, in attribute 0Fh.
  static LaunchWindow outputRows(int rows);

 private:
  // A line of kav's own below the output so far, cut at the frame's width.
  void tell(const Text& text);
};

}  // namespace kav::external
