// Which archiver handles a file, and the command line it is run with.
//
// KAV.CFG lists up to ten archive types (numbered 1 to 10 by their place),
// each with an extension, a packing and an unpacking program and command
// templates.  A template holds placeholders:
//
//   "%1"  the type's packer path         "%2"  the type's unpacker path
//   "%3"  the archive's full path (the area's directory and the file name)
//
//   ArchiveMatch m = findArchiveType("DEMO.ZIP", settings);   // {true, 1}
//   Text line = expandTemplate("%1 -Ve %3", "C:\\FILES\\DEMO.ZIP", m.type, settings);
//   SplitCommand c = splitCommand(line);  // "C:\UTIL\PKZIP.EXE " / "-Ve C:\FILES\DEMO.ZIP"
//   runDirect(c.programPath, c.commandTail);  // or any other launch (child_run.h)
#pragma once

#include <cstddef>

#include "platform/text.h"
#include "settings/settings.h"

namespace kav::launch {

// Longest command text a template expands to; the rest is cut off.
inline constexpr std::size_t kMaxCommandText = 255;

// The template that unpacks an archive into the virus scan's work directory.
inline constexpr const char* kUnpackTemplate = "%2 %3 98127391.981";

struct ArchiveMatch {
  bool found = false;
  unsigned type = 0;  // 1 to 10; 0 when not found
};

// The extension is what follows the FIRST dot of the name, upper-cased
// ("B.ZIP" for A.B.ZIP, "" for README.); a name without a dot has none.  It
// is compared whole and case-sensitively with every entry that is not empty;
// when several entries hold it, the highest-numbered one wins.
ArchiveMatch findArchiveType(const Text& fileName, const settings::Settings& settings);

// Replaces "%3", then "%1", then "%2", each occurrence from left to right;
// scanning goes on after each inserted value, so a value is never searched
// for its own placeholder, but the values of an earlier placeholder are
// searched for the later ones (a "%1" in the archive's path becomes the
// packer path).  The text never grows beyond 255 characters.  Type 0 (or
// one above 10) has empty program paths.
Text expandTemplate(const Text& commandTemplate, const Text& archivePath, unsigned type,
                    const settings::Settings& settings);

// True when `name` reaches a program's command line unchanged through a
// template and the tail's splitting: it holds no double quote (the command
// line's grouping mark) and no placeholder ("%1", "%2", "%3").
bool isCommandLineSafe(const Text& name);

// The two texts the launcher takes.  At the first blank: the program path is
// everything up to and including it (the launcher ignores the blank), the
// tail everything after it, unchanged.  Without a blank the program path is
// empty -- the command interpreter -- and the tail is the whole text.  A
// text that begins with a blank gives a program path of a lone blank, which
// names no program: the launch fails and nothing runs.
struct SplitCommand {
  Text programPath;
  Text commandTail;
};
SplitCommand splitCommand(const Text& command);

}  // namespace kav::launch
