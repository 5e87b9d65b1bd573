// The KAV.CFG record: encoding, decoding and the default settings.
#include "data/settings.h"

#include <algorithm>

namespace kav {
namespace {

namespace layout = settings_layout;

// A length-prefixed text field: where it lies and how many characters fit.
struct TextField {
  // The length byte stands here; the characters begin one byte later.
  std::size_t offset;
  // Does not count the length byte: the field takes capacity + 1 bytes of the record.
  std::size_t capacity;
};

// The text fields of archive type `index` (0-based), in the order of the
// members of ArchiveType.
struct ArchiveTypeFields {
  // archiveTypeFields fills these by position, so a change of order here needs the same change
  // there.
  TextField extension, packerPath, unpackerPath, testCommand, listCommand, commentCommand;
};

// A field lies at its array's start plus index times the slot size, so index 2 begins two slots
// in. The index is not checked here; callers keep it below kArchiveTypeCount.
ArchiveTypeFields archiveTypeFields(std::size_t index) {
  auto path = [index](std::size_t arrayOffset) {
    return TextField{arrayOffset + index * layout::pathSlot, layout::pathCapacity};
  };
  return {
      TextField{layout::extensionOffset + index * layout::extensionSlot, layout::extensionCapacity},
      path(layout::packerPathOffset),
      path(layout::unpackerPathOffset),
      path(layout::testCommandOffset),
      path(layout::listCommandOffset),
      path(layout::commentCommandOffset),
  };
}

constexpr TextField kScannerPath{layout::scannerPathOffset, layout::pathCapacity};
// decodeSettings gives this field no member of its own: its bytes travel from decode to encode
// only inside settings.record.
constexpr TextField kReservedText{layout::reservedTextOffset, layout::pathCapacity};

Text getText(const SettingsRecord& record, TextField field) {
  // A stored length beyond the field is cut to the capacity, so the read stays inside it: a length
  // byte of 32 in a field of capacity 3 gives 3 characters.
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
  // With capacity 3, a length byte of 9 before "ZIP" reads as "ZIP"; encoding "ZIP" again leaves
  // the 9, where putText would store 3. A text longer than the capacity never compares equal and
  // is stored cut.
  if (getText(record, field) != text) putText(record, field, text);
}

std::uint16_t getWord(const SettingsRecord& record, std::size_t offset) {
  // Low byte first: the bytes 0x2C 0x01 give 0x012C, 300.
  return static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
}

void putWord(SettingsRecord& record, std::size_t offset, std::uint16_t value) {
  record[offset] = static_cast<std::uint8_t>(value & 0xFF);
  record[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The three archivers a fresh installation knows; the other entries are empty.
struct DefaultArchiveType {
  const char* extension;
  const char* packerPath;
  const char* unpackerPath;
  const char* testCommand;
  const char* listCommand;
  const char* commentCommand;
};

// An entry's position here is its slot in the record. When a command is run, expandTemplate puts
// the packer's path for %1 and the archive's path for %3.
constexpr DefaultArchiveType kDefaultArchiveTypes[] = {
    {"ZIP", "C:\\UTIL\\PKZIP.EXE", "C:\\UTIL\\PKUNZIP.EXE", "%1 -T %3", "%1 -Ve %3", "%1 -Z %3"},
    {"LZH", "C:\\UTIL\\LHA.EXE", "C:\\UTIL\\LHA.EXE", "%1 T %3", "%1 L %3", ""},
    {"ARJ", "C:\\UTIL\\ARJ.EXE", "C:\\UTIL\\ARJ.EXE", "%1 T %3", "%1 L %3", ""},
};
// defaultSettings walks kArchiveTypeCount slots, so entries beyond that number would be dropped
// without a word.
static_assert(std::size(kDefaultArchiveTypes) <= kArchiveTypeCount);

constexpr const char* kDefaultScannerPath = "C:\\UTIL\\SCAN.EXE";
constexpr std::uint16_t kDefaultExplodeDelay = 5;

}  // namespace

Settings decodeSettings(const SettingsRecord& record) {
  Settings settings;
  for (std::size_t i = 0; i < kArchiveTypeCount; ++i) {
    ArchiveTypeFields fields = archiveTypeFields(i);
    ArchiveType& type = settings.archiveTypes[i];
    type.extension = getText(record, fields.extension);
    type.packerPath = getText(record, fields.packerPath);
    type.unpackerPath = getText(record, fields.unpackerPath);
    type.testCommand = getText(record, fields.testCommand);
    type.listCommand = getText(record, fields.listCommand);
    type.commentCommand = getText(record, fields.commentCommand);
  }
  settings.scannerPath = getText(record, kScannerPath);
  settings.explodingWindows = record[layout::explodingWindowsOffset];
  settings.squeakyWindows = record[layout::squeakyWindowsOffset];
  settings.explodeDelay = getWord(record, layout::explodeDelayOffset);
  // encodeSettings starts from these raw bytes; without them, whatever no member stands for would
  // be lost on the way back.
  settings.record = record;
  return settings;
}

SettingsRecord encodeSettings(const Settings& settings) {
  SettingsRecord record = settings.record;
  for (std::size_t i = 0; i < kArchiveTypeCount; ++i) {
    ArchiveTypeFields fields = archiveTypeFields(i);
    const ArchiveType& type = settings.archiveTypes[i];
    putTextIfChanged(record, fields.extension, type.extension);
    putTextIfChanged(record, fields.packerPath, type.packerPath);
    putTextIfChanged(record, fields.unpackerPath, type.unpackerPath);
    putTextIfChanged(record, fields.testCommand, type.testCommand);
    putTextIfChanged(record, fields.listCommand, type.listCommand);
    putTextIfChanged(record, fields.commentCommand, type.commentCommand);
  }
  putTextIfChanged(record, kScannerPath, settings.scannerPath);
  record[layout::explodingWindowsOffset] = settings.explodingWindows;
  record[layout::squeakyWindowsOffset] = settings.squeakyWindows;
  putWord(record, layout::explodeDelayOffset, settings.explodeDelay);
  return record;
}

Settings defaultSettings() {
  SettingsRecord record;
  // putText leaves the bytes past a text alone, so the fill has to come first to give them a known
  // value.
  record.fill(' ');

  for (std::size_t i = 0; i < kArchiveTypeCount; ++i) {
    // Slots past the table are written as empty texts too: left to the fill, their length byte
    // would be a blank, 32, and they would read as blanks.
    DefaultArchiveType type{"", "", "", "", "", ""};
    if (i < std::size(kDefaultArchiveTypes)) type = kDefaultArchiveTypes[i];
    ArchiveTypeFields fields = archiveTypeFields(i);
    putText(record, fields.extension, type.extension);
    putText(record, fields.packerPath, type.packerPath);
    putText(record, fields.unpackerPath, type.unpackerPath);
    putText(record, fields.testCommand, type.testCommand);
    putText(record, fields.listCommand, type.listCommand);
    putText(record, fields.commentCommand, type.commentCommand);
  }
  putText(record, kReservedText, "");
  putText(record, kScannerPath, kDefaultScannerPath);

  record[layout::explodingWindowsOffset] = 0;
  record[layout::squeakyWindowsOffset] = 0;
  putWord(record, layout::explodeDelayOffset, kDefaultExplodeDelay);
  std::fill_n(record.begin() + layout::reservedBytesOffset, layout::reservedBytesSize, 0);

  // Decoding the finished record takes the members and settings.record from the same bytes, so
  // encoding unchanged defaults gives this record back.
  return decodeSettings(record);
}

}  // namespace kav
