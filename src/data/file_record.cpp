/*
 * Converts file list records between their bytes on disk and FileRecord, and builds or adapts
 * records for the two list sizes. decodeFileRecord and encodeFileRecord mirror each other field by
 * field, so a change to one needs the same change in the other. The uploader field is carried
 * whole by both; how it divides depends on the record size, which a FileRecord does not hold, so
 * the uploader functions have it passed in.
 */
#include "data/file_record.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace kav::data {

using namespace file_layout;

bool isFileRecordSize(std::size_t size) { return size == recordSize || size == shortRecordSize; }

FileRecord decodeFileRecord(ConstFileBytes bytes) {
  assert(isFileRecordSize(bytes.size()));
  const char* p = bytes.data();
  FileRecord r;
  getField(p, fileNameOffset, r.fileName);
  getField(p, descriptionOffset, r.description);
  getField(p, dateOffset, r.date);
  getField(p, upByOffset, r.upBy);
  r.fileType = static_cast<std::uint8_t>(p[fileTypeOffset]);
  r.downloads = getU16(p + downloadsOffset);
  r.ownerSystem = getU16(p + ownerSystemOffset);
  r.ownerUser = getU16(p + ownerUserOffset);
  r.mask = getU16(p + maskOffset);
  r.dateSeconds = getU32(p + dateSecondsOffset);
  r.size = static_cast<std::int32_t>(getU32(p + sizeOffset));
  // From 144 bytes there is nothing to read here, and `reserved` keeps its initial zeros.
  if (bytes.size() >= recordSize) getField(p, reservedOffset, r.reserved);
  return r;
}

void encodeFileRecord(const FileRecord& r, FileBytes bytes) {
  assert(isFileRecordSize(bytes.size()));
  char* p = bytes.data();
  putField(p, fileNameOffset, r.fileName);
  putField(p, descriptionOffset, r.description);
  putField(p, dateOffset, r.date);
  putField(p, upByOffset, r.upBy);
  p[fileTypeOffset] = static_cast<char>(r.fileType);
  putU16(p + downloadsOffset, r.downloads);
  putU16(p + ownerSystemOffset, r.ownerSystem);
  putU16(p + ownerUserOffset, r.ownerUser);
  putU16(p + maskOffset, r.mask);
  putU32(p + dateSecondsOffset, r.dateSeconds);
  putU32(p + sizeOffset, static_cast<std::uint32_t>(r.size));
  // A 144-byte buffer ends exactly where this field starts, so writing it would run past the end.
  if (bytes.size() >= recordSize) putField(p, reservedOffset, r.reserved);
}

namespace {

std::size_t uploaderFieldSize(std::size_t recordSize) {
  return recordSize == shortRecordSize ? uploaderSize : upBySize;
}

}  // namespace

Text uploaderText(const FileRecord& record, std::size_t recordSize) {
  const auto begin = record.upBy.begin();
  const auto end = begin + static_cast<std::ptrdiff_t>(uploaderFieldSize(recordSize));
  // Without a NUL in the field the text is the whole field, 46 or 37 bytes, one more than
  // uploaderRoom allows for writing.
  return Text(begin, std::find(begin, end, '\0'));
}

std::size_t uploaderRoom(std::size_t recordSize) { return uploaderFieldSize(recordSize) - 1; }

Text actualDateText(const FileRecord& record) {
  const auto start = record.upBy.begin() + static_cast<std::ptrdiff_t>(uploaderSize);
  return Text(start, std::find(start, start + static_cast<std::ptrdiff_t>(actualDateSize), '\0'));
}

void setActualDate(FileRecord& record, std::string_view text) {
  const auto start = record.upBy.begin() + static_cast<std::ptrdiff_t>(uploaderSize);
  std::fill(start, start + static_cast<std::ptrdiff_t>(actualDateSize), '\0');
  // At most eight characters are copied over the nine zeros, so the last byte stays NUL:
  // "12/31/1999" is stored as "12/31/19".
  std::copy_n(text.begin(), std::min(text.size(), actualDateSize - 1), start);
}

FileRecord recordForListSize(const FileRecord& record, std::size_t fromSize, std::size_t toSize) {
  if (fromSize == toSize) return record;
  FileRecord converted = record;
  converted.upBy = {};
  // The uploader is read from `record`, as the copy's field has just been cleared. Going from 146
  // to 144 bytes, 45 characters are cut to 36, which leaves index 36 for the NUL and 37 to 45 for
  // the date set next.
  setFieldText(converted.upBy, uploaderText(record, fromSize).substr(0, uploaderRoom(toSize)));
  // The board fills every entry's actual date; the upload date is what the
  // record knows of its file's.
  if (toSize == shortRecordSize) setActualDate(converted, fieldText(record.date));
  converted.reserved = {};
  return converted;
}

std::uint16_t headerEntryCount(const FileRecord& header) {
  // A size of 65538 gives 2, and -1 gives 65535.
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(header.size) & 0xFFFF);
}

void dateHeaderBy(FileRecord& header, const FileRecord& entry) {
  // The header's time only moves forward; an older entry leaves it alone.
  header.dateSeconds = std::max(header.dateSeconds, entry.dateSeconds);
}

namespace {

FileRecord listHeader(const char* date, std::uint16_t owner, std::int32_t count) {
  FileRecord h;  // every byte 0, also behind the NULs
  setFieldText(h.fileName, kListMarker);
  setFieldText(h.date, date);
  h.ownerSystem = owner;
  h.ownerUser = owner;
  h.dateSeconds = 65536;  // low word 0, high word 1
  h.size = count;
  return h;
}

}  // namespace

FileRecord newAreaListHeader() { return listHeader("01/01/93", 1, 0); }

FileRecord movedEntryListHeader() { return listHeader("01/01/70", 0, 1); }

Text paddedFileName(std::string_view name) {
  // The first dot divides the name, so 'a.tar.gz' has the extension "TAR.GZ", which is kept whole.
  std::size_t dot = name.find('.');
  Text base = platform::upCase(name.substr(0, dot));
  if (base.size() < 8) base.append(8 - base.size(), ' ');
  // Four blanks stand for the dot and the extension, so a short name without a dot also comes to
  // 12 characters and fits the 13-byte field with its NUL.
  if (dot == std::string_view::npos) return base + "    ";
  Text extension = platform::upCase(name.substr(dot + 1));
  if (extension.size() < 3) extension.append(3 - extension.size(), ' ');
  return base + "." + extension;
}

}  // namespace kav::data
