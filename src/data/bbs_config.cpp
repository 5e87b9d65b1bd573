#include "data/bbs_config.h"

#include <algorithm>
#include <vector>

#include "platform/dos_file.h"

namespace kav::data {

Text dataDirFromConfig(const char* record, std::size_t size) {
  Text dir;
  for (std::size_t i = kConfigDataDirOffset; i < std::min(size, kConfigDataDirOffset + kConfigDataDirTaken); ++i) {
    if (record[i] == '\0') break;
    dir += record[i];
  }
  if (!dir.empty() && dir.back() != '\\' && dir.back() != ':') dir += '\\';
  return dir;
}

std::optional<BbsConfig> readBbsConfig() {
  if (!platform::fileExists(kConfigFileName)) return std::nullopt;
  // Zeros stand for whatever a short file does not hold.
  std::vector<char> record(kConfigRecordSize, '\0');
  platform::DosFile file;
  // One that cannot be read is taken as one that holds nothing: the area
  // list is then looked for in the main directory, where the start-up says
  // what is missing.
  if (file.reset(kConfigFileName, kConfigRecordSize, platform::OpenMode::readOnly)) {
    (void)file.read(record.data());
    (void)file.close();
  }
  return BbsConfig{dataDirFromConfig(record.data(), record.size())};
}

}  // namespace kav::data
