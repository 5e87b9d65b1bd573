// ARJ.EXE: the ARJ commands of kav's ARJ templates, on Debian's arj.
//   ARJ L ARCHIVE           lists the archive (V: the verbose list)
//   ARJ T ARCHIVE           tests the archive
//   ARJ X ARCHIVE [DIR]     unpacks it, keeping its folders (E: the same)
//   ARJ ARCHIVE [DIR]       unpacks it: the unpacking template's form
// Files of the same name are replaced without asking.
#include "adapters/adapter.h"

namespace {

using namespace kav::adapters;

constexpr const char* kName = "ARJ";
constexpr const char* kArj = "/usr/bin/arj";

int inspect(char command, const std::string& archive) {
  return runTool(kName, kArj, {std::string(1, command), "--", operand(archive)});
}

int unpack(const std::string& archive, const std::string& folder) {
  std::vector<std::string> arguments = {"x", "-y", "--", operand(archive)};
  if (!folder.empty()) {
    std::string target = operand(folder);
    if (target.back() != '/') target += '/';  // how arj tells a folder from a file name
    arguments.push_back(target);
  }
  return runTool(kName, kArj, arguments);
}

}  // namespace

int main(int argc, char** argv) { return runArchiverCommandLine({kName, inspect, unpack}, argc, argv); }
