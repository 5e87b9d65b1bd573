// LHA.EXE: the LHA commands of kav's LZH templates, on Debian's lhasa.
//   LHA L ARCHIVE           lists the archive (V: the verbose list)
//   LHA T ARCHIVE           tests the archive
//   LHA X ARCHIVE [DIR]     unpacks it, keeping its folders (E: the same)
//   LHA ARCHIVE [DIR]       unpacks it: the unpacking template's form
// Files of the same name are replaced without asking.
#include "adapters/adapter.h"

namespace {

using namespace kav::adapters;

constexpr const char* kName = "LHA";
constexpr const char* kLha = "/usr/bin/lha";

int inspect(char command, const std::string& archive) {
  return runTool(kName, kLha, {std::string(1, command), operand(archive)});
}

int unpack(const std::string& archive, const std::string& folder) {
  std::string command = "xf";  // f: replace without asking
  if (!folder.empty()) command += "w=" + folder;
  return runTool(kName, kLha, {command, operand(archive)});
}

}  // namespace

int main(int argc, char** argv) { return runArchiverCommandLine({kName, inspect, unpack}, argc, argv); }
