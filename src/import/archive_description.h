// The description an archive carries: its FILE_ID.DIZ, else its DESC.SDI.
//
// The member is read with libarchive for every format it knows (ZIP, LZH,
// RAR, 7-Zip, CAB, tar, ...), straight from the archive through kav's file
// layer.  For an archive libarchive cannot read but KAV.CFG knows by its
// extension (ARJ), the type's unpacker unpacks it, as for a virus scan,
// with "%2 %3 " and a work directory in the board's main directory, and the
// member is taken from there; the work directory goes again afterwards.
// The directory is the scan's kind under a name of this process's own
// ("I0012345.981"): a scan in the screens or another import, running at
// the same time, keeps its own.  The unpacker runs without a screen: its input is
// empty and its output discarded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/io_errors.h"
#include "platform/text.h"
#include "settings/settings.h"

namespace kav::importjob {

// Bytes of a member read at most: enough to clean a long description down
// to its limit, and no more, whatever the member claims.
inline constexpr std::size_t kMemberReadLimit = 64 * 1024;

enum class DescriptionSource { none, fileIdDiz, descSdi };

struct ArchiveDescription {
  DescriptionSource source = DescriptionSource::none;
  Text raw;               // the member's bytes (at most kMemberReadLimit)
  bool rawCut = false;    // the member is longer than what was read
  bool unpacked = false;  // taken through the configured unpacker
  Text problem;           // why an archive could not be looked into, when it says
  // The file could not be read (an I/O failure, not a damaged archive):
  // what is known of it cannot be trusted.
  std::optional<IoFailure> readFailure;
};

struct ArchiveFile {
  std::string hostPath;    // as the file interface reaches it
  Text fullPath;           // its DOS path: the area's directory and its name
  Text plainName;          // its name
  std::uint64_t size = 0;  // its length, as looked at just before
};

// `settings` null: no unpacker is tried.  The archive is read through
// `block`, which the caller keeps for every archive of its run (most are
// read whole in one block); it is sized here.
ArchiveDescription readArchiveDescription(const ArchiveFile& file, const settings::Settings* settings,
                                          std::vector<char>& block);

// "FILE_ID.DIZ", "DESC.SDI" or "".
const char* sourceName(DescriptionSource source);

}  // namespace kav::importjob
