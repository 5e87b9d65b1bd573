// The file level: the entries of one area in a list with the information
// panel of the highlighted entry, and the commands on them.
//
//   fileBrowser(area);   // the area level has opened the area's list
//
// The list lies in fileListWindow with the title "[ File Listing: <area>,
// <n> Records ]", the panel in fileInfoWindow; the hint line shows the file
// level's words.  The highlighted entry is the area's remembered position
// (areas/area_state.h), so an area reopens where it was left.  Command
// letters are lower case only:
//
//   Enter, e  edit the entry         a  add an entry after it
//   d  delete the entry (asks)       z  update its size from the disk
//   t, u  tag, untag                 Alt-T, Alt-U  tag, untag all
//   Alt-D  delete tagged             Alt-Z  update sizes of tagged
//   m, Alt-M  move (tagged)          o  sort the area
//   c, Alt-C  uncomment (tagged)     p  peek into the archive
//   v, Alt-V  virus scan (tagged)    x  the extended description
//   s  the search text      [ ]  search down, up (from the area level)
//   Alt-S  shell                     Esc  back to the area level
//
// Tags are cleared on every entry into the file level.
#pragma once

#include <cstdint>

namespace kav::files {

// Runs the file level on the current list file, which the area level has
// opened for area record `areaRecord` (zero-based); returns on Esc or when
// the list is gone or empty.  Takes the list and panel windows off the
// screen before it returns.
void fileBrowser(std::uint16_t areaRecord);

// The entry on the list's first row: one value for all areas, kept for the
// whole run.
std::uint16_t& fileListTop();

}  // namespace kav::files
