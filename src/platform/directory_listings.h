// Case-insensitive name lookups in a directory, with the directory's
// listing kept for the length of one command.
//
// A board copied from DOS keeps its names on disk in lower case while its
// lists store them in upper case, so nearly every lookup of a batch misses
// the exact name and has to search the directory.  Listing it again for
// each of thousands of entries makes a batch grow with the square of its
// size; a command that does many lookups opens a ListingScope instead:
//
//   platform::ListingScope listings;   // for this command
//   for (...each entry...) resolveDosPath(...);
//
// While a scope lives, the first lookup in a directory reads its listing
// and later ones use it.  Nothing another program did is hidden by that:
//  - every use checks the directory's modification time and identity
//    first, and reads the listing again when they changed (another program
//    created, renamed or erased a name in it);
//  - kav's own creates, renames and erases update the kept listing as they
//    happen (the file layer makes them through the functions below), so
//    they are seen at once without a new listing;
//  - when the last scope ends everything is forgotten, so a command never
//    sees what an earlier one read.
// The one thing the time check cannot tell is a change made within the
// same tick of the file system's clock as kav's own last change there; it
// is seen by the next command at the latest.
// Without a scope every lookup reads the directory afresh.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/text.h"

namespace kav::platform {

class ListingScope {
 public:
  ListingScope();
  ~ListingScope();
  ListingScope(const ListingScope&) = delete;
  ListingScope& operator=(const ListingScope&) = delete;
};

// The entry of host directory `directory` whose name, in CP437 and upper
// case, is `wantedUpper`; the first in byte order when several are.  False
// when none is, or when the directory cannot be listed.
bool findNameIgnoringCase(const std::string& directory, const Text& wantedUpper, std::string& hostName);

// kav's own changes of names, through the file interface, for the file
// layer: each does what FileSystem's call of that name does and keeps the
// kept listings of the directories it touches true.  A kept listing that
// no longer matches the disk before the change is dropped, so that the
// change kav notes never passes for another program's.
DosError createListed(const std::string& hostPath, std::unique_ptr<File>& file);
DosError removeListed(const std::string& hostPath);
DosError renameListed(const std::string& fromHostPath, const std::string& toHostPath);
DosError renameListedNoReplace(const std::string& fromHostPath, const std::string& toHostPath);

}  // namespace kav::platform
