/*
 * Turns an archive path into one that a pattern-reading tool opens as that exact file, either by
 * escaping the characters or by going through a symbolic link with a plain name. Escaping only
 * builds a string. The link lives in a temporary folder owned by the LiteralName object, so the
 * object must outlive the tool's run.
 */
#include "adapters/literal_name.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "adapters/adapter.h"

namespace kav::adapters {
namespace {

constexpr const char* kPatternCharacters = "*?[";

// strchr also finds the terminating zero, so without the first test '\0' would count as a pattern
// character.
bool isPatternCharacter(char ch) { return ch != '\0' && std::strchr(kPatternCharacters, ch) != nullptr; }

}  // namespace

bool holdsPatternCharacter(const std::string& path) {
  return path.find_first_of(kPatternCharacters) != std::string::npos;
}

std::string unzipArchiveOperand(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t last = slash == std::string::npos ? 0 : slash + 1;
  std::string escaped = path.substr(0, last);
  for (char ch : path.substr(last)) {
    if (isPatternCharacter(ch))
      escaped += std::string("[") + ch + "]";
    else
      escaped += ch;
  }
  return operand(escaped);
}

LiteralName::LiteralName(const std::string& path) {
  if (!holdsPatternCharacter(path)) {
    path_ = operand(path);
    return;
  }
  std::error_code failure;
  // A relative link target would be looked up from the link's own folder, not from the current
  // directory.
  const std::filesystem::path target = std::filesystem::absolute(path, failure);
  if (failure) {
    error_ = failure.message();
    return;
  }
  std::string pattern = (std::filesystem::temp_directory_path(failure) / "kav-name-XXXXXX").string();
  if (failure) pattern = "/tmp/kav-name-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) {
    error_ = std::strerror(errno);
    return;
  }
  // Set before the link is made, so the destructor removes the folder even when the link fails.
  folder_ = buffer.data();
  std::string name = target.filename().string();
  for (char& ch : name)
    if (isPatternCharacter(ch)) ch = '_';
  if (name.empty() || name.front() == '-') name.insert(0, "_");
  const std::filesystem::path link = folder_ / name;
  std::filesystem::create_symlink(target, link, failure);
  if (failure) {
    error_ = failure.message();
    return;
  }
  path_ = link.string();
}

LiteralName::~LiteralName() {
  if (folder_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);  // the link, never what it points at
}

}  // namespace kav::adapters
