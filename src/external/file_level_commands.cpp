/*
 * Scans one list entry or a batch of them for viruses, removes archive comments from a batch, and
 * turns the outcomes into messages. The single scan checks the file's access itself and then scans
 * with error messages on. The batch scan runs quietly, sorts the names into lists by outcome and
 * shows those lists after the last scan. Results go through tell, which waits for a key, so a
 * summary is read one message at a time.
 */
#include "external/file_level_commands.h"

#include <string>

#include "external/archive_commands.h"
#include "external/entry_file.h"
#include "external/virus_scan.h"
#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "kit/window.h"
#include "launch/launch_result.h"
#include "platform/directory_listings.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/screen_console.h"

namespace kav::external {
namespace {

constexpr std::size_t kMessageWidth = 62;
constexpr const char* kNothingTagged = "No files tagged!";

// A message that stays until a key is pressed.
void tell(const Text& title, const Text& text) {
  // The message window must still be the top one when the key arrives, because eraseTopWindow
  // removes whatever is on top.
  frame::showMessage(title, text);
  platform::readKey();
  kit::eraseTopWindow();
}

// The names, as many to a message as fit its line.
void tellNames(const Text& title, const std::vector<Text>& names) {
  Text line;
  for (const Text& name : names) {
    // The 2 counts the ", " separator. After 50 characters a 10-character name makes 62 and still
    // fits, while an 11-character name makes 63 and starts a new message. Testing for an empty
    // line first keeps an overlong name from being preceded by an empty message.
    if (!line.empty() && line.size() + 2 + name.size() > kMessageWidth) {
      tell(title, line);
      line.clear();
    }
    line += (line.empty() ? "" : ", ") + name;
  }
  // Shows the last, partly filled line. An empty list shows nothing, so callers need not test for
  // one.
  if (!line.empty()) tell(title, line);
}

// The text of "Not Scanned!" for a file the scanner could not do its work
// on (scannerFailed, notUnpacked).
Text notScannedText(const Text& plainName, const ScanReport& report) {
  // Tested first because here the scanner itself ended with 0; the lines below would report that
  // as a failure with code 0.
  if (report.outcome == ScanOutcome::notUnpacked) return plainName + " could not be unpacked for the scan";
  const launch::LaunchResult& scanner = report.scanner;
  if (scanner.status != 0) {
    const std::string unmapped = platform::unmappedDriveOf(frame::runSettings().scannerPath);
    if (!unmapped.empty()) return "Scanner not started: " + platform::utf8ToCp437(unmapped);  // fits the row
    return "The virus scanner did not start: " + Text(platform::failureReason(scanner.status));
  }
  // The low byte is the return code, the high byte the way the program ended: 0x0203 is type 2,
  // code 3. After a signal the low byte holds the signal's number.
  const unsigned code = scanner.exitCode & 0xFF;
  if ((scanner.exitCode >> 8) == launch::kEndedBySignal)
    return "The virus scanner was stopped (signal " + std::to_string(code) + ")";
  return "The virus scanner ended with code " + std::to_string(code);
}

}  // namespace

void virusScanFile(data::Board& board, data::AreaNumber area, const Text& plainName) {
  const EntryFile file = entryFileInArea(board, area, plainName);
  switch (file.access()) {
    case EntryAccess::missing:
      frame::showError("File not physically present!");
      return;
    case EntryAccess::unreachable:
      frame::showError(file.unreachableText());
      return;
    // An unsafe name also passes through here; scanEntryFile refuses it and shows the reason.
    default:
      break;
  }
  const ScanReport report = scanEntryFile(board, area, plainName, false);
  switch (report.outcome) {
    case ScanOutcome::virusFound:
      tell("Virus Alert!", plainName);
      return;
    case ScanOutcome::clean:
      tell("Safe!", "No Virus Found.");
      return;
    case ScanOutcome::scannerFailed:
    case ScanOutcome::notUnpacked:
      tell("Not Scanned!", notScannedText(plainName, report));
      return;
    case ScanOutcome::missing:
    case ScanOutcome::unreachable:
    case ScanOutcome::unsafeName:
      return;  // scanEntryFile has said so
  }
}

void uncommentTagged(data::Board& board, data::AreaNumber area, const std::vector<Text>& plainNames,
                     const std::function<void(std::size_t)>& removed) {
  // Many lookups of names in one or two directories (platform/directory_listings.h).
  platform::ListingScope listings;
  if (plainNames.empty()) {
    frame::showError(kNothingTagged);
    return;
  }
  // An archive that fails does not stop the batch. The index is the position in plainNames, and an
  // empty callback is skipped, since calling it would throw.
  for (std::size_t i = 0; i < plainNames.size(); ++i)
    if (uncommentArchive(board, area, plainNames[i]) && removed) removed(i);
}

void virusScanTagged(data::Board& board, data::AreaNumber area, const std::vector<Text>& plainNames) {
  // Many lookups of names in one or two directories (platform/directory_listings.h).
  platform::ListingScope listings;
  if (plainNames.empty()) {
    frame::showError(kNothingTagged);
    return;
  }
  std::vector<Text> alerts, notScanned, missing, unreachable;
  bool anyClean = false;
  for (const Text& name : plainNames) {
    switch (scanEntryFile(board, area, name, true).outcome) {
      case ScanOutcome::clean:
        anyClean = true;
        break;
      case ScanOutcome::virusFound:
        alerts.push_back(name);
        break;
      case ScanOutcome::missing:
        missing.push_back(name);
        break;
      case ScanOutcome::unreachable:
        unreachable.push_back(name);
        break;
      case ScanOutcome::unsafeName:
      case ScanOutcome::scannerFailed:
      case ScanOutcome::notUnpacked:
        notScanned.push_back(name);
        break;
    }
  }
  tellNames("Virus Alert!", alerts);
  tellNames("Not Scanned!", notScanned);
  tellNames("Not Physically Present!", missing);
  // Every name is in the one directory: its drive is told once.
  if (!unreachable.empty()) {
    tell("Not Scanned!", entryFileInArea(board, area, unreachable.front()).unreachableText());
    tellNames("Not Scanned!", unreachable);
  }
  // Missing names do not hold this message back, but at least one clean scan is needed: one clean
  // and one missing file give both messages, a batch of missing files only the first.
  if (anyClean && alerts.empty() && notScanned.empty()) tell("Safe!", "No Virus Found.");
}

}  // namespace kav::external
