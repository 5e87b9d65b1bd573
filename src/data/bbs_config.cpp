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
  if (file.reset(kConfigFileName, kConfigRecordSize, OnError::lenient, platform::OpenMode::readOnly)) {
    file.read(record.data(), OnError::lenient);
    file.close(OnError::lenient);
  }
  return BbsConfig{dataDirFromConfig(record.data(), record.size())};
}

}  // namespace kav::data
