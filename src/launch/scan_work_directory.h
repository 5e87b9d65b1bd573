// The virus scan's work directory "98127391.981" in the current directory
// (the board's main directory): an archive is unpacked into it, the scanner
// scans it, and then it goes again.  The import unpacks into a work
// directory of the same kind under a name of its own (launch/archive_unpack.h), so that a scheduled import never
// empties the directory a scan in the screens is scanning.
//
//   if (prepareScanWorkDirectory()) { ...unpack, scan... }
//   removeScanWorkDirectory();
//
// Only what lies inside the directory is ever deleted: a symbolic link in it
// is removed as a link, never followed, and the work directory itself is
// used only when it is a real directory.  No failure is reported: what
// cannot be deleted stays.
#pragma once

namespace kav::launch {

inline constexpr const char* kScanWorkDirectory = "98127391.981";

// Creates the work directory, or empties it when an earlier scan left it
// behind, so that only the files of this archive are scanned.  False when
// it cannot be had as a real directory (something else of that name is
// there, a link for one): nothing may be unpacked into it then.
bool prepareScanWorkDirectory();
bool prepareWorkDirectory(const char* name);

// Deletes everything inside the work directory, its subdirectories with
// all they hold, and then the directory itself.  Does nothing when the name
// is not a real directory.
void removeScanWorkDirectory();
void removeWorkDirectory(const char* name);

}  // namespace kav::launch
