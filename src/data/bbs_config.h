// The board's configuration in its main directory: config.json on WWIV 5.x,
// else CONFIG.DAT (config.dat as WWIV 5.x writes it beside config.json).
//
// Both are the board software's own files and are only read here.  Of
// config.json kav takes the data directory (`config.datadir`, relative to
// the main directory, with '/' between its parts), the directory the
// areas' own directories are in (`config.dloadsdir`) and the most areas the
// board takes (`config.max_dirs`).  CONFIG.DAT is one record of 5148 bytes,
// of which kav uses the data directory, a NUL-terminated text at offset 204
// of which at most 79 characters count.  Either is found whatever the case
// of its name; where both are there, config.json is the one the board reads.
//
//   std::optional<BbsConfig> config = readBbsConfig();
//   if (!config) { ...banner, exit 1... }
//   if (!config->problem.empty()) { ...tell it, exit... }
//   config->dataDir + "DIRS.DAT"
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "data/area_record.h"
#include "platform/text.h"

namespace kav::data {

inline constexpr const char* kConfigFileName = "CONFIG.DAT";
inline constexpr const char* kConfigJsonName = "config.json";
inline constexpr std::size_t kConfigRecordSize = 5148;
inline constexpr std::size_t kConfigDataDirOffset = 204;
inline constexpr std::size_t kConfigDataDirTaken = 79;
static_assert(kConfigDataDirOffset + kConfigDataDirTaken <= kConfigRecordSize);

struct BbsConfig {
  // The data directory as stored, followed by a separator unless it is
  // empty or already ends with a slash, a backslash or a colon: the slash
  // where the stored text has slashes and no backslash, else a backslash.
  // Board files are named by plain concatenation: dataDir + "DIRS.DAT".
  Text dataDir;
  // config.json's download directory as stored, ended with '/' as the
  // board ends its areas' paths ("dloads/"); empty where the board has no
  // config.json.
  Text downloadsDir = {};
  // The most areas the board takes: config.json's max_dirs, else the 64 of
  // the DOS-era board.
  unsigned maxAreas = kMaxAreas;
  // Why config.json cannot be taken, in words for the operator (empty: it
  // was, or the board has none): the run ends on it, since the data
  // directory is not known.
  Text problem = {};
};

// Reads the configuration from the current directory; CONFIG.DAT leniently
// (a short file is read as far as it goes).  Nothing when there is no
// regular file of either name.
std::optional<BbsConfig> readBbsConfig();

// The data directory text of a CONFIG.DAT record (`size` bytes of it).
Text dataDirFromConfig(const char* record, std::size_t size);

// The configuration config.json's text holds; `problem` set when it holds
// none that kav can take.
BbsConfig configFromJson(std::string_view json);

}  // namespace kav::data
