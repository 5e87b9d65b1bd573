// PKUNZIP.EXE: unpacks a ZIP archive on Debian's unzip, keeping the
// archive's folders and replacing files of the same name without asking.
//   PKUNZIP ARCHIVE [DIR]   into DIR (made when missing), else here
// The archive is always the named file, whatever characters its name holds;
// a first argument beginning with '-' is the archive when such a file
// exists, else it is refused as an option (PKUNZIP's own are not taken).
#include <filesystem>
#include <string>
#include <vector>

#include "adapters/adapter.h"
#include "adapters/literal_name.h"

namespace {
constexpr const char* kName = "PKUNZIP";
constexpr const char* kUnzip = "/usr/bin/unzip";
constexpr const char* kUsage = "usage: PKUNZIP ARCHIVE [DIR]\n";
}  // namespace

int main(int argc, char** argv) {
  using namespace kav::adapters;
  if (argc < 2 || argc > 3) return usageError(kName, "expected an archive and a folder", kUsage);
  std::string archive = argv[1];
  std::error_code ignored;
  if (archive.empty() || (archive[0] == '-' && !std::filesystem::is_regular_file(archive, ignored)))
    return usageError(kName, "options are not supported", kUsage);
  std::vector<std::string> arguments = {"-o", unzipArchiveOperand(archive)};
  if (argc == 3) arguments.insert(arguments.end(), {"-d", operand(argv[2])});
  return runTool(kName, kUnzip, arguments);
}
