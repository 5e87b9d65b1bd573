// scripts/deps.sh as it runs on a fresh Debian or Ubuntu machine, with
// stand-ins for apt-get, apt-cache, dpkg-query, id, sudo and clang on PATH
// that record what the script asks of them.  Nothing is installed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "install/install_support.h"

namespace kav::testing {
namespace {

// One apt-get call as the stand-in recorded it.
struct AptCall {
  bool throughSudo = false;
  std::string frontend;            // DEBIAN_FRONTEND as apt-get saw it
  std::vector<std::string> words;  // its arguments
  bool installs() const { return std::find(words.begin(), words.end(), "install") != words.end(); }
  std::vector<std::string> packages() const {
    std::vector<std::string> names;
    bool after = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (words[i] == "-o") {
        ++i;
        continue;
      }
      if (words[i] == "install")
        after = true;
      else if (after && !words[i].starts_with("-"))
        names.push_back(words[i]);
    }
    return names;
  }
  bool has(const std::string& option) const { return std::find(words.begin(), words.end(), option) != words.end(); }
};

// A machine as deps.sh sees it.
struct Machine {
  int uid = 0;
  bool sudo = true;
  std::string installed;      // packages dpkg-query reports installed, blank-separated; "*": all
  std::string known;          // packages apt-cache knows, blank-separated
  int clangVersion = 19;      // of the clang on PATH
  bool fuzzerLinks = false;   // whether a fuzz target links with that clang
  bool installFails = false;  // apt-get install fails (a package apt does not know)
};

// A user who is not root, with or without sudo.
Machine user(bool sudo, const char* installed) {
  return {.uid = 1000,
          .sudo = sudo,
          .installed = installed,
          .known = "",
          .clangVersion = 14,
          .fuzzerLinks = false,
          .installFails = false};
}
// Root, with apt knowing `known` and clang of `version` on PATH.
Machine clangOnly(const char* known, int version, bool fuzzerLinks) {
  return {.uid = 0,
          .sudo = true,
          .installed = "",
          .known = known,
          .clangVersion = version,
          .fuzzerLinks = fuzzerLinks,
          .installFails = false};
}

struct DepsRun {
  ProgramRun run;
  std::vector<AptCall> calls;
};

void writeProgram(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  ::chmod(path.c_str(), 0755);
}

DepsRun runDeps(const std::string& set, const Machine& machine) {
  TemporaryFolder bin;
  std::string log = bin / "apt.log";
  // The real tools the script uses besides the ones stood in for.
  for (const char* tool : {"bash", "sh", "env", "grep", "mktemp", "rm"}) {
    std::string real = findOnPath(tool);
    std::filesystem::create_symlink(real, bin / tool);
  }
  writeProgram(bin / "apt-get",
               "{ printf '%s|%s' \"${FAKE_SUDO:-}\" \"${DEBIAN_FRONTEND:-}\"; for w; do printf '|%s' \"$w\"; done; "
               "echo; } >>'" +
                   log + "'\necho 'Reading package lists... Done'\n" +
                   (machine.installFails ? "if [ \"$3\" = install ]; then exit 100; fi\n" : ""));
  writeProgram(bin / "apt-cache", "[ \"$1\" = show ] || exit 1\ncase \" " + machine.known +
                                      " \" in *\" $2 \"*) exit 0 ;; esac\nexit 100\n");
  writeProgram(bin / "dpkg-query",
               "for p; do :; done\ncase \" " + machine.installed +
                   " \" in *\" $p \"* | \" * \") echo 'install ok installed'; exit 0 ;; esac\nexit 1\n");
  writeProgram(bin / "id", "echo " + std::to_string(machine.uid) + "\n");
  if (machine.sudo) writeProgram(bin / "sudo", "FAKE_SUDO=sudo exec \"$@\"\n");
  std::string version = std::to_string(machine.clangVersion);
  writeProgram(bin / "clang", "echo /usr/lib/llvm-" + version + "/lib/clang/" + version + ".0.1\n");
  writeProgram(bin / "clang++", machine.fuzzerLinks ? "exit 0\n" : "exit 1\n");

  DepsRun result;
  result.run = runWith(findOnPath("bash"), {KAV_SOURCE_DIR "/scripts/deps.sh", set}, bin.path(),
                       {{"PATH", bin.path()}, {"DEBIAN_FRONTEND", ""}});
  std::ifstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> parts;
    std::istringstream fields(line);
    std::string part;
    while (std::getline(fields, part, '|')) parts.push_back(part);
    AptCall call;
    call.throughSudo = parts.size() > 0 && parts[0] == "sudo";
    call.frontend = parts.size() > 1 ? parts[1] : "";
    call.words.assign(parts.begin() + std::min<std::size_t>(2, parts.size()), parts.end());
    result.calls.push_back(call);
  }
  return result;
}

// A name with a version of its own in it: a component of digits, as in
// clang-14, libclang-rt-14-dev or g++-12, or a library named with its
// soname's number, as libncursesw6.
bool versioned(const std::string& package) {
  std::istringstream components(package);
  std::string component;
  while (std::getline(components, component, '-')) {
    if (!component.empty() && component.find_first_not_of("0123456789.") == std::string::npos) return true;
  }
  bool library = package.starts_with("lib") && package.find('-') == std::string::npos;
  return library && std::isdigit(static_cast<unsigned char>(package.back()));
}

TEST(DepsScriptTest, EverySetNamesUnversionedPackagesInstallsVisiblyAndNeedsNoSudoAsRoot) {
  for (const char* set : {"build", "demo", "test", "package", "docs", "fuzz"}) {
    DepsRun deps = runDeps(set, {.uid = 0,
                                 .sudo = true,
                                 .installed = "",
                                 .known = "",
                                 .clangVersion = 14,
                                 .fuzzerLinks = true,
                                 .installFails = false});
    EXPECT_EQ(deps.run.status, 0) << set << deps.run.standardError;
    ASSERT_FALSE(deps.calls.empty()) << set;
    EXPECT_EQ(deps.calls.front().words, std::vector<std::string>({"-o", "DPkg::Lock::Timeout=600", "update"})) << set;
    std::vector<std::string> all;
    for (const AptCall& call : deps.calls) {
      EXPECT_FALSE(call.throughSudo) << set << ": sudo as root";
      EXPECT_EQ(call.frontend, "noninteractive") << set;
      for (const char* quiet : {"-q", "-qq", "--quiet"}) EXPECT_FALSE(call.has(quiet)) << set;
      if (!call.installs()) continue;
      EXPECT_TRUE(call.has("-y")) << set;
      for (const std::string& p : call.packages()) {
        EXPECT_FALSE(versioned(p)) << set << ": " << p;
        // The scanner comes alone, without the freshclam daemon it recommends.
        if (p == "clamav") {
          EXPECT_TRUE(call.has("--no-install-recommends") && call.packages().size() == 1) << set;
        }
        all.push_back(p);
      }
    }
    // apt's own progress reaches the operator.
    EXPECT_NE(deps.run.standardOutput.find("Reading package lists... Done"), std::string::npos) << set;
    bool fuzzing = std::string(set) == "fuzz";
    EXPECT_EQ(std::count(all.begin(), all.end(), "clang"), fuzzing ? 1 : 0) << set << ": clang only for fuzzing";
    EXPECT_EQ(std::count(all.begin(), all.end(), "g++"), 1) << set;
  }
  EXPECT_TRUE(versioned("libclang-rt-14-dev") && versioned("clang-14") && versioned("g++-12") &&
              versioned("libncursesw6") && !versioned("python3-pil") && !versioned("libncurses-dev") &&
              !versioned("nlohmann-json3-dev"));
}

TEST(DepsScriptTest, RootIsReachedThroughSudoOnlyWhereItIsNeededAndThere) {
  const struct {
    const char* what;
    Machine machine;
    int status;
    bool anyCall;
    bool throughSudo;
  } cases[] = {
      {"user with sudo", user(true, ""), 0, true, true},
      {"user without sudo", user(false, ""), 1, false, false},
      {"root without sudo",
       {.uid = 0,
        .sudo = false,
        .installed = "",
        .known = "",
        .clangVersion = 14,
        .fuzzerLinks = false,
        .installFails = false},
       0,
       true,
       false},
      {"everything there", user(false, "*"), 0, false, false},
  };
  for (const auto& k : cases) {
    DepsRun deps = runDeps("build", k.machine);
    EXPECT_EQ(deps.run.status, k.status) << k.what << deps.run.standardError;
    EXPECT_EQ(!deps.calls.empty(), k.anyCall) << k.what;
    for (const AptCall& call : deps.calls) EXPECT_EQ(call.throughSudo, k.throughSudo) << k.what;
  }
  DepsRun refused = runDeps("build", user(false, ""));
  EXPECT_NE(refused.run.standardError.find("run it as root, or install sudo"), std::string::npos)
      << refused.run.standardError;
}

TEST(DepsScriptTest, APackageAptCannotInstallStopsTheScriptWithAHint) {
  Machine ubuntuWithoutUniverse = user(true, "");
  ubuntuWithoutUniverse.installFails = true;
  DepsRun deps = runDeps("demo", ubuntuWithoutUniverse);
  EXPECT_EQ(deps.run.status, 1);
  EXPECT_NE(deps.run.standardError.find("add-apt-repository universe"), std::string::npos) << deps.run.standardError;
  // The update and the one install that failed; clamav is not tried after it.
  ASSERT_EQ(deps.calls.size(), 2u);
  EXPECT_TRUE(deps.calls.back().installs());
}

TEST(DepsScriptTest, FuzzingGetsTheRuntimeOfTheInstalledClang) {
  const struct {
    const char* what;
    Machine machine;
    int status;
    const char* runtime;  // the package installed last; nullptr: none
  } cases[] = {
      {"split runtime (trixie, noble)", clangOnly("libclang-rt-19-dev libclang-common-19-dev", 19, false), 0,
       "libclang-rt-19-dev"},
      {"runtime inside the common package (jammy)", clangOnly("libclang-common-14-dev", 14, false), 0,
       "libclang-common-14-dev"},
      {"libFuzzer already links", clangOnly("", 14, true), 0, nullptr},
      {"no package for this clang", clangOnly("libclang-rt-14-dev", 17, false), 1, nullptr},
  };
  for (const auto& k : cases) {
    DepsRun deps = runDeps("fuzz", k.machine);
    EXPECT_EQ(deps.run.status, k.status) << k.what << deps.run.standardError;
    std::vector<std::string> last;
    for (const AptCall& call : deps.calls) {
      if (call.installs()) last = call.packages();
    }
    bool runtimeInstalled = !last.empty() && last.front().starts_with("libclang");
    if (k.runtime) {
      EXPECT_EQ(last, std::vector<std::string>{k.runtime}) << k.what;
    } else {
      EXPECT_FALSE(runtimeInstalled) << k.what;
    }
  }
}

}  // namespace
}  // namespace kav::testing
