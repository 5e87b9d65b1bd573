// ARJ.EXE: the ARJ commands of kav's ARJ templates, on Debian's arj.
//   ARJ L ARCHIVE           lists the archive (V: the verbose list)
//   ARJ T ARCHIVE           tests the archive
//   ARJ X ARCHIVE [DIR]     unpacks it, keeping its folders (E: the same)
//   ARJ ARCHIVE [DIR]       unpacks it: the unpacking template's form
// Files of the same name are replaced without asking.  arj reads * ? [ in
// an archive name as patterns, so such a name reaches it through a link of
// a plain name (literal_name.h).
#include <iostream>

#include "adapters/adapter.h"
#include "adapters/literal_name.h"

namespace {

using namespace kav::adapters;

constexpr const char* kName = "ARJ";
constexpr const char* kArj = "/usr/bin/arj";

constexpr int kCannotRun = 127;

int cannotReach(const std::string& archive, const LiteralName& name) {
  std::cerr << kName << ": cannot hand " << archive << " to arj (" << name.error() << ")\n";
  return kCannotRun;
}

int inspect(char command, const std::string& archive) {
  const LiteralName name(archive);
  if (name.path().empty()) return cannotReach(archive, name);
  return runTool(kName, kArj, {std::string(1, command), "--", name.path()});
}

int unpack(const std::string& archive, const std::string& folder) {
  const LiteralName name(archive);
  if (name.path().empty()) return cannotReach(archive, name);
  std::vector<std::string> arguments = {"x", "-y", "--", name.path()};
  if (!folder.empty()) {
    std::string target = operand(folder);
    if (target.back() != '/') target += '/';  // how arj tells a folder from a file name
    arguments.push_back(target);
  }
  return runTool(kName, kArj, arguments);
}

}  // namespace

int main(int argc, char** argv) { return runArchiverCommandLine({kName, inspect, unpack}, argc, argv); }
