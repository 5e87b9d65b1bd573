// Scanning a list entry's file of the current area with the operator's virus
// scanner (Settings.scannerPath), in the output frame titled
// "[ V-Scanning <full path> ]", which closes as soon as the scanner ends.
//
// A file of a known archive type is first unpacked by its unpacker into the
// work directory (launch/scan_work_directory.h) with "%2 %3 98127391.981";
// the scanner then scans "98127391.981 /REPORT KAV.LOG /NOPAUSE", and the
// work directory goes again.  Any other file is scanned itself:
// "<full path> /REPORT KAV.LOG /NOPAUSE".  The scanner writes its report
// KAV.LOG in the current directory; kav never reads it.
//
//   std::uint16_t verdict = virusScan("DEMO.ZIP", false);  // 1: a virus
//   ScanReport r = scanEntryFile("DEMO.ZIP", true);        // what happened
#pragma once

#include <cstdint>

#include "data/area_number.h"
#include "data/board.h"
#include "launch/launch_result.h"
#include "platform/text.h"

namespace kav::external {

inline constexpr const char* kScannerOptions = " /REPORT KAV.LOG /NOPAUSE";

enum class ScanOutcome {
  clean,          // the scanner ran and found nothing (return code 0)
  virusFound,     // the scanner ran and ended with return code 1
  missing,        // no such file in the area's directory
  unreachable,    // the area's directory is on a drive with no mapping
  unsafeName,     // the name cannot be passed to a program (entry_file.h)
  scannerFailed,  // the scanner did not start, or ended otherwise
  notUnpacked,    // the scanner found nothing, but the archive could not be
                  // unpacked (whole) for it: its contents were not all scanned
};

struct ScanReport {
  // The verdict: the scanner's termination word (termination type in the
  // high byte, return code in the low byte) when it ran, the launch status
  // when it did not; 0 for a missing or refused file.
  std::uint16_t verdict = 0;
  ScanOutcome outcome = ScanOutcome::missing;
  launch::LaunchResult scanner;  // as the launch reported it
};

// With `quiet` false a missing file or a refused name is told through
// showError ("<name> not physically present!"); with `quiet` true nothing is
// said.
ScanReport scanEntryFile(data::Board& board, data::AreaNumber area, const Text& plainName, bool quiet);

// The verdict alone.
std::uint16_t virusScan(data::Board& board, data::AreaNumber area, const Text& plainName, bool quiet);

}  // namespace kav::external
