#include "import/archive_description.h"

#include <archive.h>
#include <archive_entry.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "launch/archive_types.h"
#include "launch/child_command.h"
#include "launch/child_run.h"
#include "launch/scan_work_directory.h"
#include "platform/dos_file.h"
#include "platform/file_system.h"

namespace kav::importjob {

using launch::ArchiveMatch;
using launch::expandTemplate;
using launch::findArchiveType;
using launch::isCommandLineSafe;
using launch::LaunchResult;
using launch::prepareWorkDirectory;
using launch::removeWorkDirectory;
using launch::runDirect;
using launch::splitCommand;
using launch::SplitCommand;
using launch::tailArgument;

namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

// Extensions of the archive kinds libarchive reads.
const std::set<Text> kLibarchiveKinds = {"ZIP", "LZH", "LHA", "RAR", "7Z",  "CAB",  "TAR", "TGZ", "TBZ",
                                         "TXZ", "GZ",  "BZ2", "XZ",  "ISO", "CPIO", "XAR", "JAR"};

// Which description a member is, by its name (any folder, any case).
DescriptionSource sourceOf(std::string_view memberPath) {
  const std::size_t slash = memberPath.find_last_of("/\\");
  const Text name = platform::upCase(slash == std::string_view::npos ? memberPath : memberPath.substr(slash + 1));
  if (name == "FILE_ID.DIZ") return DescriptionSource::fileIdDiz;
  if (name == "DESC.SDI") return DescriptionSource::descSdi;
  return DescriptionSource::none;
}

bool atTopLevel(std::string_view memberPath) { return memberPath.find_first_of("/\\") == std::string_view::npos; }

// libarchive reads the archive through these, on the file interface (so
// that the file layer's faults reach it too), one block at a time.
struct ArchiveSource {
  explicit ArchiveSource(std::vector<char>& readBlock) : block(readBlock) {}

  std::unique_ptr<platform::File> file;
  Text dosPath;
  std::uint64_t size = 0;
  std::uint64_t position = 0;
  DosError failure = dos::ok;
  const char* failedAt = "";
  std::vector<char>& block;  // the caller's, kReadBlock bytes
  bool failed(DosError error, const char* what) {
    if (failure == dos::ok) {
      failure = error;
      failedAt = what;
    }
    return false;
  }
};

la_ssize_t readSource(struct archive*, void* data, const void** buffer) {
  auto* source = static_cast<ArchiveSource*>(data);
  // No more than the file holds: a read that meets the end costs a call.
  const auto want = static_cast<std::size_t>(
      std::min<std::uint64_t>(source->block.size(), source->size - std::min(source->size, source->position)));
  std::size_t got = 0;
  if (want == 0) return 0;
  if (const DosError error = source->file->read(source->block.data(), want, got); error != dos::ok) {
    source->failed(error, "read");
    return -1;
  }
  source->position += got;
  *buffer = source->block.data();
  return static_cast<la_ssize_t>(got);
}

la_int64_t seekSource(struct archive*, void* data, la_int64_t offset, int whence) {
  auto* source = static_cast<ArchiveSource*>(data);
  std::int64_t target = offset;
  if (whence == SEEK_CUR)
    target += static_cast<std::int64_t>(source->position);
  else if (whence == SEEK_END)
    target += static_cast<std::int64_t>(source->size);
  if (target < 0) return ARCHIVE_FATAL;
  const auto to = std::min<std::uint64_t>(static_cast<std::uint64_t>(target), source->size);
  if (const DosError error = source->file->seek(to); error != dos::ok) {
    source->failed(error, "seek");
    return ARCHIVE_FATAL;
  }
  source->position = to;
  return static_cast<la_int64_t>(to);
}

la_int64_t skipSource(struct archive* a, void* data, la_int64_t request) {
  auto* source = static_cast<ArchiveSource*>(data);
  const la_int64_t from = static_cast<la_int64_t>(source->position);
  const la_int64_t to = seekSource(a, data, request, SEEK_CUR);
  return to < 0 ? 0 : to - from;
}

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

enum class Look { read, notAnArchive };

// Looks for the description members with libarchive.  FILE_ID.DIZ wins over
// DESC.SDI, a member at the top level over one in a folder.
// The formats an extension names; the rest bid for an archive only when
// these cannot read it (bidding costs about as much as reading a small
// archive).
void supportFormatsFor(struct archive* a, const Text& extension) {
  if (extension == "ZIP" || extension == "JAR") {
    archive_read_support_format_zip(a);
  } else if (extension == "LZH" || extension == "LHA") {
    archive_read_support_format_lha(a);
  } else if (extension == "RAR") {
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
  } else if (extension == "7Z") {
    archive_read_support_format_7zip(a);
  } else if (extension == "CAB") {
    archive_read_support_format_cab(a);
  } else {
    archive_read_support_filter_all(a);
    archive_read_support_format_all(a);
  }
}

bool namesAllFormats(const Text& extension) {
  return extension != "ZIP" && extension != "JAR" && extension != "LZH" && extension != "LHA" && extension != "RAR" &&
         extension != "7Z" && extension != "CAB";
}

Text extensionOf(const Text& plainName) {
  const std::size_t dot = plainName.rfind('.');
  return dot == Text::npos ? Text() : platform::upCase(plainName.substr(dot + 1));
}

Look lookWithLibarchive(const ArchiveFile& archiveFile, const Text& extension, std::vector<char>& block,
                        ArchiveDescription& found) {
  const Text& fullPath = archiveFile.fullPath;
  if (block.size() != kReadBlock) block.assign(kReadBlock, 0);
  ArchiveSource source(block);
  source.dosPath = fullPath;
  source.size = archiveFile.size;
  if (const DosError error =
          platform::fileSystem().open(archiveFile.hostPath, platform::OpenMode::readOnly, source.file);
      error != dos::ok) {
    found.readFailure = IoFailure{error, "open", fullPath, ""};
    return Look::read;
  }
  struct archive* a = archive_read_new();
  supportFormatsFor(a, extension);
  archive_read_set_read_callback(a, readSource);
  archive_read_set_seek_callback(a, seekSource);
  archive_read_set_skip_callback(a, skipSource);
  archive_read_set_callback_data(a, &source);

  Look look = Look::notAnArchive;
  int bestRank = 0;  // 4: FILE_ID.DIZ at the top, 3: in a folder, 2, 1: DESC.SDI
  if (archive_read_open1(a) == ARCHIVE_OK) {
    struct archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(a, &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
      look = Look::read;
      const char* path = archive_entry_pathname(entry);
      if (path == nullptr || archive_entry_filetype(entry) != AE_IFREG) continue;
      const DescriptionSource kind = sourceOf(path);
      if (kind == DescriptionSource::none) continue;
      const int rank = (kind == DescriptionSource::fileIdDiz ? 3 : 1) + (atTopLevel(path) ? 1 : 0);
      if (rank <= bestRank) continue;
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
          Text("it cannot be read (") + (archive_error_string(a) ? archive_error_string(a) : "damaged") + ")";
  }
  archive_read_free(a);
  source.file->close();
  if (source.failure != dos::ok) {
    found.readFailure = IoFailure{source.failure, source.failedAt, fullPath, ""};
    look = Look::read;
  }
  return look;
}

// The import's work directory: of the scan's kind, named for this process
// ("I0012345.981"), so that neither a scan in the screens nor another
// import empties it while the unpacker fills it, nor it theirs.
const char* importWorkDirectory() {
  static const std::string name = [] {
    char text[16];
    std::snprintf(text, sizeof text, "I%07u.981", static_cast<unsigned>(::getpid()) % 10000000u);
    return std::string(text);
  }();
  return name.c_str();
}

// Reads a member the unpacker left in the work directory.
bool takeUnpackedMember(const char* name, DescriptionSource kind, ArchiveDescription& found) {
  const Text path = Text(importWorkDirectory()) + "\\" + name;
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
  if (!isCommandLineSafe(fullPath)) {
    found.problem = "its path cannot be handed to the unpacker";
    return;
  }
  const char* workDirectory = importWorkDirectory();
  if (!prepareWorkDirectory(workDirectory)) {
    found.problem = Text("the work directory ") + workDirectory + " cannot be made";
    return;
  }
  // The scan's template, "%2 %3 " and the directory.
  const SplitCommand command =
      splitCommand(expandTemplate(Text("%2 %3 ") + workDirectory, tailArgument(fullPath), type, settings));
  const LaunchResult unpacker = runDirect(command.programPath, command.commandTail);
  if (unpacker.status != dos::ok) {
    found.problem = "the unpacker " + command.programPath + " cannot be started";
  } else if (!takeUnpackedMember("FILE_ID.DIZ", DescriptionSource::fileIdDiz, found) &&
             !takeUnpackedMember("DESC.SDI", DescriptionSource::descSdi, found) && unpacker.exitCode != 0) {
    found.problem = "the unpacker failed";
  }
  removeWorkDirectory(workDirectory);
}

}  // namespace

const char* sourceName(DescriptionSource source) {
  switch (source) {
    case DescriptionSource::fileIdDiz:
      return "FILE_ID.DIZ";
    case DescriptionSource::descSdi:
      return "DESC.SDI";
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
  const Text extension = extensionOf(plainName);
  if (lookWithLibarchive(file, extension, block, found) == Look::read) return found;
  // A file named as one kind may be another (an LZH called .ZIP).
  if (!namesAllFormats(extension) && lookWithLibarchive(file, "", block, found) == Look::read) return found;
  // An archive of a kind libarchive reads that it could not read is damaged
  // (or no archive at all): its unpacker would do no better.
  if (kLibarchiveKinds.count(extension)) {
    found.problem = "it is not an archive that can be read";
    return found;
  }
  if (settings == nullptr) return found;
  const ArchiveMatch match = findArchiveType(plainName, *settings);
  if (match.found) lookWithUnpacker(fullPath, match.type, *settings, found);
  return found;
}

}  // namespace kav::importjob
