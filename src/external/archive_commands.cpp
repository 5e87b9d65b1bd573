#include "external/archive_commands.h"

#include "external/entry_file.h"
#include "external/output_frame.h"
#include "frame/key_hand_offs.h"
#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "launch/archive_types.h"
#include "platform/dos_path.h"
#include "platform/screen_console.h"

namespace kav::external {
namespace {

enum class Template { list, comment };

// True when the archiver ran and ended with 0.
bool runArchiver(data::Board& board, data::AreaNumber area, const Text& plainName, Template which) {
  const EntryFile file = entryFileInArea(board, area, plainName);
  switch (file.access()) {
    case EntryAccess::missing:
      frame::showError(notPresentText(file.name));
      return false;
    case EntryAccess::unreachable:
      frame::showError(file.unreachableText());
      return false;
    case EntryAccess::unsafeName:
      frame::showError(file.unsafeText());
      return false;
    case EntryAccess::present:
      break;
  }
  const settings::Settings& settings = frame::runSettings();
  const launch::ArchiveMatch match = launch::findArchiveType(file.name, settings);
  if (!match.found) return false;
  const settings::ArchiveType& type = settings.archiveTypes[match.type - 1];
  const Text& line = which == Template::list ? type.listCommand : type.commentCommand;

  const launch::SplitCommand command =
      launch::splitCommand(launch::expandTemplate(line, file.commandLinePath(), match.type, settings));
  // An archiver on a drive with no mapping would leave an empty frame.
  if (const std::string unmapped = platform::unmappedDriveOf(command.programPath); !unmapped.empty()) {
    frame::showError(platform::utf8ToCp437(unmapped));
    return false;
  }

  OutputFrame frame("[ Contents of " + file.fullPath + " ]");
  // The comment archiver asks for the new comment first: an empty line
  // removes the old one.
  const std::size_t queuedBefore = platform::queuedKeys();
  if (which == Template::comment) frame::handOffReturnToArchiver();
  const launch::LaunchResult result = frame.run(command);
  // A program that did not start, or ended before it was handed any key,
  // leaves the carriage return queued: it must not answer the frame's own
  // "[ Press a key ]".
  if (platform::queuedKeys() > queuedBefore) platform::readKey();
  frame.waitForKey();
  return result.status == 0 && result.exitCode == 0;
}

}  // namespace

bool peekIntoArchive(data::Board& board, data::AreaNumber area, const Text& plainName) {
  return runArchiver(board, area, plainName, Template::list);
}

bool uncommentArchive(data::Board& board, data::AreaNumber area, const Text& plainName) {
  return runArchiver(board, area, plainName, Template::comment);
}

}  // namespace kav::external
