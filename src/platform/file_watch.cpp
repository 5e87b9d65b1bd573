/*
 * Keeps one remembered FileInfo per host path and compares it with a fresh query of the file
 * system to tell whether the file changed since. The functions given a DOS path resolve it to a
 * host path, then work on the same map as those in file_watch. A path enters the map through
 * noteFileState alone, so a file must be noted before confirmOverwrite can refuse it. The map and
 * the overwrite question live as long as the process.
 */
#include "platform/file_watch.h"

#include <algorithm>
#include <map>

#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace kav::platform {
namespace {

// The noted files, by host path.
std::map<std::string, FileInfo>& notes() {
  static std::map<std::string, FileInfo> noted;
  return noted;
}

OverwriteQuestion& question() {
  static OverwriteQuestion asked;
  return asked;
}

// An empty string stands for a path that did not resolve. noteFileState never stores that key, so
// looking it up or erasing it finds nothing.
std::string hostOf(const Text& dosPath) {
  HostPath host = resolveDosPath(dosPath);
  return host.error == dos::ok ? host.path : std::string();
}

constexpr const char* kKept = "kav kept the version on disk";

}  // namespace

void noteFileState(const Text& dosPath) {
  const std::string host = hostOf(dosPath);
  if (host.empty()) return;
  FileInfo info;
  if (fileSystem().info(host, info) == dos::ok)
    notes()[host] = info;
  else
    notes().erase(host);  // unknown: nothing to compare with later
}

void forgetFileState(const Text& dosPath) { notes().erase(hostOf(dosPath)); }

void forgetAllFileStates() { notes().clear(); }

bool isFileStateNoted(const Text& dosPath) { return file_watch::isNoted(hostOf(dosPath)); }

bool fileChangedSinceNoted(const Text& dosPath) {
  const std::string host = hostOf(dosPath);
  // matchesNote is also false when the state cannot be taken, so a noted file then counts as
  // changed; ViewedState::changedSince answers false in that case.
  return file_watch::isNoted(host) && !file_watch::matchesNote(host);
}

bool takeFileState(const Text& dosPath, FileInfo& state) {
  const std::string host = hostOf(dosPath);
  return !host.empty() && fileSystem().info(host, state) == dos::ok;
}

bool ViewedState::changedSince(const Text& dosPath) const {
  FileInfo now;
  if (!taken_ || !takeFileState(dosPath, now)) return false;
  return !file_watch::sameState(state_, now);
}

void setOverwriteQuestion(OverwriteQuestion asked) { question() = std::move(asked); }

// The first test is needed: calling an empty std::function throws std::bad_function_call.
bool askOverwrite(const Text& name) { return question() && question()(name); }

bool confirmOverwrite(const Text& dosPath, IoFailure& refusal) {
  HostPath host = resolveDosPath(dosPath);
  if (host.error != dos::ok) return true;  // the write itself fails on it
  return file_watch::confirmOverwrite(host.path, dosPath, refusal);
}

namespace file_watch {

bool sameState(const FileInfo& a, const FileInfo& b) {
  // The change time catches a rewrite that put the old modification time back; device and inode
  // catch another file renamed onto the path.
  return a.kind == b.kind && a.size == b.size && a.modifiedNanoseconds == b.modifiedNanoseconds &&
         a.changedNanoseconds == b.changedNanoseconds && a.device == b.device && a.inode == b.inode;
}

bool isNoted(const std::string& hostPath) { return notes().count(hostPath) > 0; }

bool confirmOverwrite(const std::string& hostPath, const Text& dosPath, IoFailure& refusal) {
  auto noted = notes().find(hostPath);
  if (noted == notes().end()) return true;
  FileInfo now;
  if (DosError code = fileSystem().info(hostPath, now); code != dos::ok) {
    refusal = {code, "overwrite", dosPath, "its state cannot be taken"};
    return false;
  }
  if (file_watch::sameState(now, noted->second)) return true;
  // Whatever the answer, the file as it is now is the one kav knows.
  noted->second = now;
  // With 1460 bytes noted and 1606 found, the note already says 1606 here, so after a no the next
  // call matches and returns true without asking.
  if (question() && question()(dosPath)) return true;
  refusal = {dos::sharingViolation, "overwrite", dosPath, kKept};
  return false;
}

bool matchesNote(const std::string& hostPath) {
  auto noted = notes().find(hostPath);
  if (noted == notes().end()) return false;
  FileInfo now;
  return fileSystem().info(hostPath, now) == dos::ok && file_watch::sameState(now, noted->second);
}

void renote(const std::string& hostPath) {
  auto noted = notes().find(hostPath);
  if (noted == notes().end()) return;
  FileInfo now;
  // A note that cannot be renewed is dropped, and confirmOverwrite then lets the file pass
  // unasked; renoteOwnWrite keeps the old note instead.
  if (fileSystem().info(hostPath, now) == dos::ok)
    noted->second = now;
  else
    notes().erase(noted);
}

void renoteOwnWrite(const std::string& hostPath, std::uint64_t writeEnd) {
  auto noted = notes().find(hostPath);
  if (noted == notes().end()) return;
  FileInfo now;
  if (fileSystem().info(hostPath, now) != dos::ok) return;
  // The times are left out because kav's own write moves them. With 1460 bytes noted, a write
  // ending at 292 must leave 1460 and one ending at 1606 must leave 1606; if 1752 is found,
  // someone else appended, and the old note stays to show it.
  if (now.size == std::max(noted->second.size, writeEnd) && now.device == noted->second.device &&
      now.inode == noted->second.inode)
    noted->second = now;
}

bool notedState(const std::string& hostPath, FileInfo& state) {
  auto noted = notes().find(hostPath);
  if (noted == notes().end()) return false;
  state = noted->second;
  return true;
}

IoFailure changedWhileRewriting(const Text& dosPath) {
  return {dos::sharingViolation, "overwrite", dosPath, std::string("it changed while kav rewrote it; ") + kKept};
}

}  // namespace file_watch
}  // namespace kav::platform
