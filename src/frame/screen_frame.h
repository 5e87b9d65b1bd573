// The screen frame that stays up for the whole run, and the windows every
// screen of the program shares.
//
//   setupScreen(help);             // once: KAV.CFG, the frame, the windows
//   frame::areaInfoWindow().bringToTop();
//   drawHintLine(2);               // the file level's hint line
//   const Settings& s = runSettings();
//
// The frame: mainWindow covers the screen (columns 1 to 80, rows 1 to H);
// its top frame row holds "[ Dorvalix, v1.03 ]" centred and two bracketed
// boxes, at columns 2 and 70, where the date and the clock run; its bottom
// frame row holds the hint line of the level the operator works at.
//
// The shared windows are made once, with shadows (two columns right, one
// row below, 08h, where they fit) and the exploding and squeaky options of
// KAV.CFG, and are then displayed, brought to the top and erased by the
// screens that use them.  Their rectangles for a screen of H rows (H/2
// rounded down) are those of sharedWindowLayout(H):
//
//   window          left, top, right, bottom   inside/frame/header  header
//   mainWindow      1, 1, 80, H                9Fh / 1Fh / 7Fh      -
//   fileListWindow  3, 3, 76, H-16             1Fh / 1Bh / 70h      -
//   areaInfoWindow  3, H-13, 76, H-3           1Fh / 1Bh / 70h      "[ Current Directory Information ]"
//   fileInfoWindow  3, H-13, 76, H-3           1Fh / 1Bh / 70h      "[ Current File Information ]"
//   messageWindow   8, H/2-1, 71, H/2+1        9Fh / 9Bh / 9Eh      "[ Message ]"
//   promptWindow    8, H/2-1, 71, H/2+1        9Fh / 9Bh / 9Eh      -
//   outputWindow    1, 3, 80, H-2, no frame    0Fh                  -
#pragma once

#include <optional>

#include "frame/colors.h"
#include "frame/command_help.h"
#include "kit/window.h"
#include "platform/clock.h"
#include "settings/settings.h"

namespace kav::frame {

inline constexpr const char* kFrameTitle = "[ Dorvalix, v1.03 ]";

// The rectangles of the shared windows on a screen of `rows` rows.
struct SharedWindowLayout {
  kit::Rect main, fileList, areaInfo, fileInfo, message, prompt, output;
};
SharedWindowLayout sharedWindowLayout(int rows);

// Loads or creates KAV.CFG, hides the cursor, draws the frame with the
// level 1 hint line, installs waitKeyWithClock as the kit's key-wait hook and
// makes the shared windows.  `help` names the commands of both levels for
// the hint lines and the command reference, for the whole run.
// `dateOrder` is the order the date is written in; nothing means the host
// cannot tell any, and then no date is shown.
void setupScreen(CommandHelp help);
void setupScreen(std::optional<platform::DateOrder> dateOrder, CommandHelp help);

// The hint line on the bottom frame row: level 1 for the area level, 2 for
// the file level, with the words of that level's commands.
void drawHintLine(int level);

// The shared windows; setupScreen() must have run.
kit::Window& mainWindow();
kit::Window& fileListWindow();
kit::Window& areaInfoWindow();
kit::Window& fileInfoWindow();
kit::Window& messageWindow();
kit::Window& promptWindow();
kit::Window& outputWindow();
bool frameIsSetUp();

// The settings KAV.CFG held at start-up, for the whole run.
const settings::Settings& runSettings();

// The date picture: "mm/dd/yy", "dd/mm/yy" or "yy/mm/dd" for the host's
// date order, empty when there is none.  The time picture is "hh:mm:ss".
const Text& datePicture();
Text datePictureFor(std::optional<platform::DateOrder> order);
inline constexpr const char* kTimePicture = "hh:mm:ss";

// The commands' labels setupScreen() was given.
const CommandHelp& commandHelp();

// Disposes of the frame and its windows (a new run, tests).
void resetFrame();

}  // namespace kav::frame
