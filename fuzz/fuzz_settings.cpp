// KAV.CFG of any bytes: decoding and encoding a record gives its bytes
// back, a changed field changes only its own slot, and the file roads
// (the careful read, the start-up read, the crash-safe write) keep the
// bytes as they are.
#include <algorithm>
#include <string>

#include "fuzz_board.h"
#include "platform/dos_file.h"
#include "settings/settings.h"

using namespace kav;

// The input serves twice: its first kSize bytes, zero-filled when there are fewer, become the
// record for the checks in memory, and all of it becomes KAV.CFG on the board. The checks in
// memory come first because `decoded` is the reference for both reads of the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kSize = settings::settings_layout::recordSize;
  settings::SettingsRecord record{};
  std::copy_n(data, std::min(size, kSize), record.begin());

  const settings::Settings decoded = settings::decodeSettings(record);
  fuzz::require(settings::encodeSettings(decoded) == record, "a record does not encode back to its bytes");
  fuzz::require(settings::decodeSettings(encodeSettings(decoded)) == decoded, "decode after encode");

  settings::Settings changed = decoded;
  changed.scannerPath = "C:\\NEW\\SCAN.EXE";
  const settings::SettingsRecord written = encodeSettings(changed);
  for (std::size_t i = 0; i < kSize; ++i) {
    // The slot is the half-open range from its offset up to offset plus pathSlot; bytes inside it
    // may differ, and each byte outside must equal the input's.
    const bool inSlot = i >= settings::settings_layout::scannerPathOffset &&
                        i < settings::settings_layout::scannerPathOffset + settings::settings_layout::pathSlot;
    fuzz::require(inSlot || written[i] == record[i], "a changed field wrote outside its slot");
  }

  fuzz::FuzzBoard board;
  board.write(settings::kSettingsFileName, std::string(reinterpret_cast<const char*>(data), size));

  settings::Settings careful;
  settings::SettingsFileRead found;
  fuzz::ProgramEnd end = board.run([&] { found = settings::loadSettingsFile(careful); });
  fuzz::require(!end.ended, "the careful read ended the program");
  if (size >= kSize) {
    // A file longer than the record counts as complete too: `decoded` came from the first kSize
    // bytes alone, so the extra ones must not matter.
    fuzz::require(found.state == settings::SettingsFileState::complete && careful == decoded,
                  "careful read of a whole file");
  } else {
    // An empty input lands here as well, with bytesFound 0.
    fuzz::require(found.state == settings::SettingsFileState::tooShort && found.bytesFound == size,
                  "careful read of a short file");
  }

  // kav's start-up read: a short file ends the run and is left alone.
  settings::Settings started;
  end = board.run([&] { settings::readSettings(started); });
  fuzz::require(end.ended == (size < kSize), "start-up read of KAV.CFG");
  if (end.ended) {
    fuzz::require(end.status == dos::diskReadError, "a short KAV.CFG ends with a read error");
    fuzz::require(board.read(settings::kSettingsFileName).size() == size, "a short KAV.CFG was changed");
    // A run that ended early left nothing in `started` worth comparing.
    return 0;
  }
  fuzz::require(started == decoded, "start-up read");

  IoFailure failure;
  fuzz::require(settings::writeSettingsFile(changed, failure), "writing KAV.CFG");
  const std::string file = board.read(settings::kSettingsFileName);
  // The whole file is compared, so the extra bytes of an input longer than kSize must be gone
  // after the write.
  fuzz::require(file == std::string(written.begin(), written.end()), "KAV.CFG is not the encoded record");
  fuzz::require(!platform::fileExists(settings::kSettingsTempName), "the temporary file outlived the write");
  return 0;
}
