// The file level: the entries of one area in a list with the information
// panel of the highlighted entry, and the commands on them.
//
//   fileBrowser(run);         // the area level has opened the area's list
//
// The list lies in fileListWindow with the title "[ File Listing: <area>,
// <n> Records ]", the panel in fileInfoWindow; the hint line shows the file
// level's words.  The highlighted entry is the area's remembered position
// (frame/area_state.h), so an area reopens where it was left.  Command
// letters are lower case only.  The commands are the rows of one table in
// file_browser.cpp: each row's keys, its label on the command reference and
// its word on the hint line, whether it writes the list, and its handler.
//
// Tags are cleared on every entry into the file level.
#pragma once

#include <cstdint>
#include <vector>

#include "data/area_number.h"
#include "frame/command_help.h"
#include "frame/run_context.h"
#include "platform/keys.h"

namespace kav::files {

// Runs the file level on the run's list (run.session), which the area
// level has opened for an area; returns on Esc or when the list is gone or
// empty.  The remembered position, the tags and the search text are
// `run`'s.  Takes the list and panel windows off the screen before it
// returns.
void fileBrowser(frame::RunContext& run);

// The file level's commands as the command reference and the hint line
// name them, in the order of its table.
std::vector<frame::CommandLabel> fileLevelLabels();

// The keys of the commands that write the list and are refused, before they
// ask anything, on a list whose record size cannot be told.
std::vector<platform::KeyCode> keysRefusedOnAReadOnlyList();

}  // namespace kav::files
