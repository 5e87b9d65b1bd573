// SCAN.EXE: the virus scanner's command line of kav, on ClamAV's clamscan.
//   SCAN TARGET... [/REPORT FILE] [/NOPAUSE] [/SUB]
// Scans each target (a file, or a folder with everything below it) and
// writes the report to FILE, replacing an older one.  /NOPAUSE and /SUB are
// accepted: clamscan never pauses and always scans folders whole.
// Exit status: 0 nothing found, 1 a virus was found, 2 the scan failed.
// A file clamscan could not look into whole -- encrypted, or beyond its
// size and depth limits, which it would otherwise pass as clean -- fails
// the scan (2) unless a virus was found as well: nothing unscanned is
// called clean, nor a virus.
// The environment variable KAV_SCAN_DATABASE names a signature database
// (file or folder) to use instead of ClamAV's own.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "adapters/adapter.h"

namespace {

using namespace kav::adapters;

constexpr const char* kName = "SCAN";
constexpr const char* kClamscan = "/usr/bin/clamscan";
constexpr const char* kUsage = "usage: SCAN TARGET [/REPORT FILE] [/NOPAUSE]\n";
constexpr int kClean = 0;
constexpr int kFound = 1;
constexpr int kFailed = 2;

// What clamscan reports for a file it could not look into whole, when asked
// to report it (--alert-encrypted, --alert-exceeds-max).
bool isNotScannedWhole(const std::string& signature) {
  return signature.rfind("Heuristics.Encrypted", 0) == 0 || signature.rfind("Heuristics.Limits.Exceeded", 0) == 0;
}

struct Findings {
  std::vector<std::string> viruses;     // "FILE: SIGNATURE"
  std::vector<std::string> notScanned;  // the same, for files not scanned whole
};

// The "FILE: SIGNATURE FOUND" lines of clamscan's log.
Findings findingsIn(const std::string& log) {
  Findings findings;
  std::ifstream in(log);
  const std::string found = " FOUND";
  for (std::string line; std::getline(in, line);) {
    if (line.size() <= found.size() || line.compare(line.size() - found.size(), found.size(), found) != 0) continue;
    const std::string hit = line.substr(0, line.size() - found.size());
    const std::size_t colon = hit.rfind(": ");
    const std::string signature = colon == std::string::npos ? hit : hit.substr(colon + 2);
    (isNotScannedWhole(signature) ? findings.notScanned : findings.viruses).push_back(hit);
  }
  return findings;
}

// A log of our own when the command line asked for none.
std::string privateLog() {
  std::error_code failure;
  std::string pattern = (std::filesystem::temp_directory_path(failure) / "kav-scan-XXXXXX").string();
  if (failure) pattern = "/tmp/kav-scan-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return {};
  ::close(fd);
  return name.data();
}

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

  std::vector<std::string> arguments = {"--recursive", "--alert-encrypted=yes", "--alert-exceeds-max=yes"};
  if (const char* database = std::getenv("KAV_SCAN_DATABASE"); database && *database)
    arguments.push_back(std::string("--database=") + database);
  // The log tells the findings apart: the report when one was asked for,
  // else a private one.
  const bool ownLog = report.empty();
  const std::string log = ownLog ? privateLog() : report;
  if (log.empty()) {
    std::cerr << kName << ": cannot make a file for clamscan's log\n";
    return kFailed;
  }
  std::ofstream(log, std::ios::trunc).close();  // a new report, not an appended one
  arguments.push_back("--log=" + log);
  arguments.push_back("--");
  for (const auto& target : targets) arguments.push_back(target);

  int code = runTool(kName, kClamscan, arguments);
  const Findings findings = code == kFound ? findingsIn(log) : Findings{};
  if (ownLog) std::filesystem::remove(log);
  if (code == kFound && findings.viruses.empty() && !findings.notScanned.empty()) {
    for (const std::string& hit : findings.notScanned)
      std::cerr << kName << ": not scanned whole, so not called clean: " << hit << "\n";
    return kFailed;
  }
  if (code == kClean || code == kFound) return code;
  std::cerr << kName << ": the scan could not be completed (clamscan ended with " << code
            << "); has ClamAV got its virus database (freshclam)?\n";
  return kFailed;
}
