#include "launch/archive_test.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>

#include "launch/archive_types.h"
#include "launch/archive_unpack.h"
#include "launch/scan_work_directory.h"
#include "platform/dos_file.h"

namespace kav::launch {
namespace {

enum class Reading {
  tested,        // every member read
  notAnArchive,  // no format tried recognised it
  unsupported,   // its headers were read, but a member's method (or the kind) is one libarchive does not read
};

// libarchive says "Unsupported ZIP compression method (6: imploded)",
// "Unsupported lzh compression method -lh1-", "... not supported": the
// archive may be whole; only this reader cannot tell.
bool cannotBeRead(const Text& words) {
  return words.find("nsupported") != Text::npos || words.find("not supported") != Text::npos;
}

Text memberName(struct archive_entry* entry) {
  if (const char* name = archive_entry_pathname(entry)) return name;
  if (const char* name = archive_entry_pathname_utf8(entry)) return platform::utf8ToCp437(name);
  return "(a member without a name)";
}

// The name starts at the root or on a drive: "/x", "\\x", "C:x".
bool rooted(std::string_view name) {
  if (name.empty()) return false;
  if (name[0] == '/' || name[0] == '\\') return true;
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// A symbolic link leads out when its target, seen from the link's own
// folder, does.
bool linkEscapes(const Text& name, const char* target) {
  if (target == nullptr || *target == '\0') return false;
  const std::size_t slash = name.find_last_of("/\\");
  return rooted(target) || escapesFolder((slash == Text::npos ? Text() : name.substr(0, slash + 1)) + target);
}

void checkNames(struct archive_entry* entry, const Text& name, ArchiveTest& test) {
  if (escapesFolder(name)) {
    test.escaping.push_back(name);
    return;
  }
  if (linkEscapes(name, archive_entry_symlink(entry))) {
    test.escaping.push_back(name + " -> " + archive_entry_symlink(entry));
    return;
  }
  if (const char* hardlink = archive_entry_hardlink(entry); hardlink != nullptr && escapesFolder(hardlink))
    test.escaping.push_back(name + " -> " + hardlink);
}

// Reads the member's data to its end; the words of what went wrong, "" when
// nothing did.  `fatal` tells that nothing more can be read.
Text readMemberData(struct archive* a, const MemberCopy& copy, bool& fatal) {
  const void* data = nullptr;
  std::size_t size = 0;
  la_int64_t offset = 0;
  int status;
  while ((status = archive_read_data_block(a, &data, &size, &offset)) == ARCHIVE_OK) {
    if (copy.into == nullptr || size == 0) continue;
    const std::size_t room = copy.limit - std::min(copy.limit, copy.into->size());
    copy.into->append(static_cast<const char*>(data), std::min(room, size));
    if (size > room && copy.cut != nullptr) *copy.cut = true;
  }
  if (status == ARCHIVE_EOF) return {};
  fatal = status == ARCHIVE_FATAL;
  const char* words = archive_error_string(a);
  return words != nullptr && *words != '\0' ? Text(words) : Text("its data cannot be read");
}

Reading testWithLibarchive(const ArchiveFile& file, const Text& extension, std::vector<char>& block,
                           const MemberCopyFn& copyMember, ArchiveTest& test) {
  ArchiveReading reading(file, extension, block);
  struct archive* a = reading.handle();
  Reading outcome = Reading::notAnArchive;
  if (reading.opened()) {
    outcome = Reading::tested;
    std::uint32_t files = 0;
    struct archive_entry* entry = nullptr;
    int status;
    // A warning of a header (a name in a character set that cannot be
    // converted) is no damage: the member is read all the same.
    while ((status = archive_read_next_header(a, &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
      ++test.members;
      const Text name = memberName(entry);
      checkNames(entry, name, test);
      const bool isFile = archive_entry_filetype(entry) == AE_IFREG;
      if (isFile) ++files;
      if (archive_entry_is_encrypted(entry)) {
        test.encrypted = true;  // its data cannot be read without the password; the next header skips it
        continue;
      }
      bool fatal = false;
      const Text problem = readMemberData(a, isFile && copyMember ? copyMember(name) : MemberCopy(), fatal);
      if (problem.empty()) continue;
      if (cannotBeRead(problem)) {
        outcome = Reading::unsupported;
        if (test.untested.empty()) test.untested = problem + " in member " + name;
      } else if (test.damage.empty()) {
        test.damage = problem + " in member " + name;
      }
      if (fatal) break;
    }
    if (status == ARCHIVE_FATAL || status == ARCHIVE_FAILED) {
      const Text words = reading.errorWords().empty() ? Text("it cannot be read") : reading.errorWords();
      // The archive's own directory is encrypted (7-Zip -mhe, RAR -hp).
      // (Asked only of an archive whose format was recognised: libarchive
      // follows a format's pointer for it.)
      if (archive_read_has_encrypted_entries(a) > 0) {
        test.encrypted = true;
      } else if (cannotBeRead(words) && test.damage.empty()) {
        outcome = Reading::unsupported;
        test.untested = words;
      } else if (test.members == 0) {
        outcome = Reading::notAnArchive;
      } else if (test.damage.empty()) {
        test.damage = words + " after " + std::to_string(test.members) + " members";
      }
    }
    test.empty = outcome != Reading::notAnArchive && files == 0 && !test.encrypted && test.damage.empty();
  } else if (cannotBeRead(reading.errorWords())) {
    outcome = Reading::unsupported;
    test.untested = reading.errorWords();
  }
  if (const std::optional<IoFailure> failure = reading.readFailure()) {
    test.readFailure = failure;
    outcome = Reading::tested;
  }
  return outcome;
}

// The unpacker's verdict; the names libarchive read (when it read them)
// stay as they were found.
void testWithUnpacker(const ArchiveFile& file, unsigned type, const settings::Settings& settings, bool namesRead,
                      ArchiveTest& test) {
  const UnpackRun run = unpackArchive(file.fullPath, type, settings);
  if (!run.ran()) {
    test.untested = run.problem;
  } else {
    test.unpacked = true;
    test.untested.clear();
    if (!run.unpacked()) {
      test.damage = "the unpacker " + run.program + " ended with status " + std::to_string(run.exitCode & 0xFF);
    } else if (!namesRead) {
      std::vector<Text> names;
      test.empty = platform::listDirectory(processWorkDirectory(), names) && names.empty();
    }
  }
  removeWorkDirectory(processWorkDirectory());
}

}  // namespace

bool isTestedArchive(const Text& plainName, const settings::Settings* settings) {
  return isLibarchiveKind(archiveExtension(plainName)) ||
         (settings != nullptr && findArchiveType(plainName, *settings).found);
}

ArchiveTest testArchive(const ArchiveFile& file, const settings::Settings* settings, std::vector<char>& block,
                        const MemberCopyFn& copyMember) {
  ArchiveTest test;
  const Text extension = archiveExtension(file.plainName);
  Reading reading = testWithLibarchive(file, extension, block, copyMember, test);
  // A file named as one kind may be another (an LZH called .ZIP).
  if (reading == Reading::notAnArchive && namesOneFormat(extension)) {
    test = ArchiveTest();
    reading = testWithLibarchive(file, "", block, copyMember, test);
  }
  if (test.readFailure || reading == Reading::tested) return test;
  const ArchiveMatch match = settings == nullptr ? ArchiveMatch() : findArchiveType(file.plainName, *settings);
  if (reading == Reading::notAnArchive) {
    // An archive of a kind libarchive reads that it could not read is no
    // archive of that kind: its unpacker would do no better.
    if (isLibarchiveKind(extension)) {
      test.damage = "it cannot be read as a ." + extension + " archive";
      return test;
    }
    if (!match.found) {
      test.untested = "no unpacker for ." + extension + " files is set up";
      return test;
    }
  } else if (!match.found) {
    if (test.untested.empty()) test.untested = "libarchive cannot read it";
    return test;
  }
  testWithUnpacker(file, match.type, *settings, reading == Reading::unsupported, test);
  return test;
}

bool escapesFolder(std::string_view name) {
  if (rooted(name)) return true;
  int depth = 0;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") {
      if (--depth < 0) return true;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return false;
}

std::vector<Text> archiveFindingWords(const ArchiveTest& test) {
  std::vector<Text> words;
  if (test.damaged()) words.push_back("damaged: " + test.damage);
  if (test.encrypted) words.push_back("encrypted: a member needs a password");
  if (test.empty) words.push_back("empty: it holds no file");
  for (const Text& name : test.escaping) words.push_back("a member leads out of its folder: " + name);
  return words;
}

Text joinedFindingWords(const std::vector<Text>& words) {
  Text line;
  for (const Text& phrase : words) line += (line.empty() ? "" : "; ") + phrase;
  return line;
}

}  // namespace kav::launch
