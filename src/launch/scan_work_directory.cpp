/*
 * Makes, empties and removes a work directory given by its DOS name. Both prepareWorkDirectory and
 * removeWorkDirectory go through workDirectory, which resolves the name and accepts only a real
 * directory, before emptyDirectory deletes anything.
 */
#include "launch/scan_work_directory.h"

#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace kav::launch {
namespace {

using platform::FileKind;

FileKind kindOf(const std::string& hostPath) {
  platform::FileInfo info;
  // A failed lookup counts as other, which is neither directory nor missing, so such an entry is
  // not descended into and no directory is made in its place.
  if (platform::fileSystem().linkInfo(hostPath, info) != dos::ok) return FileKind::other;
  return info.kind;
}

// The work directory's host path when it is a real directory.
bool workDirectory(const char* name, std::string& hostPath) {
  const platform::HostPath host = platform::resolveDosPath(name);
  if (host.error != dos::ok) return false;
  hostPath = host.path;
  return kindOf(hostPath) == FileKind::directory;
}

// Deletes what `directory` holds, depth first.  Links, files and anything
// else but a real directory are unlinked themselves.
void emptyDirectory(const std::string& directory) {
  platform::FileSystem& fs = platform::fileSystem();
  std::vector<std::string> names;
  // A directory that cannot be listed keeps its contents.
  if (fs.list(directory, names) != dos::ok) return;
  for (const std::string& name : names) {
    const std::string path = directory + "/" + name;
    if (kindOf(path) == FileKind::directory) {
      emptyDirectory(path);
      fs.removeDirectory(path);
    } else {
      fs.remove(path);
    }
  }
}

}  // namespace

bool prepareWorkDirectory(const char* name) {
  std::string path;
  if (workDirectory(name, path)) {
    emptyDirectory(path);
    return true;
  }
  const platform::HostPath host = platform::resolveDosPath(name);
  // Only a name known to be missing is created; a file or a link there gives false.
  if (host.error != dos::ok || kindOf(host.path) != FileKind::missing) return false;
  platform::fileSystem().makeDirectory(host.path);
  // Looking again, rather than using makeDirectory's result, decides whether a real directory now
  // stands there.
  return workDirectory(name, path);
}

void removeWorkDirectory(const char* name) {
  std::string path;
  if (!workDirectory(name, path)) return;
  emptyDirectory(path);
  platform::fileSystem().removeDirectory(path);
}

bool prepareScanWorkDirectory() { return prepareWorkDirectory(kScanWorkDirectory); }

void removeScanWorkDirectory() { removeWorkDirectory(kScanWorkDirectory); }

}  // namespace kav::launch
