#include "external/archive_commands.h"

#include "external/archive_types.h"
#include "external/entry_file.h"
#include "external/output_frame.h"
#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "platform/dos_path.h"
#include "platform/screen_console.h"

namespace kav {
namespace {

enum class Template { list, comment };

void runArchiver(const Text& plainName, Template which) {
  const EntryFile file = entryFileInCurrentArea(plainName);
  switch (file.access()) {
    case EntryAccess::missing: frame::showError(notPresentText(file.name)); return;
    case EntryAccess::unreachable: frame::showError(file.unreachableText()); return;
    case EntryAccess::unsafeName: frame::showError(file.unsafeText()); return;
    case EntryAccess::present: break;
  }
  const ArchiveMatch match = findArchiveType(file.name);
  if (!match.found) return;
  const ArchiveType& type = frame::runSettings().archiveTypes[match.type - 1];
  const Text& line = which == Template::list ? type.listCommand : type.commentCommand;

  const SplitCommand command = splitCommand(expandTemplate(line, file.commandLinePath(), match.type));
  // An archiver on a drive with no mapping would leave an empty frame.
  if (const std::string unmapped = platform::unmappedDriveOf(command.programPath); !unmapped.empty()) {
    frame::showError(utf8ToCp437(unmapped));
    return;
  }

  OutputFrame frame("[ Contents of " + file.fullPath + " ]");
  // The comment archiver asks for the new comment first: an empty line
  // removes the old one.
  const std::size_t queuedBefore = queuedKeys();
  if (which == Template::comment) stuffKey(key::enter);
  frame.run(command);
  // A program that did not start, or ended before it was handed any key,
  // leaves the carriage return queued: it must not answer the frame's own
  // "[ Press a key ]".
  if (queuedKeys() > queuedBefore) readKey();
  frame.waitForKey();
}

}  // namespace

void peekIntoArchive(const Text& plainName) { runArchiver(plainName, Template::list); }

void uncommentArchive(const Text& plainName) { runArchiver(plainName, Template::comment); }

}  // namespace kav
