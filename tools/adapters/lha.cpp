// LHA.EXE: the LHA commands of kav's LZH templates, on Debian's lhasa.
//   LHA L ARCHIVE           lists the archive (V: the same)
//   LHA T ARCHIVE           tests the archive
//   LHA X ARCHIVE [DIR]     unpacks it, keeping its folders (E: the same)
//   LHA ARCHIVE [DIR]       unpacks it: the unpacking template's form
// Files of the same name are replaced without asking.
#include <string>
#include <vector>

#include "adapters/adapter.h"

namespace {

using namespace kav::adapters;

constexpr const char* kName = "LHA";
constexpr const char* kLha = "/usr/bin/lha";
constexpr const char* kUsage =
    "usage: LHA L ARCHIVE          list\n"
    "       LHA T ARCHIVE          test\n"
    "       LHA X ARCHIVE [DIR]    unpack\n"
    "       LHA ARCHIVE [DIR]      unpack\n";

int unpack(const std::vector<std::string>& rest) {
  if (rest.empty() || rest.size() > 2) return usageError(kName, "expected an archive and a folder", kUsage);
  std::string command = "xf";
  if (rest.size() == 2) command += "w=" + rest[1];
  return runTool(kName, kLha, {command, operand(rest[0])});
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usageError(kName, "expected a command", kUsage);
  const std::string& command = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (sameWord(command, "L") || sameWord(command, "V") || sameWord(command, "T")) {
    if (rest.size() != 1) return usageError(kName, "expected one archive", kUsage);
    std::string lhaCommand = sameWord(command, "T") ? "t" : sameWord(command, "V") ? "v" : "l";
    return runTool(kName, kLha, {lhaCommand, operand(rest[0])});
  }
  if (sameWord(command, "X") || sameWord(command, "E")) return unpack(rest);
  return unpack(args);
}
