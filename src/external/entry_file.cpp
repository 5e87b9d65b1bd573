#include "external/entry_file.h"

#include <algorithm>

#include "data/open_list.h"
#include "launch/archive_types.h"
#include "launch/child_command.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"

namespace kav::external {

using launch::isCommandLineSafe;
using launch::isDosPathArgument;
using launch::tailArgument;

EntryAccess EntryFile::access() const {
  IoFailure why;
  const platform::FilePresence presence = platform::filePresence(fullPath, &why);
  if (presence == platform::FilePresence::unknown && why.driveUnmapped) return EntryAccess::unreachable;
  if (presence != platform::FilePresence::there) return EntryAccess::missing;
  return isCommandLineSafe(fullPath) ? EntryAccess::present : EntryAccess::unsafeName;
}

Text EntryFile::unreachableText() const { return platform::utf8ToCp437(platform::unmappedDriveOf(fullPath)); }

Text EntryFile::commandLinePath() const {
  // A path of an area without a directory is a bare name, which a program
  // would take as an option when it begins with '-': spelled as a DOS path
  // it reaches the program as its host path, which never does.
  return tailArgument(isDosPathArgument(fullPath) ? fullPath : ".\\" + fullPath);
}

Text EntryFile::unsafeText() const { return unsafeNameText(isCommandLineSafe(name) ? fullPath : name); }

EntryFile entryFileInArea(data::Board& board, data::AreaNumber area, const Text& plainName) {
  return {plainName, platform::joinPlainName(board.areaDirectory(area), plainName)};
}

Text notPresentText(const Text& name) { return name + " not physically present!"; }

Text unsafeNameText(const Text& name) { return name + " can't be passed to an outside program!"; }

}  // namespace kav::external
