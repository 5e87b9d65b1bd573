#include "data/bbs_config.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/area_list.h"
#include "platform/dos_file.h"

namespace kav::data {
namespace {

// `dir` ended by the separator it uses (see BbsConfig::dataDir).
Text endedDirectory(Text dir) {
  if (dir.empty() || dir.back() == '\\' || dir.back() == '/' || dir.back() == ':') return dir;
  const bool slashes = dir.find('/') != Text::npos && dir.find('\\') == Text::npos;
  return dir + (slashes ? '/' : '\\');
}

}  // namespace

Text dataDirFromConfig(const char* record, std::size_t size) {
  Text dir;
  for (std::size_t i = kConfigDataDirOffset; i < std::min(size, kConfigDataDirOffset + kConfigDataDirTaken); ++i) {
    if (record[i] == '\0') break;
    dir += record[i];
  }
  // "C:\BBS" gains a backslash; "C:" stays, because "C:\" would mean the drive's root instead of
  // its current directory.
  if (!dir.empty() && dir.back() != '\\' && dir.back() != ':') dir += '\\';
  return dir;
}

BbsConfig configFromJson(std::string_view json) {
  BbsConfig config;
  const auto problem = [&config](const std::string& what) {
    config.problem = Text(kConfigJsonName) + " " + what + ": kav cannot tell where the board's data directory is.";
    return config;
  };
  const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
  if (document.is_discarded()) return problem("is not JSON");
  const auto settings = document.find("config");
  if (settings == document.end() || !settings->is_object()) return problem("has no \"config\" object");
  const auto dataDir = settings->find("datadir");
  if (dataDir == settings->end() || !dataDir->is_string()) return problem("has no \"datadir\" text");
  config.dataDir = endedDirectory(platform::utf8ToCp437(dataDir->get<std::string>()));
  if (const auto downloads = settings->find("dloadsdir"); downloads != settings->end() && downloads->is_string()) {
    // The board's own paths end with '/' (an area's "dloads/sysop/").
    Text dir = platform::utf8ToCp437(downloads->get<std::string>());
    if (!dir.empty() && dir.back() != '/') dir += '/';
    config.downloadsDir = dir;
  }
  // A board that sets no limit takes what the DOS-era board took.
  if (const auto most = settings->find("max_dirs"); most != settings->end() && most->is_number_unsigned())
    config.maxAreas = static_cast<unsigned>(std::clamp<std::uint64_t>(most->get<std::uint64_t>(), 1, kMaxAreaRecords));
  return config;
}

std::optional<BbsConfig> readBbsConfig() {
  if (platform::fileExists(kConfigJsonName)) {
    std::string json;
    if (const IoStatus read = platform::readWholeFile(kConfigJsonName, json); !read) {
      BbsConfig unread;
      unread.problem =
          Text(kConfigJsonName) + " cannot be read: " + Text(platform::failureReason(read.failure())) + ".";
      return unread;
    }
    return configFromJson(json);
  }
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
  BbsConfig config;
  config.dataDir = dataDirFromConfig(record.data(), record.size());
  return config;
}

}  // namespace kav::data
