// Noticing that another program changed a file kav has read.
//
// The board's own software writes DIRS.DAT, the lists and the description
// files while kav runs.  The data layer notes the state of such a file --
// whether it is there, its size, its modification time, which file it is --
// when it opens or reads it; before kav writes the file over, the state is
// compared.  A file that changed meanwhile is not overwritten unless the
// operator says so: the overwrite question is asked (the screen installs
// it); without one, as in a headless run, the answer is no.  Whatever the
// answer, kav knows the file as it is now afterwards: after a yes it writes
// over it, after a no it reads the other program's version from then on.
//
//   noteFileState(listPath);              // the list as kav read it
//   ...
//   IoFailure refusal;
//   if (!confirmOverwrite(listPath, refusal)) ...keep it; tell refusal...
//
// replaceFile() (file_replace.h) makes this check for every whole-file
// rewrite, and also refuses, without asking, to put a new file in place when
// the old one changed while the new one was written: the new content was
// made from what is now out of date.  A record written in place (DosFile) is
// never asked about; it keeps the note true instead: kav's own write is
// noted, unless the file had changed before it, so that another program's
// change is still noticed at the next rewrite.
//
// What is compared cannot tell every change: a change that keeps the size
// and falls in the same tick of the file system's clock goes unnoticed, and
// the instant between the last comparison and the rename is not covered.
#pragma once

#include <functional>
#include <string>

#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::platform {

// Remembers the file's state now (a missing file is a state too); a path
// that cannot be resolved is not noted.
void noteFileState(const Text& dosPath);
void forgetFileState(const Text& dosPath);
void forgetAllFileStates();
bool isFileStateNoted(const Text& dosPath);
// True when a noted file is no longer as noted (false for one not noted).
bool fileChangedSinceNoted(const Text& dosPath);
// The file's state now, for a caller that keeps its own (false when it
// cannot be taken).
bool takeFileState(const Text& dosPath, FileInfo& state);

// The state of a file when a view of it (the list on the screen) was read,
// kept apart from the note a write checks, which every reading for a write
// renews: whether the file changed since the operator last saw it.
class ViewedState {
 public:
  void take(const Text& dosPath) { taken_ = takeFileState(dosPath, state_); }
  // False when no state was taken or none can be taken now.
  bool changedSince(const Text& dosPath) const;

 private:
  bool taken_ = false;
  FileInfo state_;
};

// Asked with the DOS path of a noted file that changed: true to overwrite.
using OverwriteQuestion = std::function<bool(const Text& dosPath)>;
// An empty question restores the headless answer: no.
void setOverwriteQuestion(OverwriteQuestion question);
// Asks the overwrite question about `name` (an entry both kav and another
// program changed): true to overwrite; false without a question to ask on.
bool askOverwrite(const Text& name);

// True when kav may write over the file: it is not noted, or it is as
// noted, or it changed and the question said yes (its state is noted
// afresh).  False, with the reason in `refusal`, when the answer was no
// (dos::sharingViolation; the other program's version is noted, so it is
// not asked about again) or when its state cannot be taken.
bool confirmOverwrite(const Text& dosPath, IoFailure& refusal);

// For the platform's own file code, by host path.
namespace file_watch {
// The same size, modification time and file.
bool sameState(const FileInfo& a, const FileInfo& b);
bool isNoted(const std::string& hostPath);
bool confirmOverwrite(const std::string& hostPath, const Text& dosPath, IoFailure& refusal);
// True when a noted file is as noted (false for one not noted).
bool matchesNote(const std::string& hostPath);
// Notes a noted file's state afresh (one not noted stays so).
void renote(const std::string& hostPath);
// After kav's own write, up to byte `writeEnd`, into a file that was as
// noted: the state is noted afresh when the file at the path is the noted
// file with the size that write gives it; else the note stays, so that a
// program that inserted or removed records meanwhile is still seen.
void renoteOwnWrite(const std::string& hostPath, std::uint64_t writeEnd);
// The noted state of a file; false when it is not noted.
bool notedState(const std::string& hostPath, FileInfo& state);
// The refusal of a file that changed while kav rewrote it.
IoFailure changedWhileRewriting(const Text& dosPath);
}  // namespace file_watch

}  // namespace kav::platform
