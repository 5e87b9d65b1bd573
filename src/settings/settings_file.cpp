// Reading and writing KAV.CFG in the current directory.
#include "settings/settings.h"

#include <algorithm>

#include "platform/dos_file.h"
#include "platform/file_replace.h"

namespace kav::settings {
namespace {

constexpr std::size_t kRecordSize = settings_layout::recordSize;

}  // namespace

bool readSettings(Settings& settings) {
  if (!platform::fileExists(kSettingsFileName)) {
    Settings defaults = defaultSettings();
    IoFailure failure;
    if (!writeSettingsFile(defaults, failure)) runtimeError(failure);
    settings = defaults;
    return false;
  }
  platform::DosFile file;
  SettingsRecord record;
  // The run cannot go on without its settings.
  if (!file.reset(kSettingsFileName, kRecordSize, platform::OpenMode::readOnly) || !file.read(record.data()) ||
      !file.close())
    runtimeError(file.lastFailure());
  settings = decodeSettings(record);
  return true;
}

SettingsFileRead loadSettingsFile(Settings& settings) {
  SettingsFileRead result;
  // Opened byte-wise, so that a short file still yields what it holds.  Only
  // a file that is certainly not there counts as missing: any other failure
  // must not lead to a new file of defaults over the old one.
  platform::DosFile file;
  if (!file.reset(kSettingsFileName, 1, platform::OpenMode::readOnly)) {
    const IoFailure& failure = file.lastFailure();
    if (failure.code == dos::fileNotFound) {
      settings = defaultSettings();
      result.state = SettingsFileState::missing;
    } else {
      result.state = SettingsFileState::unreadable;
      result.failure = failure;
    }
    return result;
  }

  SettingsRecord record;
  std::size_t got = 0;
  if (!file.readBlock(record.data(), record.size(), got) || !file.close()) {
    result.state = SettingsFileState::unreadable;
    result.failure = file.lastFailure();
    return result;
  }

  if (got < kRecordSize) {
    SettingsRecord completed = defaultSettings().record;
    std::copy_n(record.begin(), got, completed.begin());
    record = completed;
    result.state = SettingsFileState::tooShort;
    result.bytesFound = got;
  }
  settings = decodeSettings(record);
  return result;
}

bool writeSettingsFile(const Settings& settings, IoFailure& failure) {
  const SettingsRecord record = encodeSettings(settings);
  platform::ReplaceResult result = platform::replaceFile(
      kSettingsFileName, kSettingsTempName, kRecordSize,
      [&record](platform::DosFile& temp) { return temp.write(record.data()); }, platform::ChangedTarget::ask,
      platform::ReplaceBy::rename);
  if (!result.replaced) {
    failure = result.failure;
    return false;
  }
  return true;
}

}  // namespace kav::settings
