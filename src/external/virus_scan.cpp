#include "external/virus_scan.h"

#include "external/entry_file.h"
#include "external/output_frame.h"
#include "frame/messages.h"
#include "frame/screen_frame.h"
#include "launch/archive_types.h"
#include "launch/scan_work_directory.h"
#include "platform/dos_path.h"

namespace kav::external {

using launch::LaunchResult;

namespace {

bool endedWithZero(const LaunchResult& result) { return result.status == 0 && result.exitCode == 0; }

ScanReport judge(const LaunchResult& scanner, bool unpackedWhole) {
  ScanReport report;
  report.scanner = scanner;
  report.verdict = scanner.status == 0 ? scanner.exitCode : scanner.status;
  // A scanner that ran and returned 1 found a virus; one that did not
  // start, or ended any other way than with 0, failed.
  if (scanner.status == 0 && scanner.exitCode == 1)
    report.outcome = ScanOutcome::virusFound;
  else if (scanner.status != 0 || scanner.exitCode != 0)
    report.outcome = ScanOutcome::scannerFailed;
  else
    report.outcome = unpackedWhole ? ScanOutcome::clean : ScanOutcome::notUnpacked;
  return report;
}

}  // namespace

ScanReport scanEntryFile(data::Board& board, data::AreaNumber area, const Text& plainName, bool quiet) {
  const EntryFile file = entryFileInArea(board, area, plainName);
  switch (file.access()) {
    case EntryAccess::missing:
      if (!quiet) frame::showError(notPresentText(file.name));
      return {.verdict = 0, .outcome = ScanOutcome::missing, .scanner = {}};
    case EntryAccess::unreachable:
      if (!quiet) frame::showError(file.unreachableText());
      return {.verdict = 0, .outcome = ScanOutcome::unreachable, .scanner = {}};
    case EntryAccess::unsafeName:
      if (!quiet) frame::showError(file.unsafeText());
      return {.verdict = 0, .outcome = ScanOutcome::unsafeName, .scanner = {}};
    case EntryAccess::present:
      break;
  }
  const settings::Settings& settings = frame::runSettings();
  const Text& scanner = settings.scannerPath;
  const launch::ArchiveMatch match = launch::findArchiveType(file.name, settings);
  // A scanner on a drive with no mapping cannot start: no empty frame for
  // it (the caller names the drive).
  if (!platform::unmappedDriveOf(scanner).empty())
    return judge(LaunchResult{.status = dos::pathNotFound, .exitCode = 0}, false);

  OutputFrame frame("[ V-Scanning " + file.fullPath + " ]");
  // An archive whose work directory cannot be had is scanned as it is.
  if (match.found && launch::prepareScanWorkDirectory()) {
    const LaunchResult unpacker = frame.run(launch::splitCommand(
        launch::expandTemplate(launch::kUnpackTemplate, file.commandLinePath(), match.type, settings)));
    const LaunchResult scan = frame.run({scanner, Text(launch::kScanWorkDirectory) + kScannerOptions});
    launch::removeScanWorkDirectory();
    return judge(scan, endedWithZero(unpacker));
  }
  return judge(frame.run({scanner, file.commandLinePath() + kScannerOptions}), true);
}

std::uint16_t virusScan(data::Board& board, data::AreaNumber area, const Text& plainName, bool quiet) {
  return scanEntryFile(board, area, plainName, quiet).verdict;
}

}  // namespace kav::external
