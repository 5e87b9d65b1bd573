/*
 * Puts new content into an existing file in place and can repeat that write after an interruption.
 * writeInPlaceFromJournal loads the finished temporary file, records its path, size and checksum
 * in a journal and then overwrites the target; finishJournalIn reads such a journal back, checks
 * the content file against it and runs the same overwrite. Both end in writeContentTwice and
 * removeJournal. The order carries the guarantee: the journal is flushed before an old byte is
 * overwritten, and it is removed before the content file it depends on.
 */
#include "platform/file_journal.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/board_lock.h"
#include "platform/directory_listings.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace kav::platform {
namespace {

constexpr const char* kJournalMagic = "kav journal 1";
constexpr const char* kJournalEnd = "end";

// "/a/b" gives "/a", "/a" gives "/", and a bare "b" gives ".", so the result can always be named
// as a directory.
std::string parentOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// FNV-1a: enough to tell a content file that is not the one journaled.
std::uint64_t checksum(const std::vector<char>& bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (char c : bytes) {
    // Without the cast, a byte above 127 would be sign-extended where char is signed and would
    // change the upper bits of the hash too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

// Both paths are host paths; size and sum describe the file named by content, not the target.
struct Journal {
  std::string target;
  std::string content;
  std::uint64_t size = 0;
  std::uint64_t sum = 0;
};

// One field per line, in the order parseJournal reads them. The size is decimal and the sum
// hexadecimal: 255 in both fields is written as "255" and then "ff".
std::string journalText(const Journal& journal) {
  std::ostringstream text;
  text << kJournalMagic << "\n"
       << journal.target << "\n"
       << journal.content << "\n"
       << journal.size << "\n"
       << std::hex << journal.sum << "\n"
       << kJournalEnd << "\n";
  return text.str();
}

// False for a journal that was not written to its end.
bool parseJournal(const std::string& text, Journal& journal) {
  std::istringstream in(text);
  std::string magic, size, sum, end;
  if (!std::getline(in, magic) || magic != kJournalMagic) return false;
  if (!std::getline(in, journal.target) || !std::getline(in, journal.content)) return false;
  // The end line comes last, so a journal cut off anywhere before it fails here even when the
  // fields above it look whole.
  if (!std::getline(in, size) || !std::getline(in, sum) || !std::getline(in, end) || end != kJournalEnd) return false;
  // std::stoull throws on text that does not start with a number and on a value out of range;
  // either counts as an unusable journal.
  try {
    journal.size = std::stoull(size);
    journal.sum = std::stoull(sum, nullptr, 16);
  } catch (...) {
    return false;
  }
  return !journal.target.empty() && !journal.content.empty();
}

// Reads as many bytes as the file reported when it was opened; fewer than that is an error, so a
// caller that gets dos::ok has the full reported length.
DosError readWhole(const std::string& hostPath, std::vector<char>& bytes) {
  std::unique_ptr<File> file;
  DosError code = fileSystem().open(hostPath, OpenMode::readOnly, file);
  std::uint64_t size = 0;
  if (code == dos::ok) code = file->size(size);
  if (code == dos::ok) {
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    code = file->read(bytes.data(), bytes.size(), got);
    if (code == dos::ok && got != bytes.size()) code = dos::diskReadError;
  }
  if (file) file->close();
  return code;
}

// A short write without an error code becomes dos::diskWriteError, so dos::ok means that all count
// bytes were accepted.
DosError writeAt(File& file, std::uint64_t at, const char* bytes, std::size_t count) {
  DosError code = file.seek(at);
  std::size_t written = 0;
  if (code == dos::ok) code = file.write(bytes, count, written);
  if (code == dos::ok && written < count) code = dos::diskWriteError;
  return code;
}

// Step 3: `content` written into the target.  `touched` as for
// writeInPlaceFromJournal.
DosError writeContent(const std::string& targetHost, const std::vector<char>& content, bool& touched) {
  touched = false;
  std::unique_ptr<File> target;
  DosError code = fileSystem().open(targetHost, OpenMode::readWrite, target);
  std::uint64_t oldSize = 0;
  if (code == dos::ok) code = target->size(oldSize);
  if (code != dos::ok) {
    if (target) target->close();
    return code;
  }
  // What lies beyond the old end first: the disk's room is taken before a
  // byte of the old content is written over.
  if (content.size() > oldSize) {
    // With 100 old bytes and 150 new ones, bytes 100 to 149 are written and flushed here, while
    // bytes 0 to 99 are still the old ones.
    code = writeAt(*target, oldSize, content.data() + oldSize, content.size() - static_cast<std::size_t>(oldSize));
    if (code == dos::ok) code = target->flush();
    if (code != dos::ok) {
      // Cuts off whatever part of the extension was written. touched is still false, which tells
      // the caller that the old content was not overwritten.
      if (target->seek(oldSize) == dos::ok) target->truncateHere();
      target->close();
      return code;
    }
  }
  // Set before the write, not after it, because a write that fails may already have changed some
  // bytes.
  touched = true;
  // Only the part both versions cover is left to write. With 150 old bytes and 100 new ones, head
  // is 100 and the file is then cut at 100; with 100 old and 150 new, head is again 100 and no cut
  // is needed.
  const std::size_t head = static_cast<std::size_t>(std::min<std::uint64_t>(oldSize, content.size()));
  code = writeAt(*target, 0, content.data(), head);
  if (code == dos::ok && content.size() < oldSize) code = target->seek(content.size());
  if (code == dos::ok && content.size() < oldSize) code = target->truncateHere();
  if (code == dos::ok) code = target->flush();
  const DosError closed = target->close();
  return code != dos::ok ? code : closed;
}

// Step 3, tried a second time when the first failed after it began: one
// failed write must not leave the file half new.
DosError writeContentTwice(const std::string& targetHost, const std::vector<char>& content, bool& touched) {
  DosError code = writeContent(targetHost, content, touched);
  // A failure that left the old content alone is not retried; the caller can still give the
  // rewrite up.
  if (code == dos::ok || !touched) return code;
  // The second attempt reports into its own flag: it may fail before overwriting anything, but the
  // first has already altered the target, so touched must stay true.
  bool again = false;
  code = writeContent(targetHost, content, again);
  return code;
}

// Step 4.
DosError removeJournal(const std::string& journalHost, const std::string& contentHost) {
  FileSystem& fs = fileSystem();
  DosError code = removeListed(journalHost);
  // Makes the journal's removal durable before the content file goes, so a crash between the two
  // removals leaves a stray content file rather than a journal whose content is gone.
  if (code == dos::ok) code = fs.syncDirectory(parentOf(journalHost));
  removeListed(contentHost);
  return code;
}

}  // namespace

DosError writeInPlaceFromJournal(const std::string& tempHost, const std::string& targetHost,
                                 const std::string& journalDirectory, bool& touched) {
  touched = false;
  FileSystem& fs = fileSystem();
  std::vector<char> content;
  if (DosError code = readWhole(tempHost, content); code != dos::ok) return code;
  // Size and checksum come from the bytes read back from the temporary file, the same bytes that
  // are written to the target below.
  const Journal journal{targetHost, tempHost, content.size(), checksum(content)};
  const std::string journalHost = journalDirectory + "/" + kJournalName;
  {
    const std::string text = journalText(journal);
    std::unique_ptr<File> file;
    DosError code = createListed(journalHost, file);
    std::size_t written = 0;
    if (code == dos::ok) code = file->write(text.data(), text.size(), written);
    if (code == dos::ok && written < text.size()) code = dos::diskWriteError;
    if (code == dos::ok) code = file->flush();
    if (file) {
      const DosError closed = file->close();
      if (code == dos::ok) code = closed;
    }
    // Flushing the file covers its bytes; syncing the directory makes its name durable too, so
    // that the next start can find it.
    if (code == dos::ok) code = fs.syncDirectory(parentOf(journalHost));
    if (code != dos::ok) {
      removeListed(journalHost);
      return code;
    }
  }
  DosError code = writeContentTwice(targetHost, content, touched);
  // With the target still old, a journal left behind would make the next start carry out a rewrite
  // that was reported as failed. Once touched is true the journal has to stay, as it is the way to
  // complete the target.
  if (code != dos::ok && !touched) removeListed(journalHost);
  if (code != dos::ok) return code;
  touched = true;
  return removeJournal(journalHost, tempHost);
}

IoStatus finishJournal(const Text& directoryDosPath) {
  // An empty directory path stands for the current directory.
  const HostPath directory = resolveDosPath(directoryDosPath.empty() ? "." : directoryDosPath);
  if (directory.error != dos::ok) return {};  // no such directory: no journal in it
  return finishJournalIn(directory.path, joinPlainName(directoryDosPath, kJournalName));
}

IoStatus finishJournalIn(const std::string& directoryHost, const Text& journalDos) {
  const std::string journalHost = directoryHost + "/" + kJournalName;
  FileInfo there;
  // Having no journal is the usual case and counts as success.
  if (fileSystem().info(journalHost, there) != dos::ok || there.kind != FileKind::regular) return {};
  std::vector<char> text;
  if (DosError code = readWhole(journalHost, text); code != dos::ok)
    return IoFailure{code, "read", journalDos, "an unfinished rewrite's journal"};
  Journal journal;
  // Cut short while it was written: the file it names was never touched.
  if (!parseJournal(std::string(text.begin(), text.end()), journal)) {
    if (DosError code = removeListed(journalHost); code != dos::ok) return IoFailure{code, "remove", journalDos, ""};
    return {};
  }
  const Text targetDos = utf8ToCp437(journal.target);
  std::vector<char> content;
  if (DosError code = readWhole(journal.content, content); code != dos::ok)
    return IoFailure{code, "finish", targetDos, "its new content " + journal.content + " cannot be read"};
  // Checked before the target is opened: the temporary name is used again by later rewrites, so a
  // file of that name need not hold the content this journal was written for.
  if (content.size() != journal.size || checksum(content) != journal.sum)
    return IoFailure{dos::badFormat, "finish", targetDos,
                     "its new content " + journal.content + " is not the one " + cp437ToUtf8(journalDos) + " names"};
  BoardFileHold hold;
  if (IoStatus held = hold.take(journal.target, targetDos); !held) return held;
  bool touched = false;
  // Unlike in writeInPlaceFromJournal, the journal stays after any failure here, whatever touched
  // says: an earlier run may already have left the target part new.
  if (DosError code = writeContentTwice(journal.target, content, touched); code != dos::ok)
    return IoFailure{code, "finish", targetDos, "the rewrite " + cp437ToUtf8(journalDos) + " names"};
  if (DosError code = removeJournal(journalHost, journal.content); code != dos::ok)
    return IoFailure{code, "remove", journalDos, ""};
  return {};
}

}  // namespace kav::platform
