// A file list (.DIR) read in blocks of whole records, in the record size
// its layout shows: the one way the search, the sort, the rewrites, the
// import's names and the jobs read a list through a handle of their own.
// A failure comes back as a value (failure()); nothing is left pending.
//
//   ListBlocks list;
//   if (!list.open(path)) ...tell failureWords(list.failure())...
//   std::size_t got = 0;
//   if (!list.read(0, block, 512, got)) ...
//   ...record i of the block at block + i * list.recordSize()...
//
// A list whose record size cannot be told is read as 146-byte records
// (layout().writable tells whether it may be written); a file shorter than
// one record has no header (layout().hasHeader).
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/list_layout.h"
#include "platform/dos_file.h"
#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::data {

class ListBlocks {
 public:
  // Opens the list read-only; false when it cannot be opened or its first
  // bytes cannot be read.
  bool open(const Text& path);
  const ListLayout& layout() const { return layout_; }
  std::size_t recordSize() const { return layout_.recordSize; }
  // Whole records in the file now, the header among them.
  bool countRecords(std::uint64_t& records);
  // Up to `count` records from record `first` (0 is the header) into
  // `into`, which has room for them; `got` tells how many came (fewer at
  // the end of the file).
  bool read(std::uint64_t first, char* into, std::size_t count, std::size_t& got);
  // Whether a call returned false, and the first failure met.
  bool hasFailed() const { return failed_; }
  const IoFailure& failure() const { return failure_; }
  void close();

 private:
  // Keeps the first failure met.
  bool failed(const IoFailure& met);

  platform::DosFile file_;
  ListLayout layout_;
  bool failed_ = false;
  IoFailure failure_;
};

}  // namespace kav::data
