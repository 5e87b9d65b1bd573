// Reading and writing one fixed-size record of a board file in place.
// False when the seek or the transfer failed: the handle keeps why
// (DosFile::lastFailure).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/dos_file.h"

namespace kav::data {

// Reads record `index` into `record`.  As with a DOS read into a record
// variable, a short read leaves what there was over what the record held.
template <class Record, std::size_t Size>
bool readRecordAt(platform::DosFile& file, std::uint64_t index, Record& record,
                  void (*encode)(const Record&, std::span<char, Size>), Record (*decode)(std::span<const char, Size>)) {
  std::array<char, Size> bytes;
  encode(record, bytes);
  bool ok = file.seek(index) && file.read(bytes.data());
  record = decode(bytes);
  return ok;
}

template <class Record, std::size_t Size>
bool writeRecordAt(platform::DosFile& file, std::uint64_t index, const Record& record,
                   void (*encode)(const Record&, std::span<char, Size>)) {
  std::array<char, Size> bytes;
  encode(record, bytes);
  return file.seek(index) && file.write(bytes.data());
}

}  // namespace kav::data
