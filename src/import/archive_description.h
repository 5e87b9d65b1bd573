// The description an archive carries: its FILE_ID.DIZ, else its DESC.SDI.
//
// The member is read with libarchive for every format it knows (ZIP, LZH,
// RAR, 7-Zip, CAB, tar, ...), straight from the archive through kav's file
// layer.  For an archive libarchive cannot read but KAV.CFG knows by its
// extension (ARJ), the type's unpacker unpacks it, as for a virus scan,
// with "%2 %3 " and a work directory in the board's main directory, and the
// member is taken from there (launch/archive_unpack.h); the work directory
// goes again afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "launch/archive_reading.h"
#include "launch/archive_test.h"
#include "platform/io_errors.h"
#include "platform/text.h"
#include "settings/settings.h"

namespace kav::importjob {

// Bytes of a member read at most: enough to clean a long description down
// to its limit, and no more, whatever the member claims.
inline constexpr std::size_t kMemberReadLimit = 64 * 1024;

// listFile: not the archive's, the description list's (import/description_list.h).
enum class DescriptionSource { none, fileIdDiz, descSdi, listFile };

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

using launch::ArchiveFile;

// `settings` null: no unpacker is tried.  The archive is read through
// `block`, which the caller keeps for every archive of its run (most are
// read whole in one block); it is sized here.
ArchiveDescription readArchiveDescription(const ArchiveFile& file, const settings::Settings* settings,
                                          std::vector<char>& block);
// The same, and the archive tested (launch/archive_test.h) into `test`: in
// one reading of the archive when libarchive reads it whole and finds it in
// order (the description members are kept as the test goes by them),
// else the description is looked for again as above.
ArchiveDescription readArchiveDescription(const ArchiveFile& file, const settings::Settings* settings,
                                          std::vector<char>& block, launch::ArchiveTest& test);

// "FILE_ID.DIZ", "DESC.SDI", "list" or "".
const char* sourceName(DescriptionSource source);

}  // namespace kav::importjob
