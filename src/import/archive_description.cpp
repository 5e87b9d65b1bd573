#include "import/archive_description.h"

#include <archive.h>
#include <archive_entry.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launch/archive_reading.h"
#include "launch/archive_types.h"
#include "launch/archive_unpack.h"
#include "launch/scan_work_directory.h"
#include "platform/dos_file.h"

namespace kav::importjob {

using launch::archiveExtension;
using launch::ArchiveMatch;
using launch::ArchiveReading;
using launch::findArchiveType;
using launch::isLibarchiveKind;
using launch::namesOneFormat;
using launch::processWorkDirectory;
using launch::removeWorkDirectory;
using launch::unpackArchive;
using launch::UnpackRun;

namespace {

// Which description a member is, by its name (any folder, any case).
DescriptionSource sourceOf(std::string_view memberPath) {
  const std::size_t slash = memberPath.find_last_of("/\\");
  const Text name = platform::upCase(slash == std::string_view::npos ? memberPath : memberPath.substr(slash + 1));
  if (name == "FILE_ID.DIZ") return DescriptionSource::fileIdDiz;
  if (name == "DESC.SDI") return DescriptionSource::descSdi;
  return DescriptionSource::none;
}

bool atTopLevel(std::string_view memberPath) { return memberPath.find_first_of("/\\") == std::string_view::npos; }

// Reads up to kMemberReadLimit bytes of the current member.
void readMember(struct archive* a, ArchiveDescription& found) {
  found.raw.clear();
  char buffer[8192];
  for (;;) {
    const la_ssize_t got = archive_read_data(a, buffer, sizeof buffer);
    if (got <= 0) break;
    const std::size_t room = kMemberReadLimit - found.raw.size();
    found.raw.append(buffer, std::min<std::size_t>(room, static_cast<std::size_t>(got)));
    if (static_cast<std::size_t>(got) > room) {
      found.rawCut = true;
      break;
    }
  }
}

// FILE_ID.DIZ at the top 4, in a folder 3, DESC.SDI 2 and 1; 0 for any
// other member.
int rankOf(std::string_view memberPath) {
  const DescriptionSource kind = sourceOf(memberPath);
  if (kind == DescriptionSource::none) return 0;
  return (kind == DescriptionSource::fileIdDiz ? 3 : 1) + (atTopLevel(memberPath) ? 1 : 0);
}

enum class Look { read, notAnArchive };

// Looks for the description members with libarchive.  FILE_ID.DIZ wins over
// DESC.SDI, a member at the top level over one in a folder.
Look lookWithLibarchive(const ArchiveFile& archiveFile, const Text& extension, std::vector<char>& block,
                        ArchiveDescription& found) {
  ArchiveReading reading(archiveFile, extension, block);
  struct archive* a = reading.handle();
  Look look = Look::notAnArchive;
  int bestRank = 0;  // 4: FILE_ID.DIZ at the top, 3: in a folder, 2, 1: DESC.SDI
  if (reading.opened()) {
    struct archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(a, &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
      look = Look::read;
      const char* path = archive_entry_pathname(entry);
      if (path == nullptr || archive_entry_filetype(entry) != AE_IFREG) continue;
      const int rank = rankOf(path);
      if (rank <= bestRank) continue;
      const DescriptionSource kind = sourceOf(path);
      ArchiveDescription candidate;
      readMember(a, candidate);
      if (archive_errno(a) != 0 && candidate.raw.empty()) continue;
      bestRank = rank;
      found.source = kind;
      found.raw = std::move(candidate.raw);
      found.rawCut = candidate.rawCut;
      if (rank == 4) break;
    }
    if (look == Look::read && status == ARCHIVE_FATAL && bestRank == 0)
      found.problem =
          "it cannot be read (" + (reading.errorWords().empty() ? Text("damaged") : reading.errorWords()) + ")";
  }
  if (const std::optional<IoFailure> failure = reading.readFailure()) {
    found.readFailure = failure;
    look = Look::read;
  }
  return look;
}

// Reads a member the unpacker left in the work directory.
bool takeUnpackedMember(const char* name, DescriptionSource kind, ArchiveDescription& found) {
  const Text path = Text(processWorkDirectory()) + "\\" + name;
  if (!platform::fileExists(path)) return false;
  // A member that cannot be read gives what could be read of it (why is no
  // concern of the import: the description is then shorter or none).
  platform::DosFile file;
  if (!file.reset(path, 1, platform::OpenMode::readOnly)) return false;
  const std::uint64_t size = file.recordCount();
  found.raw.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, kMemberReadLimit)));
  std::size_t got = 0;
  (void)file.readBlock(found.raw.data(), found.raw.size(), got);
  found.raw.resize(got);
  found.rawCut = size > kMemberReadLimit;
  (void)file.close();
  found.source = kind;
  found.unpacked = true;
  return true;
}

void lookWithUnpacker(const Text& fullPath, unsigned type, const settings::Settings& settings,
                      ArchiveDescription& found) {
  const UnpackRun unpacker = unpackArchive(fullPath, type, settings);
  if (!unpacker.ran()) {
    found.problem = unpacker.problem;
  } else if (!takeUnpackedMember("FILE_ID.DIZ", DescriptionSource::fileIdDiz, found) &&
             !takeUnpackedMember("DESC.SDI", DescriptionSource::descSdi, found) && unpacker.exitCode != 0) {
    found.problem = "the unpacker failed";
  }
  removeWorkDirectory(processWorkDirectory());
}

}  // namespace

const char* sourceName(DescriptionSource source) {
  switch (source) {
    case DescriptionSource::fileIdDiz:
      return "FILE_ID.DIZ";
    case DescriptionSource::descSdi:
      return "DESC.SDI";
    case DescriptionSource::listFile:
      return "list";
    case DescriptionSource::none:
      break;
  }
  return "";
}

ArchiveDescription readArchiveDescription(const ArchiveFile& file, const settings::Settings* settings,
                                          std::vector<char>& block) {
  ArchiveDescription found;
  const Text& plainName = file.plainName;
  const Text& fullPath = file.fullPath;
  const Text extension = archiveExtension(plainName);
  if (lookWithLibarchive(file, extension, block, found) == Look::read) return found;
  // A file named as one kind may be another (an LZH called .ZIP).
  if (namesOneFormat(extension) && lookWithLibarchive(file, "", block, found) == Look::read) return found;
  // An archive of a kind libarchive reads that it could not read is damaged
  // (or no archive at all): its unpacker would do no better.
  if (isLibarchiveKind(extension)) {
    found.problem = "it is not an archive that can be read";
    return found;
  }
  if (settings == nullptr) return found;
  const ArchiveMatch match = findArchiveType(plainName, *settings);
  if (match.found) lookWithUnpacker(fullPath, match.type, *settings, found);
  return found;
}

ArchiveDescription readArchiveDescription(const ArchiveFile& file, const settings::Settings* settings,
                                          std::vector<char>& block, launch::ArchiveTest& test) {
  // The first member of the best rank seen, as the reading above takes it.
  struct Kept {
    Text raw;
    bool cut = false;
    DescriptionSource source = DescriptionSource::none;
  } kept[5];
  int bestRank = 0;
  test = launch::testArchive(file, settings, block, [&](std::string_view name) {
    const int rank = rankOf(name);
    if (rank <= bestRank) return launch::MemberCopy();
    bestRank = rank;
    kept[rank].source = sourceOf(name);
    return launch::MemberCopy{&kept[rank].raw, kMemberReadLimit, &kept[rank].cut};
  });
  ArchiveDescription found;
  if (test.readFailure) {
    found.readFailure = test.readFailure;
    return found;
  }
  if (test.damaged() || !test.untested.empty() || test.unpacked) return readArchiveDescription(file, settings, block);
  if (bestRank > 0) {
    found.source = kept[bestRank].source;
    found.raw = std::move(kept[bestRank].raw);
    found.rawCut = kept[bestRank].cut;
  }
  return found;
}

}  // namespace kav::importjob
