// ARJ.EXE: the ARJ commands of kav's ARJ templates, on Debian's arj.
//   ARJ L ARCHIVE           lists the archive (V: the verbose list)
//   ARJ T ARCHIVE           tests the archive
//   ARJ X ARCHIVE [DIR]     unpacks it, keeping its folders (E: the same)
//   ARJ ARCHIVE [DIR]       unpacks it: the unpacking template's form
// Files of the same name are replaced without asking.
#include <string>
#include <vector>

#include "adapters/adapter.h"

namespace {

using namespace kav::adapters;

constexpr const char* kName = "ARJ";
constexpr const char* kArj = "/usr/bin/arj";
constexpr const char* kUsage =
    "usage: ARJ L ARCHIVE          list\n"
    "       ARJ T ARCHIVE          test\n"
    "       ARJ X ARCHIVE [DIR]    unpack\n"
    "       ARJ ARCHIVE [DIR]      unpack\n";

int unpack(const std::vector<std::string>& rest) {
  if (rest.empty() || rest.size() > 2) return usageError(kName, "expected an archive and a folder", kUsage);
  std::vector<std::string> arguments = {"x", "-y", "--", operand(rest[0])};
  if (rest.size() == 2) {
    std::string folder = operand(rest[1]);
    if (folder.back() != '/') folder += '/';  // how arj tells a folder from a file name
    arguments.push_back(folder);
  }
  return runTool(kName, kArj, arguments);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usageError(kName, "expected a command", kUsage);
  const std::string& command = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (sameWord(command, "L") || sameWord(command, "V") || sameWord(command, "T")) {
    if (rest.size() != 1) return usageError(kName, "expected one archive", kUsage);
    std::string arjCommand = sameWord(command, "T") ? "t" : sameWord(command, "V") ? "v" : "l";
    return runTool(kName, kArj, {arjCommand, "--", operand(rest[0])});
  }
  if (sameWord(command, "X") || sameWord(command, "E")) return unpack(rest);
  return unpack(args);
}
