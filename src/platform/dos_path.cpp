#include "platform/dos_path.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/directory_listings.h"
#include "platform/file_system.h"

namespace kav::platform {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> splitHost(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

std::string processWorkingDirectory() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// An absolute host path without ".", ".." or repeated slashes; a relative
// one is taken from the process's working directory.
std::string normalizeHost(std::string_view path) {
  std::string full(path);
  if (full.empty() || full[0] != '/') full = processWorkingDirectory() + "/" + full;
  std::vector<std::string> kept;
  for (std::string& part : splitHost(full)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(std::move(part));
  }
  std::string out;
  for (const std::string& part : kept) out += "/" + part;
  return out.empty() ? "/" : out;
}

std::string& currentDirectoryStorage() {
  static std::string cwd = processWorkingDirectory();
  return cwd;
}

bool holds(const std::string& root, const std::string& path) {
  if (root == "/") return true;
  return path == root ||
         (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

// The components of `path` below `root` (which holds it).
std::vector<std::string> componentsBelow(const std::string& root, const std::string& path) {
  if (root == "/") return splitHost(path);
  return splitHost(std::string_view(path).substr(root.size()));
}

// The mapped drive root that holds the current directory, the innermost
// when mappings nest; "/" when none does.
std::string rootOfCurrentDrive() {
  std::string best = "/";
  for (char d = 'A'; d <= 'Z'; ++d) {
    std::string root = driveRoot(d);
    if (!root.empty() && holds(root, currentDirectory()) && (best == "/" || root.size() > best.size())) best = root;
  }
  return best;
}

std::string joinHost(const std::string& root, const std::vector<std::string>& parts) {
  std::string out = root == "/" ? "" : root;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

// The host spelling of one DOS component inside `directory`: the exact name
// when it exists, else an entry that matches it ignoring case, else the
// name as given.  `existing` turns false once a component is not found, so
// that the rest is not searched for.
std::string matchComponent(const std::string& directory, std::string_view dosName, bool& existing) {
  std::string host = cp437ToUtf8(dosName);
  if (!existing) return host;
  FileSystem& fs = fileSystem();
  std::string prefix = directory == "/" ? "/" : directory + "/";
  FileInfo info;
  if (fs.info(prefix + host, info) == dos::ok && info.kind != FileKind::missing) return host;
  std::string listed;
  if (findNameIgnoringCase(directory, upCase(dosName), listed)) return listed;
  existing = false;
  return host;
}

}  // namespace

const std::string& currentDirectory() { return currentDirectoryStorage(); }

void setCurrentDirectory(const std::string& hostDirectory) { currentDirectoryStorage() = normalizeHost(hostDirectory); }

std::string driveVariable(char drive) {
  std::string name = "KAV_DRIVE_";
  name += static_cast<char>(upCase(static_cast<std::uint8_t>(drive)));
  return name;
}

std::string unmappedDriveWords(char drive) {
  return "Drive " + std::string(1, char(upCase(std::uint8_t(drive)))) + ": is not mapped: set " + driveVariable(drive);
}

std::string unmappedDriveOf(std::string_view dosPath) {
  if (dosPath.size() < 2 || dosPath[1] != ':') return {};
  const char drive = dosPath[0];
  const bool letter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
  if (!letter || !driveRoot(drive).empty()) return {};
  return unmappedDriveWords(drive);
}

std::string driveRoot(char drive) {
  const char* value = std::getenv(driveVariable(drive).c_str());
  if (!value || !*value) return {};
  return normalizeHost(value);
}

HostPath resolveDosPath(std::string_view dosPath) {
  HostPath result;
  // A NUL marks a name that must not reach the disk (joinPlainName).
  if (dosPath.find('\0') != std::string_view::npos) {
    result.error = dos::fileNotFound;
    return result;
  }
  std::string_view rest = dosPath;
  std::string floor;               // ".." never climbs above this
  std::vector<std::string> parts;  // host components below `floor`
  if (rest.size() >= 2 && rest[1] == ':') {
    char drive = rest[0];
    bool letter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
    if (!letter) {
      result.error = dos::invalidDrive;
      return result;
    }
    floor = driveRoot(drive);
    if (floor.empty()) {
      result.error = dos::pathNotFound;
      result.detail = unmappedDriveWords(drive);
      result.driveUnmapped = true;
      return result;
    }
    rest.remove_prefix(2);
    // "C:NAME" is relative to the current directory when that lies on C.
    if ((rest.empty() || !isSeparator(rest[0])) && holds(floor, currentDirectory()))
      parts = componentsBelow(floor, currentDirectory());
  } else {
    floor = rootOfCurrentDrive();
    if (rest.empty() || !isSeparator(rest[0])) parts = componentsBelow(floor, currentDirectory());
  }
  if (rest.find(':') != std::string_view::npos) {
    result.error = dos::pathNotFound;
    return result;
  }

  bool existing = true;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !isSeparator(rest[end])) ++end;
    std::string_view name = rest.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!parts.empty()) parts.pop_back();
      existing = true;  // the parent exists again (the walk re-checks below it)
      continue;
    }
    parts.push_back(matchComponent(joinHost(floor, parts), name, existing));
  }
  result.path = joinHost(floor, parts);
  return result;
}

bool isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/:") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

Text joinPlainName(std::string_view dosDirectory, std::string_view plainName) {
  Text path(dosDirectory);
  if (!isPlainName(plainName)) path += '\0';  // resolves to nothing
  path += plainName;
  return path;
}

}  // namespace kav::platform
