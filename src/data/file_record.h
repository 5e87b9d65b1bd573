// FileRecord: one 146-byte record of an area's file list (its .DIR file).
//
// Record 0 is the header: fileName "|MARKER|" and, in `size`, the number of
// entries N; records 1 to N are the entries in list order.  Layout
// (little-endian):
//   0  13 fileName     blank-padded 8.3 name ('README  .TXT')
//  13  59 description  one-line description, at most 58 characters
//  72   9 date         upload date "mm/dd/yy"
//  81  46 upBy         uploader, at most 45 characters
// 127   1 fileType     file type number
// 128   2 downloads    number of downloads
// 130   2 ownerSystem  uploader's system number
// 132   2 ownerUser    uploader's user number
// 134   2 mask         flag word; bit 15 = has an extended description
// 136   4 dateSeconds  seconds from 01/01/70 00:00 to noon of `date`
// 140   4 size         file size in bytes (signed); the count in record 0
// 144   2 reserved     never interpreted, kept as it is
// Text fields keep their raw bytes (see record_bytes.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "data/record_bytes.h"

namespace kav::data {

namespace file_layout {
inline constexpr std::size_t fileNameOffset = 0, fileNameSize = 13;
inline constexpr std::size_t descriptionOffset = 13, descriptionSize = 59;
inline constexpr std::size_t dateOffset = 72, dateSize = 9;
inline constexpr std::size_t upByOffset = 81, upBySize = 46;
inline constexpr std::size_t fileTypeOffset = 127;
inline constexpr std::size_t downloadsOffset = 128;
inline constexpr std::size_t ownerSystemOffset = 130;
inline constexpr std::size_t ownerUserOffset = 132;
inline constexpr std::size_t maskOffset = 134;
inline constexpr std::size_t dateSecondsOffset = 136;
inline constexpr std::size_t sizeOffset = 140;
inline constexpr std::size_t reservedOffset = 144, reservedSize = 2;
inline constexpr std::size_t recordSize = 146;
static_assert(fileNameOffset + fileNameSize == descriptionOffset);
static_assert(descriptionOffset + descriptionSize == dateOffset);
static_assert(dateOffset + dateSize == upByOffset);
static_assert(upByOffset + upBySize == fileTypeOffset);
static_assert(fileTypeOffset + 1 == downloadsOffset && downloadsOffset + 2 == ownerSystemOffset);
static_assert(ownerSystemOffset + 2 == ownerUserOffset && ownerUserOffset + 2 == maskOffset);
static_assert(maskOffset + 2 == dateSecondsOffset && dateSecondsOffset + 4 == sizeOffset);
static_assert(sizeOffset + 4 == reservedOffset && reservedOffset + reservedSize == recordSize);
}  // namespace file_layout

inline constexpr std::size_t kFileRecordSize = file_layout::recordSize;
inline constexpr const char* kListMarker = "|MARKER|";
inline constexpr std::uint16_t kExtDescFlag = 0x8000;  // FileRecord.mask bit 15
inline constexpr unsigned kMaxEntries = 10000;          // as far as adding goes

struct FileRecord {
  TextField<file_layout::fileNameSize> fileName{};
  TextField<file_layout::descriptionSize> description{};
  TextField<file_layout::dateSize> date{};
  TextField<file_layout::upBySize> upBy{};
  std::uint8_t fileType = 0;
  std::uint16_t downloads = 0;
  std::uint16_t ownerSystem = 0;
  std::uint16_t ownerUser = 0;
  std::uint16_t mask = 0;
  std::uint32_t dateSeconds = 0;
  std::int32_t size = 0;
  TextField<file_layout::reservedSize> reserved{};

  bool operator==(const FileRecord&) const = default;
};

using FileBytes = std::span<char, kFileRecordSize>;
using ConstFileBytes = std::span<const char, kFileRecordSize>;

FileRecord decodeFileRecord(ConstFileBytes bytes);
void encodeFileRecord(const FileRecord& record, FileBytes bytes);

// The entry count a header holds: the low 16 bits of its size field.
std::uint16_t headerEntryCount(const FileRecord& header);

// Record 0 of the list of a newly added area (count 0, date "01/01/93",
// owner 1 @1).
FileRecord newAreaListHeader();
// Record 0 of a list made by moving one entry into an area that had none
// (count 1, date "01/01/70", owner 0 @0).
FileRecord movedEntryListHeader();

// The blank-padded 8.3 form of a typed name: 'readme.txt' is
// 'README  .TXT', 'file.c' is 'FILE    .C  ', 'readme' is 'README' and six
// blanks.  Longer parts are not cut.
Text paddedFileName(std::string_view name);

}  // namespace kav::data
