// The area level: the list of the board's file areas with the panel of the
// highlighted area, and the one-key commands on areas.
//
//   AreaLevel areaLevel(run);
//   areaLevel.run();   // returns when "Leave KAV Now (Y/N)?" is answered Y;
//                      // its list stays on screen for shutdown() to take off
//                      // while areaLevel is kept
//
// The list lies in areaListWindow (17, 3, 64, H-16; "[ Directory Listing ]";
// inside 1Fh, frame 1Bh, header 70h; the highlight 3Fh), the panel in
// areaInfoWindow.  Command letters are lower case only.  The commands are
// the rows of one table in area_browser.cpp: each row's keys, its label on
// the command reference and its word on the hint line, and its handler.
// F1 shows the command reference (through the key-wait hook).
#pragma once

#include <cstdint>
#include <memory>

#include "frame/command_help.h"
#include "frame/run_context.h"
#include "kit/screen.h"

namespace kav::areas {

kit::Rect areaListRect(int rows);

class AreaBrowser;

// The area level of one run: its list window is made with it and stays on
// the screen after run() returns, until shutdown() takes it off or the
// area level goes.
class AreaLevel {
 public:
  explicit AreaLevel(frame::RunContext& run);
  AreaLevel(const AreaLevel&) = delete;
  AreaLevel& operator=(const AreaLevel&) = delete;
  ~AreaLevel();

  void run();

 private:
  std::unique_ptr<AreaBrowser> browser_;
};

// The commands of both levels as the hint lines and the command reference
// name them: what setupScreen() is given.
frame::CommandHelp commandHelp();

// The messages of the area level's refusals.
// The refusal of an area more is worded as the board's operators know it
// ("64 file areas max!"), with the board's own limit (Board::maxAreas).
Text tooManyAreas(unsigned most);
inline constexpr const char* kLastArea = "Can't delete last file area!";
inline constexpr const char* kNoFiles = "No files in that area!";

}  // namespace kav::areas
