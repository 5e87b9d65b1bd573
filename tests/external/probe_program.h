// The launch probe (tests/platform/launch_probe.cpp) on a test board, as the
// program C:\UTIL\PROBE.EXE.
#pragma once

#include <filesystem>
#include <string>

namespace kav::test {

inline const char* const kProbeProgram = "C:\\UTIL\\PROBE.EXE";

inline void installProbe(const std::string& driveC) {
  namespace fs = std::filesystem;
  fs::create_directories(driveC + "/UTIL");
  fs::copy_file(KAV_LAUNCH_PROBE, driveC + "/UTIL/PROBE.EXE");
  fs::permissions(driveC + "/UTIL/PROBE.EXE", fs::perms::owner_all);
}

}  // namespace kav::test
