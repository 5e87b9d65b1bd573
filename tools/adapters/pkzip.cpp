// PKZIP.EXE: the PKZIP commands of kav's ZIP templates, on Debian's zip and
// unzip.
//   PKZIP -V... ARCHIVE   lists the archive (-V and -Ve alike)
//   PKZIP -T ARCHIVE      tests the archive
//   PKZIP -Z ARCHIVE      gives the archive a new comment, read as one line
//                         from the keyboard; an empty line removes it
// An option may also begin with '/', as on DOS.  The archive is always the
// named file: unzip gets its pattern characters escaped; zip reads the
// name as written.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "adapters/adapter.h"
#include "adapters/literal_name.h"

namespace {

using namespace kav::adapters;

constexpr const char* kName = "PKZIP";
constexpr const char* kZip = "/usr/bin/zip";
constexpr const char* kUnzip = "/usr/bin/unzip";
constexpr const char* kUsage =
    "usage: PKZIP -V ARCHIVE   list\n"
    "       PKZIP -T ARCHIVE   test\n"
    "       PKZIP -Z ARCHIVE   new comment (an empty line removes it)\n";

// A new file of our own for the comment, under a name nobody can guess or
// have placed there first.
std::filesystem::path createCommentFile(const std::string& comment) {
  std::random_device random;
  std::uniform_int_distribution<unsigned long long> any;
  for (int attempt = 0; attempt < 8; ++attempt) {
    auto path = std::filesystem::temp_directory_path() / ("kav-comment-" + std::to_string(any(random)));
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (!file) continue;
    bool written = std::fwrite(comment.data(), 1, comment.size(), file) == comment.size();
    if (std::fclose(file) == 0 && written) return path;
    std::filesystem::remove(path);
  }
  return {};
}

int replaceComment(const std::string& archive) {
  std::cout << "New comment for " << archive << " (an empty line removes it): " << std::flush;
  std::string line;
  std::getline(std::cin, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();

  std::filesystem::path commentFile = createCommentFile(line.empty() ? line : line + "\n");
  if (commentFile.empty()) {
    std::cerr << kName << ": cannot write the comment to a temporary file\n";
    return 1;
  }
  int code = runTool(kName, kZip, {"-q", "-z", operand(archive)}, commentFile.string());
  std::error_code ignored;
  std::filesystem::remove(commentFile, ignored);
  if (code == 0) std::cout << (line.empty() ? "Comment removed.\n" : "Comment replaced.\n");
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return usageError(kName, "expected an option and an archive", kUsage);
  std::string option = argv[1];
  std::string archive = argv[2];
  if (option.size() < 2 || (option[0] != '-' && option[0] != '/'))
    return usageError(kName, "unknown option " + option, kUsage);
  std::string command = option.substr(1);
  if (command[0] == 'V' || command[0] == 'v') return runTool(kName, kUnzip, {"-v", unzipArchiveOperand(archive)});
  if (sameWord(command, "T")) return runTool(kName, kUnzip, {"-t", unzipArchiveOperand(archive)});
  if (sameWord(command, "Z")) return replaceComment(archive);
  return usageError(kName, "unknown option " + option, kUsage);
}
