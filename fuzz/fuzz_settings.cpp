// KAV.CFG of any bytes: decoding and encoding a record gives its bytes
// back, a changed field changes only its own slot, and the file roads
// (the careful read, the start-up read, the crash-safe write) keep the
// bytes as they are.
#include <algorithm>
#include <string>

#include "data/settings.h"
#include "fuzz_board.h"
#include "platform/dos_file.h"

using namespace kav;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kSize = settings_layout::recordSize;
  SettingsRecord record{};
  std::copy_n(data, std::min(size, kSize), record.begin());

  const Settings decoded = decodeSettings(record);
  fuzz::require(encodeSettings(decoded) == record, "a record does not encode back to its bytes");
  fuzz::require(decodeSettings(encodeSettings(decoded)) == decoded, "decode after encode");

  Settings changed = decoded;
  changed.scannerPath = "C:\\NEW\\SCAN.EXE";
  const SettingsRecord written = encodeSettings(changed);
  for (std::size_t i = 0; i < kSize; ++i) {
    const bool inSlot = i >= settings_layout::scannerPathOffset &&
                        i < settings_layout::scannerPathOffset + settings_layout::pathSlot;
    fuzz::require(inSlot || written[i] == record[i], "a changed field wrote outside its slot");
  }

  fuzz::FuzzBoard board;
  board.write(kSettingsFileName, std::string(reinterpret_cast<const char*>(data), size));

  Settings careful;
  SettingsFileRead found;
  fuzz::ProgramEnd end = board.run([&] { found = loadSettingsFile(careful); });
  fuzz::require(!end.ended, "the careful read ended the program");
  if (size >= kSize) {
    fuzz::require(found.state == SettingsFileState::complete && careful == decoded, "careful read of a whole file");
  } else {
    fuzz::require(found.state == SettingsFileState::tooShort && found.bytesFound == size, "careful read of a short file");
  }

  // kav's start-up read: a short file ends the run and is left alone.
  Settings started;
  end = board.run([&] { readSettings(started); });
  fuzz::require(end.ended == (size < kSize), "start-up read of KAV.CFG");
  if (end.ended) {
    fuzz::require(end.status == dos::diskReadError, "a short KAV.CFG ends with a read error");
    fuzz::require(board.read(kSettingsFileName).size() == size, "a short KAV.CFG was changed");
    return 0;
  }
  fuzz::require(started == decoded, "start-up read");

  IoFailure failure;
  fuzz::require(writeSettingsFile(changed, failure), "writing KAV.CFG");
  const std::string file = board.read(kSettingsFileName);
  fuzz::require(file == std::string(written.begin(), written.end()), "KAV.CFG is not the encoded record");
  fuzz::require(!platform::fileExists(kSettingsTempName), "the temporary file outlived the write");
  return 0;
}
