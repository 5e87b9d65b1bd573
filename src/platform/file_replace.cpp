#include "platform/file_replace.h"

#include <thread>
#include <vector>

#include "platform/board_lock.h"
#include "platform/directory_listings.h"
#include "platform/dos_path.h"
#include "platform/file_journal.h"
#include "platform/file_system.h"
#include "platform/file_watch.h"

namespace kav::platform {
namespace {

std::string parentOf(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string baseNameOf(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// Copies `from` to a new file `to`, flushed to the disk.
DosError copyFlushed(const std::string& from, const std::string& to) {
  FileSystem& fs = fileSystem();
  std::unique_ptr<File> in, out;
  DosError code = fs.open(from, OpenMode::readOnly, in);
  if (code == dos::ok) code = createListed(to, out);
  std::vector<char> buffer(64 * 1024);
  while (code == dos::ok) {
    std::size_t got = 0, written = 0;
    code = in->read(buffer.data(), buffer.size(), got);
    if (code != dos::ok || got == 0) break;
    code = out->write(buffer.data(), got, written);
    if (code == dos::ok && written < got) code = dos::diskWriteError;
  }
  if (code == dos::ok) code = out->flush();
  if (out) {
    DosError closed = out->close();
    if (code == dos::ok) code = closed;
  }
  if (in) in->close();
  return code;
}

// The new file becomes the target, durably.  Across file systems the new
// file is first copied next to the target, so the last step is always a
// rename within one directory.  `targetHost` is the file itself, never a
// link to it (followLinks).  When it replaces a file (`replacing`), it
// first takes that file's access rights.  `renamed` tells whether the target
// already is the new file (when only making that durable failed).
DosError moveOver(const std::string& tempHost, const std::string& targetHost, bool replacing, bool& renamed) {
  FileSystem& fs = fileSystem();
  const std::string targetDirectory = parentOf(targetHost);
  auto renameOver = [&](const std::string& from) {
    DosError code = replacing ? fs.copyAccess(targetHost, from) : dos::ok;
    return code == dos::ok ? renameListed(from, targetHost) : code;
  };
  renamed = false;
  DosError code = renameOver(tempHost);
  if (code == kCrossDevice) {
    const std::string staged = targetDirectory + "/" + baseNameOf(tempHost);
    code = copyFlushed(tempHost, staged);
    if (code == dos::ok) code = renameOver(staged);
    if (code != dos::ok) {
      removeListed(staged);
      removeListed(tempHost);
      return code;
    }
    renamed = true;
    removeListed(tempHost);
  } else if (code != dos::ok) {
    removeListed(tempHost);
    return code;
  } else {
    renamed = true;
    if (parentOf(tempHost) != targetDirectory) fs.syncDirectory(parentOf(tempHost));
  }
  return fs.syncDirectory(targetDirectory);
}

constexpr std::chrono::milliseconds kDefaultLockWait{5000};
constexpr std::chrono::milliseconds kLockPoll{20};
std::chrono::milliseconds lockWait = kDefaultLockWait;

// The directory's rewrite lock, waited for as long as rewriteLockWait().
DosError takeRewriteLock(const std::string& directory, std::unique_ptr<HeldLock>& held) {
  const auto deadline = std::chrono::steady_clock::now() + lockWait;
  for (;;) {
    DosError code = fileSystem().lockDirectory(directory, held);
    if (code != dos::lockViolation || std::chrono::steady_clock::now() >= deadline) return code;
    std::this_thread::sleep_for(kLockPoll);
  }
}

// The file a path stands for: the path itself, or, when it is a symbolic
// link (or a chain of them), the file the last one names.  The new content
// goes there, in that file's own directory, and the links stay links.
DosError followLinks(const std::string& path, std::string& file) {
  constexpr int kMostLinks = 40;  // as the host allows before it gives up (ELOOP)
  FileSystem& fs = fileSystem();
  file = path;
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    // What cannot be looked at is refused, never taken for a plain file: a
    // rename over a link would put a plain file in its place.
    FileInfo entry;
    if (DosError code = fs.linkInfo(file, entry); code != dos::ok)
      return entry.kind == FileKind::missing && code == dos::fileNotFound ? dos::ok : code;
    if (entry.kind != FileKind::other) return dos::ok;
    std::string named;
    if (DosError code = fs.readLink(file, named); code != dos::ok) return code;
    if (named.empty()) return dos::pathNotFound;
    file = named.front() == '/' ? named : parentOf(file) + "/" + named;
  }
  return dos::pathNotFound;  // links that go round in a circle
}

}  // namespace

void setRewriteLockWait(std::chrono::milliseconds wait) { lockWait = wait; }

std::chrono::milliseconds rewriteLockWait() { return lockWait; }

ReplaceResult replaceFile(const Text& targetDosPath, const Text& tempDosPath, std::size_t recordSize,
                          const std::function<bool(DosFile& temp)>& writeContent, ChangedTarget ifChanged,
                          ReplaceBy how) {
  ReplaceResult result;
  auto giveUp = [&](IoFailure failure) {
    result.failure = std::move(failure);
    return result;
  };

  HostPath target = resolveDosPath(targetDosPath);
  if (target.error != dos::ok) return giveUp({target.error, "replace", targetDosPath, target.detail});
  HostPath temp = resolveDosPath(tempDosPath);
  if (temp.error != dos::ok) return giveUp({temp.error, "create", tempDosPath, temp.detail});

  // Another program may have written the target since kav read it, or may
  // write it while the new content is made from it.  No question is asked
  // while the board waits for kav's lock.
  const bool inPlace = how == ReplaceBy::boardsWay && boardLocking() == BoardLocking::perFile;
  if (inPlace && holdsBoardLock(target.path)) ifChanged = ChangedTarget::refuse;
  IoFailure refusal;
  if (ifChanged == ChangedTarget::refuse) {
    if (file_watch::isNoted(target.path) && !file_watch::matchesNote(target.path))
      return giveUp(file_watch::changedWhileRewriting(targetDosPath));
  } else if (!file_watch::confirmOverwrite(target.path, targetDosPath, refusal)) {
    return giveUp(refusal);
  }
  // The board's lock first, then the directory's: the order every kav takes
  // them in.
  BoardFileHold boardsLock;
  if (inPlace) {
    if (IoStatus held = boardsLock.take(target.path, targetDosPath); !held) return giveUp(held.failure());
  }
  std::unique_ptr<HeldLock> lock;
  if (DosError code = takeRewriteLock(parentOf(target.path), lock); code != dos::ok) {
    return giveUp({code, "lock", targetDosPath,
                   code == dos::lockViolation ? "another kav is rewriting the board's files; try again" : ""});
  }
  // What another kav wrote while this one waited for the lock is a change
  // like any other.
  if (file_watch::isNoted(target.path) && !file_watch::matchesNote(target.path))
    return giveUp(file_watch::changedWhileRewriting(targetDosPath));
  FileInfo before;
  if (DosError code = fileSystem().info(target.path, before); code != dos::ok)
    return giveUp({code, "replace", targetDosPath, ""});
  // The new content was made from the file as it was noted: that state, not
  // a later look, is what must still be there right before the rename.
  if (ifChanged == ChangedTarget::refuse) {
    FileInfo noted;
    if (file_watch::notedState(target.path, noted)) {
      if (!file_watch::sameState(noted, before)) return giveUp(file_watch::changedWhileRewriting(targetDosPath));
      before = noted;
    }
  }

  // A file the host does not let this user write is read-only, and DOS does
  // not replace a read-only file: it is left as it is.
  if (before.kind == FileKind::regular) {
    std::unique_ptr<File> probe;
    DosError code = fileSystem().open(target.path, OpenMode::readWrite, probe);
    if (code != dos::ok) return giveUp({code, "open", targetDosPath, {}});
    probe->close();
  }

  // A rewrite that failed part-way earlier in this run left its journal,
  // which names the temporary file: it is finished before that file is
  // made anew (else the file it names stays part old, part new).
  const std::string journalDirectory = parentOf(target.path);
  if (const IoStatus finished = finishJournalIn(journalDirectory, utf8ToCp437(journalDirectory + "/" + kJournalName));
      !finished)
    return giveUp(finished.failure());

  // A file of the temporary name left by an earlier crash is removed first
  // rather than emptied in place: emptying would follow a link planted
  // under that name and cut the file it points to, and a stale name must
  // never stand for the new content before it is complete.
  removeListed(temp.path);
  DosFile file;
  if (!file.rewrite(tempDosPath, recordSize)) return giveUp(file.firstFailure());
  bool completed = writeContent(file);
  if (completed && !file.hasFailed()) file.flush();
  if (file.isOpen()) file.close();
  if (!completed || file.hasFailed()) {
    removeListed(temp.path);
    return giveUp(file.hasFailed() ? file.firstFailure() : IoFailure{});
  }

  FileInfo now;
  DosError code = fileSystem().info(target.path, now);
  if (code != dos::ok || !file_watch::sameState(before, now)) {
    removeListed(temp.path);
    return giveUp(code != dos::ok ? IoFailure{code, "replace", targetDosPath, ""}
                                  : file_watch::changedWhileRewriting(targetDosPath));
  }
  std::string named;  // the file itself, when the target is a link to it
  code = followLinks(target.path, named);
  if (code != dos::ok) {
    fileSystem().remove(temp.path);
    return giveUp({code, "replace", targetDosPath, "following its link"});
  }
  if (inPlace && before.kind == FileKind::regular) {
    bool touched = false;
    code = writeInPlaceFromJournal(temp.path, named, journalDirectory, touched);
    result.replaced = code == dos::ok;
    if (!touched) removeListed(temp.path);
    if (touched && code != dos::ok)
      return giveUp({code, "replace", targetDosPath, "kav finishes it from its journal when it starts next"});
  } else {
    code = moveOver(temp.path, named, before.kind == FileKind::regular, result.replaced);
  }
  if (result.replaced) file_watch::renote(target.path);  // kav's own version
  if (code != dos::ok) return giveUp({code, "replace", targetDosPath, "from " + cp437ToUtf8(tempDosPath)});
  return result;
}

}  // namespace kav::platform
