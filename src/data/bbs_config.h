// The board's configuration, CONFIG.DAT in the board's main directory.
//
// CONFIG.DAT is the board software's own file and is only read here: one
// record of 5148 bytes, of which the manager uses the data directory, a
// NUL-terminated text at offset 204 of which at most 79 characters count.
//
//   std::optional<BbsConfig> config = readBbsConfig();
//   if (!config) { ...banner, exit 1... }
//   config->dataDir + "DIRS.DAT"
#pragma once

#include <cstddef>
#include <optional>

#include "platform/text.h"

namespace kav::data {

inline constexpr const char* kConfigFileName = "CONFIG.DAT";
inline constexpr std::size_t kConfigRecordSize = 5148;
inline constexpr std::size_t kConfigDataDirOffset = 204;
inline constexpr std::size_t kConfigDataDirTaken = 79;
static_assert(kConfigDataDirOffset + kConfigDataDirTaken <= kConfigRecordSize);

struct BbsConfig {
  // The data directory as stored, followed by a backslash unless it is
  // empty or already ends with a backslash or a colon.  Board files are named
  // by plain concatenation: dataDir + "DIRS.DAT".
  Text dataDir;
};

// Reads CONFIG.DAT from the current directory, leniently (a short file is
// read as far as it goes).  Nothing when there is no regular file of that
// name.
std::optional<BbsConfig> readBbsConfig();

// The data directory text of a CONFIG.DAT record (`size` bytes of it).
Text dataDirFromConfig(const char* record, std::size_t size);

}  // namespace kav::data
