// The Debian package as a packager makes it: `dpkg-buildpackage -us -uc -b`
// in a clean copy of the source tree, checked with lintian and read back with
// dpkg-deb.  The package build is the slow part, so one test does it once and
// looks at everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "install/install_support.h"

namespace kav::testing {
namespace {

namespace fs = std::filesystem;

// The files of the source tree as the version control system knows them
// (committed or new, not ignored): the tree a packager starts from, without
// build folders.
void copySourceTree(const std::string& to) {
  ProgramRun listed =
      runWith(findOnPath("git"), {"-C", KAV_SOURCE_DIR, "ls-files", "-z", "--cached", "--others", "--exclude-standard"},
              KAV_SOURCE_DIR);
  ASSERT_EQ(listed.status, 0) << listed.standardError;
  std::istringstream names(listed.standardOutput);
  std::string name;
  while (std::getline(names, name, '\0')) {
    fs::path from = fs::path(KAV_SOURCE_DIR) / name;
    if (!fs::exists(fs::symlink_status(from))) continue;  // deleted, not yet committed
    fs::path target = fs::path(to) / name;
    fs::create_directories(target.parent_path());
    fs::copy(from, target, fs::copy_options::copy_symlinks);
  }
}

std::vector<std::string> packageNames(const std::string& field) {
  std::vector<std::string> names;
  std::istringstream items(field);
  std::string item;
  while (std::getline(items, item, ',')) {
    std::size_t start = item.find_first_not_of(' ');
    std::size_t end = item.find_first_of(" (\n", start);
    if (start != std::string::npos) names.push_back(item.substr(start, end - start));
  }
  return names;
}

TEST(DebianPackageTest, BuildsFromACleanTreeLintianCleanWithTheProgramsDocsAndDependencies) {
#ifdef KAV_SANITIZED_BUILD
  GTEST_SKIP() << "the package is built and checked by the plain build's suite";
#endif
  for (const char* tool : {"dpkg-buildpackage", "lintian", "dpkg-deb", "git"}) {
    if (findOnPath(tool).empty()) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh test)";
  }
  TemporaryFolder out;
  std::string tree = out / "kav";
  ASSERT_NO_FATAL_FAILURE(copySourceTree(tree));
  ASSERT_FALSE(fs::exists(tree + "/build")) << "a build folder is not part of the source";

  // The README's command, as a packager who set DEBFULLNAME and DEBEMAIL runs it.
  ProgramRun built = runWith(findOnPath("dpkg-buildpackage"), {"-us", "-uc", "-b"}, tree,
                             {{"DEBFULLNAME", "Jane O'Packager"},
                              {"DEBEMAIL", "jane@packagers.example.org"},
                              {"DEB_BUILD_OPTIONS", "parallel=4"}},
                             300);
  ASSERT_EQ(built.status, 0) << built.standardOutput.substr(
                                    built.standardOutput.size() > 8000 ? built.standardOutput.size() - 8000 : 0)
                             << built.standardError;
  std::string package;
  for (const std::string& name : folderEntries(out.path())) {
    if (name.starts_with("kav_") && name.ends_with(".deb")) package = out / name;
  }
  ASSERT_FALSE(package.empty()) << "no kav_*.deb in " << out.path();

  // Not one error or warning (information tags, such as a fortify guess on a
  // program that calls no fortified function, are not shown by default).
  ProgramRun checked = runWith(findOnPath("lintian"), {"--fail-on", "error,warning", package}, out.path(), {}, 300);
  EXPECT_EQ(checked.status, 0) << checked.standardOutput << checked.standardError;
  EXPECT_EQ(checked.standardOutput, "");

  std::string dpkgDeb = findOnPath("dpkg-deb");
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
      {"./usr/share/doc/kav/copyright", "-rw-r--r--"},
      {"./usr/share/doc/kav/changelog.gz", "-rw-r--r--"},
      {"./usr/share/doc/kav/README.md.gz", "-rw-r--r--"},
  };
  for (const auto& k : contents) {
    // A line of the listing: mode, owner, size, date, time, path.
    std::size_t at = listing.standardOutput.find(" " + std::string(k.path) + "\n");
    ASSERT_NE(at, std::string::npos) << k.path << " is missing from\n" << listing.standardOutput;
    std::size_t lineStart = listing.standardOutput.rfind('\n', at) + 1;
    EXPECT_EQ(listing.standardOutput.substr(lineStart, 20), std::string(k.mode) + " root/root") << k.path;
  }

  auto field = [&](const char* name) {
    ProgramRun run = runWith(dpkgDeb, {"-f", package, name}, out.path());
    EXPECT_EQ(run.status, 0) << name;
    return run.standardOutput;
  };
  std::vector<std::string> depends = packageNames(field("Depends"));
  for (const char* library : {"libncursesw6", "libc6", "libstdc++6"}) {
    EXPECT_EQ(std::count(depends.begin(), depends.end(), library), 1) << library << " in " << field("Depends");
  }
  EXPECT_EQ(std::set<std::string>(depends.begin(), depends.end()).size(), depends.size()) << field("Depends");
  EXPECT_EQ(packageNames(field("Recommends")), (std::vector<std::string>{"zip", "unzip", "lhasa", "arj", "clamav"}));
  EXPECT_EQ(field("Maintainer"), "Jane O'Packager <jane@packagers.example.org>\n");
  // The manual page names the package's places.
  TemporaryFolder unpacked;
  ASSERT_EQ(runWith(dpkgDeb, {"-x", package, unpacked.path()}, out.path()).status, 0);
  ProgramRun page = runWith(findOnPath("zcat"), {unpacked / "usr/share/man/man1/kav.1.gz"}, out.path());
  EXPECT_NE(page.standardOutput.find("/usr/lib/kav/install\\-adapters"), std::string::npos) << page.standardOutput;
  EXPECT_EQ(page.standardOutput.find("/usr/local"), std::string::npos);
  // The package's version is the one kav shows.
  EXPECT_EQ("kav " + field("Version"), runWith(KAV_PATH, {"--version"}, out.path()).standardOutput);
}

}  // namespace
}  // namespace kav::testing
