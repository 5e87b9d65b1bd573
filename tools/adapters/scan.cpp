// SCAN.EXE: the virus scanner's command line of kav, on ClamAV's clamscan.
//   SCAN TARGET... [/REPORT FILE] [/NOPAUSE] [/SUB]
// Scans each target (a file, or a folder with everything below it) and
// writes the report to FILE, replacing an older one.  /NOPAUSE and /SUB are
// accepted: clamscan never pauses and always scans folders whole.
// Exit status: 0 nothing found, 1 a virus was found, 2 the scan failed.
// The environment variable KAV_SCAN_DATABASE names a signature database
// (file or folder) to use instead of ClamAV's own.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "adapters/adapter.h"

namespace {

using namespace kav::adapters;

constexpr const char* kName = "SCAN";
constexpr const char* kClamscan = "/usr/bin/clamscan";
constexpr const char* kUsage = "usage: SCAN TARGET [/REPORT FILE] [/NOPAUSE]\n";
constexpr int kClean = 0;
constexpr int kFound = 1;
constexpr int kFailed = 2;

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> targets;
  std::string report;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (sameWord(arg, "/REPORT")) {
      if (++i == argc) return usageError(kName, "/REPORT needs a file name", kUsage);
      report = argv[i];
    } else if (sameWord(arg, "/NOPAUSE") || sameWord(arg, "/SUB")) {
      // nothing to do
    } else {
      targets.push_back(arg);
    }
  }
  if (targets.empty()) return usageError(kName, "nothing to scan", kUsage);

  std::vector<std::string> arguments = {"--recursive"};
  if (const char* database = std::getenv("KAV_SCAN_DATABASE"); database && *database)
    arguments.push_back(std::string("--database=") + database);
  if (!report.empty()) {
    std::ofstream fresh(report, std::ios::trunc);  // a new report, not an appended one
    arguments.push_back("--log=" + report);
  }
  arguments.push_back("--");
  for (const auto& target : targets) arguments.push_back(target);

  int code = runTool(kName, kClamscan, arguments);
  if (code == kClean || code == kFound) return code;
  std::cerr << kName << ": the scan could not be completed (clamscan ended with " << code
            << "); has ClamAV got its virus database (freshclam)?\n";
  return kFailed;
}
