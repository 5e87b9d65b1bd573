// DOS paths to host paths.
//
// The board's files store DOS paths (CP437).  Resolution:
//  - '\' and '/' both separate components; repeated separators collapse;
//  - "X:" maps to the host directory in the environment variable KAV_DRIVE_X;
//    an unmapped drive fails with dos::pathNotFound, and the message names
//    the variable to set (driveVariable);
//  - a path without a drive is relative to the current directory (the
//    board's main directory); a path rooted with '\' but without a drive is
//    relative to the root of the drive whose mapping holds the current
//    directory, else to '/';
//  - ".." never climbs above the root the path started from (a drive
//    mapping is the whole world of that drive);
//  - each component matches case-insensitively (with the program's CP437
//    upper-case mapping) when no entry of exactly that name exists; a
//    component that does not exist keeps the spelling the program gave;
//  - CP437 names become UTF-8 host names.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/text.h"

namespace kav::platform {

// The host directory that drive-less DOS paths are relative to.  Starts as
// the process's working directory.
const std::string& currentDirectory();
void setCurrentDirectory(const std::string& hostDirectory);

struct HostPath {
  DosError error = dos::ok;  // nonzero: the path cannot be resolved
  std::string path;          // the host path when error is 0
  std::string detail;        // why not, for the operator ("set KAV_DRIVE_D")
  // The path lies on a drive with no mapping: nothing is there, and nothing
  // can be put there, until the operator sets the variable (detail says
  // which).  Not the same as a missing file.
  bool driveUnmapped = false;
};

HostPath resolveDosPath(std::string_view dosPath);

// "KAV_DRIVE_C" for 'c' or 'C'.
std::string driveVariable(char drive);

// "Drive D: is not mapped: set KAV_DRIVE_D".
std::string unmappedDriveWords(char drive);

// unmappedDriveWords for the drive of `dosPath` when that drive has no
// mapping; empty for a path on a mapped drive or without a drive.
std::string unmappedDriveOf(std::string_view dosPath);

// The host directory a drive letter maps to; empty when unmapped.
std::string driveRoot(char drive);

// True for a name that may stand for a file inside a directory: not empty,
// no '\\', '/' or ':', not "." or "..".
bool isPlainName(std::string_view name);

// `dosDirectory` followed by `plainName`, for the file of a list entry.  When
// the name is not a plain name, the result is a path that resolves to
// nothing: every file operation on it behaves as for a missing file.
Text joinPlainName(std::string_view dosDirectory, std::string_view plainName);

}  // namespace kav::platform
