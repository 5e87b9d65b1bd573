/*
 * Converts an area between its packed 141-byte record and AreaRecord, field by field at the
 * offsets of area_layout; both directions must cover the same fields, or a record read and written
 * back would change.
 */
#include "data/area_record.h"

namespace kav::data {

using namespace area_layout;

AreaRecord decodeAreaRecord(ConstAreaBytes bytes) {
  const char* p = bytes.data();
  AreaRecord r;
  getField(p, nameOffset, r.name);
  getField(p, fileNameOffset, r.fileName);
  getField(p, pathOffset, r.path);
  r.dsl = static_cast<std::uint8_t>(p[dslOffset]);
  r.age = static_cast<std::uint8_t>(p[ageOffset]);
  // The 16-bit fields start at odd offsets (133 to 139), so a struct of aligned members could not
  // overlay the record.
  r.dar = getU16(p + darOffset);
  r.maxFiles = getU16(p + maxFilesOffset);
  r.mask = getU16(p + maskOffset);
  r.type = getU16(p + typeOffset);
  return r;
}

void encodeAreaRecord(const AreaRecord& r, AreaBytes bytes) {
  char* p = bytes.data();
  putField(p, nameOffset, r.name);
  putField(p, fileNameOffset, r.fileName);
  putField(p, pathOffset, r.path);
  p[dslOffset] = static_cast<char>(r.dsl);
  p[ageOffset] = static_cast<char>(r.age);
  putU16(p + darOffset, r.dar);
  putU16(p + maxFilesOffset, r.maxFiles);
  putU16(p + maskOffset, r.mask);
  putU16(p + typeOffset, r.type);
}

}  // namespace kav::data
