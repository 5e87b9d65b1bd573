// An archive unpacked by its type's unpacker (KAV.CFG), as for a virus
// scan: "%2 %3 " and a work directory in the board's main directory.  The
// directory is the scan's kind under a name of this process's own
// ("I0012345.981"): a scan in the screens or another kav, running at the
// same time, keeps its own.  The unpacker runs without a screen: its input
// is empty and its output discarded.  For the archives libarchive cannot
// read (ARJ).
//
//   UnpackRun run = unpackArchive(fullPath, type, settings);
//   if (run.unpacked()) ...look into processWorkDirectory()...
//   removeWorkDirectory(processWorkDirectory());
#pragma once

#include "platform/text.h"
#include "settings/settings.h"

namespace kav::launch {

// "I0012345.981": the work directory of this process.
const char* processWorkDirectory();

struct UnpackRun {
  Text problem;      // why the unpacker did not run, when it did not
  Text program;      // the unpacker's path as the template gave it
  int exitCode = 0;  // how it ended (LaunchResult::exitCode), when it ran
  bool ran() const { return problem.empty(); }
  bool unpacked() const { return ran() && exitCode == 0; }
};

// Runs the unpacker of archive type `type` on the archive at `fullPath`
// into processWorkDirectory(), which is made (or emptied) first and left
// for the caller to look into and remove.
UnpackRun unpackArchive(const Text& fullPath, unsigned type, const settings::Settings& settings);

}  // namespace kav::launch
