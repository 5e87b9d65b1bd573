// The Debian package, built with CPack from this build folder and read
// back with dpkg-deb.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/install_support.h"

namespace kav::testing {
namespace {

TEST(DebianPackageTest, HoldsTheProgramsAdaptersAndPagesWithTheirDependencies) {
  std::string dpkgDeb = findOnPath("dpkg-deb");
  if (dpkgDeb.empty()) GTEST_SKIP() << "dpkg-deb is not installed";
  TemporaryFolder out;
  ProgramRun packed = runWith(KAV_CPACK_COMMAND, {"-G", "DEB", "--config", KAV_BUILD_DIR "/CPackConfig.cmake", "-B",
                                                  out.path()},
                              out.path());
  ASSERT_EQ(packed.status, 0) << packed.standardOutput << packed.standardError;
  std::string package;
  for (const std::string& name : folderEntries(out.path())) {
    if (name.size() > 4 && name.ends_with(".deb")) package = out / name;
  }
  ASSERT_FALSE(package.empty()) << packed.standardOutput;

  ProgramRun listing = runWith(dpkgDeb, {"-c", package}, out.path());
  ASSERT_EQ(listing.status, 0) << listing.standardError;
  const struct {
    const char* path;
    const char* mode;
  } contents[] = {
      {"./usr/bin/kav", "-rwxr-xr-x"},
      {"./usr/bin/kavcfg", "-rwxr-xr-x"},
      {"./usr/lib/kav/install-adapters", "-rwxr-xr-x"},
      {"./usr/lib/kav/adapters/PKZIP.EXE", "-rwxr-xr-x"},
      {"./usr/lib/kav/adapters/PKUNZIP.EXE", "-rwxr-xr-x"},
      {"./usr/lib/kav/adapters/LHA.EXE", "-rwxr-xr-x"},
      {"./usr/lib/kav/adapters/ARJ.EXE", "-rwxr-xr-x"},
      {"./usr/lib/kav/adapters/SCAN.EXE", "-rwxr-xr-x"},
      {"./usr/share/man/man1/kav.1.gz", "-rw-r--r--"},
      {"./usr/share/man/man1/kavcfg.1.gz", "-rw-r--r--"},
  };
  for (const auto& k : contents) {
    // A line of the listing: mode, owner, size, date, time, path.
    std::size_t at = listing.standardOutput.find(" " + std::string(k.path) + "\n");
    ASSERT_NE(at, std::string::npos) << k.path << " is missing from\n" << listing.standardOutput;
    std::size_t lineStart = listing.standardOutput.rfind('\n', at) + 1;
    EXPECT_EQ(listing.standardOutput.substr(lineStart, 20), std::string(k.mode) + " root/root") << k.path;
  }

  const struct {
    const char* field;
    std::vector<std::string> holds;
  } fields[] = {
      {"Package", {"kav"}},
      {"Depends", {"libncursesw6", "libc6", "libstdc++6"}},
      {"Recommends", {"zip", "unzip", "lhasa", "arj", "clamav"}},
  };
  for (const auto& k : fields) {
    ProgramRun field = runWith(dpkgDeb, {"-f", package, k.field}, out.path());
    EXPECT_EQ(field.status, 0) << k.field;
    for (const std::string& word : k.holds) {
      EXPECT_NE((", " + field.standardOutput).find(", " + word), std::string::npos)
          << k.field << ": " << field.standardOutput << " lacks " << word;
    }
  }
  // The package's version is the one kav shows.
  ProgramRun packageVersion = runWith(dpkgDeb, {"-f", package, "Version"}, out.path());
  EXPECT_EQ("kav " + packageVersion.standardOutput, runWith(KAV_PATH, {"--version"}, out.path()).standardOutput);
}

}  // namespace
}  // namespace kav::testing
