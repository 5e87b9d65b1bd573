// The KAV.CFG record: encoding, decoding and the default settings.
#include "settings/settings.h"

#include <algorithm>

namespace kav::settings {
namespace {

namespace layout = settings_layout;

// A length-prefixed text field: where it lies and how many characters fit.
struct TextField {
  std::size_t offset;
  std::size_t capacity;
};

// The texts of an archive type: the member, the array it is stored in, and
// the size of that array's fields.
struct ArchiveText {
  Text ArchiveType::*member;
  std::size_t arrayOffset;
  std::size_t capacity;
  std::size_t slot;
};

constexpr ArchiveText kArchiveTexts[] = {
    {&ArchiveType::extension, layout::extensionOffset, layout::extensionCapacity, layout::extensionSlot},
    {&ArchiveType::packerPath, layout::packerPathOffset, layout::pathCapacity, layout::pathSlot},
    {&ArchiveType::unpackerPath, layout::unpackerPathOffset, layout::pathCapacity, layout::pathSlot},
    {&ArchiveType::testCommand, layout::testCommandOffset, layout::pathCapacity, layout::pathSlot},
    {&ArchiveType::listCommand, layout::listCommandOffset, layout::pathCapacity, layout::pathSlot},
    {&ArchiveType::commentCommand, layout::commentCommandOffset, layout::pathCapacity, layout::pathSlot},
};

// Where that text of archive type `index` (0-based) lies.
constexpr TextField fieldOf(const ArchiveText& text, std::size_t index) {
  return {text.arrayOffset + index * text.slot, text.capacity};
}

constexpr TextField kScannerPath{layout::scannerPathOffset, layout::pathCapacity};
constexpr TextField kReservedText{layout::reservedTextOffset, layout::pathCapacity};

Text getText(const SettingsRecord& record, TextField field) {
  std::size_t length = std::min<std::size_t>(record[field.offset], field.capacity);
  auto first = record.begin() + static_cast<std::ptrdiff_t>(field.offset + 1);
  return Text(first, first + static_cast<std::ptrdiff_t>(length));
}

// Length byte and characters; the rest of the field keeps its bytes.
void putText(SettingsRecord& record, TextField field, const Text& text) {
  std::size_t length = std::min(text.size(), field.capacity);
  record[field.offset] = static_cast<std::uint8_t>(length);
  std::copy_n(text.begin(), length, record.begin() + static_cast<std::ptrdiff_t>(field.offset + 1));
}

// Leaves a field alone when it already reads as `text`, so that even an odd
// stored length byte survives an encode of settings that did not change it.
void putTextIfChanged(SettingsRecord& record, TextField field, const Text& text) {
  if (getText(record, field) != text) putText(record, field, text);
}

std::uint16_t getWord(const SettingsRecord& record, std::size_t offset) {
  return static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
}

void putWord(SettingsRecord& record, std::size_t offset, std::uint16_t value) {
  record[offset] = static_cast<std::uint8_t>(value & 0xFF);
  record[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The three archivers a fresh installation knows; the other entries are empty.
std::array<ArchiveType, kArchiveTypeCount> defaultArchiveTypes() {
  std::array<ArchiveType, kArchiveTypeCount> types{};
  types[0] = {"ZIP", "C:\\UTIL\\PKZIP.EXE", "C:\\UTIL\\PKUNZIP.EXE", "%1 -T %3", "%1 -Ve %3", "%1 -Z %3"};
  types[1] = {"LZH", "C:\\UTIL\\LHA.EXE", "C:\\UTIL\\LHA.EXE", "%1 T %3", "%1 L %3", ""};
  types[2] = {"ARJ", "C:\\UTIL\\ARJ.EXE", "C:\\UTIL\\ARJ.EXE", "%1 T %3", "%1 L %3", ""};
  return types;
}

constexpr const char* kDefaultScannerPath = "C:\\UTIL\\SCAN.EXE";
constexpr std::uint16_t kDefaultExplodeDelay = 5;

}  // namespace

Settings decodeSettings(const SettingsRecord& record) {
  Settings settings;
  for (std::size_t i = 0; i < kArchiveTypeCount; ++i) {
    for (const ArchiveText& text : kArchiveTexts) {
      settings.archiveTypes[i].*text.member = getText(record, fieldOf(text, i));
    }
  }
  settings.scannerPath = getText(record, kScannerPath);
  settings.explodingWindows = record[layout::explodingWindowsOffset];
  settings.squeakyWindows = record[layout::squeakyWindowsOffset];
  settings.explodeDelay = getWord(record, layout::explodeDelayOffset);
  settings.record = record;
  return settings;
}

SettingsRecord encodeSettings(const Settings& settings) {
  SettingsRecord record = settings.record;
  for (std::size_t i = 0; i < kArchiveTypeCount; ++i) {
    for (const ArchiveText& text : kArchiveTexts) {
      putTextIfChanged(record, fieldOf(text, i), settings.archiveTypes[i].*text.member);
    }
  }
  putTextIfChanged(record, kScannerPath, settings.scannerPath);
  record[layout::explodingWindowsOffset] = settings.explodingWindows;
  record[layout::squeakyWindowsOffset] = settings.squeakyWindows;
  putWord(record, layout::explodeDelayOffset, settings.explodeDelay);
  return record;
}

Settings defaultSettings() {
  SettingsRecord record;
  record.fill(' ');

  const std::array<ArchiveType, kArchiveTypeCount> types = defaultArchiveTypes();
  for (std::size_t i = 0; i < kArchiveTypeCount; ++i) {
    for (const ArchiveText& text : kArchiveTexts) putText(record, fieldOf(text, i), types[i].*text.member);
  }
  putText(record, kReservedText, "");
  putText(record, kScannerPath, kDefaultScannerPath);

  record[layout::explodingWindowsOffset] = 0;
  record[layout::squeakyWindowsOffset] = 0;
  putWord(record, layout::explodeDelayOffset, kDefaultExplodeDelay);
  std::fill_n(record.begin() + layout::reservedBytesOffset, layout::reservedBytesSize, 0);

  return decodeSettings(record);
}

}  // namespace kav::settings
