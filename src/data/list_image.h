// A file list read whole, as it is on disk at this moment.
//
// Every change kav makes to a list starts from such a reading -- never from
// what it read earlier -- so that what the board's software wrote meanwhile
// is kept.  The state of the file (platform/file_watch.h) is noted before
// the reading: a write by the board during or after it makes the file
// differ from the note, which the write that follows checks right before it
// puts its change in place.
//
//   ListImage now;
//   IoFailure failure;
//   if (!readListImage(path, now, failure)) ...tell failure...
//   now.entries[0]                        // entry 1 as it is now
#pragma once

#include <cstdint>
#include <vector>

#include "data/file_record.h"
#include "data/list_layout.h"
#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::data {

struct ListImage {
  ListLayout layout;        // the record size the file shows now
  std::vector<char> bytes;  // every whole record of the file, the header first
  // The entries the header counts and the file holds (entries[0] is entry
  // 1); records after them are in `bytes` only.
  std::vector<FileRecord> entries;

  std::size_t recordSize() const { return layout.recordSize; }
  std::uint64_t records() const { return bytes.size() / recordSize(); }
  FileRecord record(std::uint64_t index) const;
};

// Notes the list's state, then reads it through a handle of its own, in
// the record size the file shows (image.layout tells whether that size
// could be told, and so whether the list may be written).  False,
// with the reason, when it cannot be opened or read to its end; a file
// without any record reads as an image without records.
bool readListImage(const Text& dosPath, ListImage& image, IoFailure& failure);
// The same without decoding the entries (image.entries stays empty): for a
// caller that first compares the bytes with an earlier reading.
bool readListBytes(const Text& dosPath, ListImage& image, IoFailure& failure);
// Fills image.entries from image.bytes.
void decodeEntries(ListImage& image);

}  // namespace kav::data
