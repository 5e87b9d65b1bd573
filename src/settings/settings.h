// KAV.CFG: kav's own settings, shared with the settings utility kavcfg.
//
// The file is exactly one record of 8192 bytes.  Its texts are
// length-prefixed: a text of capacity c takes c + 1 bytes, the first holding
// the number of characters n (0 to c), then the n characters; the bytes after
// them mean nothing, and an encode keeps whatever they held.  Numbers are
// little-endian.  The archive-type table is stored as six parallel arrays of
// ten entries each.
//
// The record as read is kept inside Settings, so that writing it back after
// changing some fields reproduces every other byte exactly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::settings {

inline constexpr std::size_t kArchiveTypeCount = 10;

namespace settings_layout {

inline constexpr std::size_t recordSize = 8192;

inline constexpr std::size_t extensionCapacity = 3;
inline constexpr std::size_t extensionSlot = extensionCapacity + 1;
inline constexpr std::size_t pathCapacity = 79;  // paths and command templates
inline constexpr std::size_t pathSlot = pathCapacity + 1;

// Start of each array of the archive-type table; entry i (0-based) of an
// array lies at its offset plus i times the slot size.
inline constexpr std::size_t extensionOffset = 0;
inline constexpr std::size_t packerPathOffset = 40;
inline constexpr std::size_t unpackerPathOffset = 840;
inline constexpr std::size_t testCommandOffset = 1640;
inline constexpr std::size_t listCommandOffset = 2440;
inline constexpr std::size_t commentCommandOffset = 3240;
inline constexpr std::size_t reservedTextOffset = 4040;  // written empty, never read
inline constexpr std::size_t scannerPathOffset = 4120;
inline constexpr std::size_t explodingWindowsOffset = 4200;  // 1 byte, 0 or 1
inline constexpr std::size_t squeakyWindowsOffset = 4201;    // 1 byte, 0 or 1
inline constexpr std::size_t explodeDelayOffset = 4202;      // 2 bytes, milliseconds
inline constexpr std::size_t reservedBytesOffset = 4204;     // zero bytes to the end
inline constexpr std::size_t reservedBytesSize = 3988;

inline constexpr std::size_t pathArraySize = kArchiveTypeCount * pathSlot;

static_assert(extensionSlot == 4 && pathSlot == 80);
static_assert(extensionOffset + kArchiveTypeCount * extensionSlot == packerPathOffset);
static_assert(packerPathOffset + pathArraySize == unpackerPathOffset);
static_assert(unpackerPathOffset + pathArraySize == testCommandOffset);
static_assert(testCommandOffset + pathArraySize == listCommandOffset);
static_assert(listCommandOffset + pathArraySize == commentCommandOffset);
static_assert(commentCommandOffset + pathArraySize == reservedTextOffset);
static_assert(reservedTextOffset + pathSlot == scannerPathOffset);
static_assert(scannerPathOffset + pathSlot == explodingWindowsOffset);
static_assert(explodingWindowsOffset + 1 == squeakyWindowsOffset);
static_assert(squeakyWindowsOffset + 1 == explodeDelayOffset);
static_assert(explodeDelayOffset + 2 == reservedBytesOffset);
static_assert(reservedBytesOffset + reservedBytesSize == recordSize);

}  // namespace settings_layout

// The bytes of KAV.CFG.
using SettingsRecord = std::array<std::uint8_t, settings_layout::recordSize>;

// One archive type: which files it handles and how to run its programs.
// The templates hold "%1", "%2" and "%3" for the archiver's path and its
// arguments.
struct ArchiveType {
  Text extension;   // up to 3 characters; empty for an unused entry
  Text packerPath;  // up to 79 characters each
  Text unpackerPath;
  Text testCommand;
  Text listCommand;
  Text commentCommand;

  bool operator==(const ArchiveType&) const = default;
};

struct Settings {
  std::array<ArchiveType, kArchiveTypeCount> archiveTypes;
  Text scannerPath;                   // up to 79 characters
  std::uint8_t explodingWindows = 0;  // as stored: 0 or 1, nonzero means on
  std::uint8_t squeakyWindows = 0;    // as stored: 0 or 1, nonzero means on
  std::uint16_t explodeDelay = 5;     // milliseconds

  // The record these settings were decoded from.  encodeSettings() starts
  // from it, so bytes no field covers (and fields left as they were) are
  // written back unchanged.
  SettingsRecord record{};

  bool operator==(const Settings&) const = default;
};

// The file name, in the current directory (the board's main directory), and
// the temporary name a new version is written under before it replaces it.
inline constexpr const char* kSettingsFileName = "KAV.CFG";
inline constexpr const char* kSettingsTempName = "KAV.$$$";

// The settings of a fresh installation: every byte blank, then the default
// texts (empty texts with length 0, their other bytes still blank), both
// window flags 0, explode delay 5, bytes 4204 to 8191 zero.  Used by kav and
// by kavcfg alike whenever KAV.CFG is missing.
Settings defaultSettings();

// The fields of a record, which is kept in Settings::record.  Fields are
// taken as stored, without checks; only a length byte larger than its field
// is limited to the field, so that no text reaches into its neighbour.
Settings decodeSettings(const SettingsRecord& record);

// The record for `settings`: Settings::record with every field whose value
// differs from what that record holds written over it (length byte and
// characters; texts longer than their field are cut to it).
SettingsRecord encodeSettings(const Settings& settings);

// kav's start-up read.  When KAV.CFG exists it is read whole, strictly: any
// failure, a file shorter than 8192 bytes included, ends the program with a
// runtime error.  When it is missing, the defaults are written to a new
// KAV.CFG (strictly, crash-safe) and false is returned.  `settings` holds
// what was read or created.
bool readSettings(Settings& settings);

// How loadSettingsFile() found KAV.CFG.
enum class SettingsFileState {
  complete,    // read whole
  missing,     // no such file; the settings are the defaults
  tooShort,    // fewer than 8192 bytes: the settings hold those bytes,
               // completed from the defaults
  unreadable,  // could not be opened or read; the settings are untouched
};

struct SettingsFileRead {
  SettingsFileState state = SettingsFileState::complete;
  std::size_t bytesFound = 0;  // tooShort: how many bytes the file holds
  IoFailure failure;           // unreadable: what went wrong
};

// Reads KAV.CFG without ending the program on a failure and without writing
// anything; the caller decides what to do about the outcome.
SettingsFileRead loadSettingsFile(Settings& settings);

// Writes KAV.CFG crash-safe: the whole record goes to KAV.$$$, is flushed to
// the disk and renamed over KAV.CFG.  On failure KAV.CFG is as it was,
// `failure` tells why and false is returned.
bool writeSettingsFile(const Settings& settings, IoFailure& failure);

}  // namespace kav::settings
