// FileRecord: one record of an area's file list (its .DIR file).
//
// Lists come in two record sizes.  The board's classic releases write 146
// bytes a record; its later releases write the same record without the two
// reserved bytes at the end, 144 bytes a record, and split the 46-byte
// uploader field into the uploader (37) and the file's actual date (9).
// Up to byte 144 both layouts are the same bytes, so one FileRecord serves
// both: decoded from 144 bytes it holds 0 in `reserved`, encoded into 144
// bytes it drops them.  Which size a list has is told by data/list_layout.h.
//
// Record 0 is the header: fileName "|MARKER|" and, in `size`, the number of
// entries N; records 1 to N are the entries in list order.  Layout
// (little-endian):
//   0  13 fileName     blank-padded 8.3 name ('README  .TXT')
//  13  59 description  one-line description, at most 58 characters
//  72   9 date         upload date "mm/dd/yy"
//  81  46 upBy         uploader, at most 45 characters; in the 144-byte
//                      layout the uploader (37 bytes, at 81) and the
//                      file's actual date (9 bytes, at 118)
// 127   1 fileType     file type number
// 128   2 downloads    number of downloads
// 130   2 ownerSystem  uploader's system number
// 132   2 ownerUser    uploader's user number
// 134   2 mask         flag word; one bit = has an extended description
//                      (8000h or 0800h: see kDosEraDescribedFlag)
// 136   4 dateSeconds  seconds from 01/01/70 00:00 to noon of `date`
// 140   4 size         file size in bytes (signed); the count in record 0
// 144   2 reserved     never interpreted, kept as it is (146-byte layout only)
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
// The later releases' layout: the uploader field split in two, no reserved
// bytes.
inline constexpr std::size_t uploaderSize = 37;
inline constexpr std::size_t actualDateOffset = 118, actualDateSize = 9;
inline constexpr std::size_t shortRecordSize = 144;
static_assert(fileNameOffset + fileNameSize == descriptionOffset);
static_assert(descriptionOffset + descriptionSize == dateOffset);
static_assert(dateOffset + dateSize == upByOffset);
static_assert(upByOffset + upBySize == fileTypeOffset);
static_assert(fileTypeOffset + 1 == downloadsOffset && downloadsOffset + 2 == ownerSystemOffset);
static_assert(ownerSystemOffset + 2 == ownerUserOffset && ownerUserOffset + 2 == maskOffset);
static_assert(maskOffset + 2 == dateSecondsOffset && dateSecondsOffset + 4 == sizeOffset);
static_assert(sizeOffset + 4 == reservedOffset && reservedOffset + reservedSize == recordSize);
static_assert(upByOffset + uploaderSize == actualDateOffset && actualDateOffset + actualDateSize == fileTypeOffset);
static_assert(shortRecordSize == reservedOffset, "the short layout is the long one without its reserved bytes");
}  // namespace file_layout

inline constexpr std::size_t kFileRecordSize = file_layout::recordSize;
inline constexpr std::size_t kShortFileRecordSize = file_layout::shortRecordSize;
inline constexpr const char* kListMarker = "|MARKER|";
// The mask bit of an entry that has a long description: 8000h on the
// DOS-era board, 0800h on WWIV 5.x.  The one a board uses is
// Board::kind().descriptionFlag (data/board_kind.h).
inline constexpr std::uint16_t kDosEraDescribedFlag = 0x8000;
inline constexpr std::uint16_t kCurrentDescribedFlag = 0x0800;
inline constexpr unsigned kMaxEntries = 10000;                   // as far as adding goes
inline constexpr unsigned kMaxCountForAdding = kMaxEntries - 1;  // the largest count that still allows adding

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

// The bytes of one record in either layout: kFileRecordSize or
// kShortFileRecordSize of them.
using FileBytes = std::span<char>;
using ConstFileBytes = std::span<const char>;

bool isFileRecordSize(std::size_t size);

// A 144-byte record decodes with `reserved` 0; encoding into 144 bytes
// leaves the reserved bytes out.
FileRecord decodeFileRecord(ConstFileBytes bytes);
void encodeFileRecord(const FileRecord& record, FileBytes bytes);

// The uploader as a list of `recordSize` records holds it: the text before
// the first NUL of its field, the whole 46 bytes in a 146-byte record, the
// first 37 in a 144-byte one (the rest is the file's actual date there).
Text uploaderText(const FileRecord& record, std::size_t recordSize);

// The longest uploader a list of `recordSize` records has room for, with
// its NUL: 45 characters, or 36 in a 144-byte record.
std::size_t uploaderRoom(std::size_t recordSize);

// The file's actual date in a 144-byte record (the last nine bytes of the
// uploader field, "mm/dd/yy"), up to its NUL; setting it writes the text,
// cut to eight characters, and NULs to the field's end.  A 146-byte record
// has no such field: its bytes are the uploader's.
Text actualDateText(const FileRecord& record);
void setActualDate(FileRecord& record, std::string_view text);

// A record read from a list of `fromSize` records, as a list of `toSize`
// records is to hold it.  Between lists of one size it is the record
// unchanged, every byte.  Between the sizes every field but the uploader
// field is kept as it is; the uploader field is made anew: the uploader,
// cut to the room of the new layout, its NUL and zeros to the field's end,
// and in a 144-byte record the actual date the board's repair would fill
// in: the entry's upload date (a 146-byte record holds none).  So the
// actual date of a 144-byte record never becomes the tail of a 146-byte
// record's uploader; reserved bytes gained are 0.
FileRecord recordForListSize(const FileRecord& record, std::size_t fromSize, std::size_t toSize);

// The entry count a header holds: the low 16 bits of its size field.
std::uint16_t headerEntryCount(const FileRecord& header);

// The header of a list kept newest first (WWIV 5.x) carries the newest
// entry's date-seconds: those of `entry` when they are later.
void dateHeaderBy(FileRecord& header, const FileRecord& entry);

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
