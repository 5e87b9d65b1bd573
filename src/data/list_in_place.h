// Changing entries of a file list in place, on each entry as it is now.
//
// A size update, the description flag and the record editor's save write
// one record over its old bytes.  Each starts from the list as it is on
// disk at that moment (data/list_image.h), finds its entry there by
// identity (data/entry_identity.h) and makes its change to the record as
// the board's software left it, so that a download count the board raised
// or an entry it inserted meanwhile is kept.  Right before each write the
// file's state (platform/file_watch.h: device, inode, size, modification
// and change time) is compared with the one noted before the list was
// read: a list the board wrote or replaced in between is read again and
// the entry looked for anew.  What is left unguarded is the instant between
// that comparison and the write.
//
//   ListInPlace list(board.fileListPath(area));
//   InPlaceResult r = list.change(ref, [](FileRecord& now) { now.size = 1234; return true; });
//   if (r.status != InPlaceStatus::written) ...tell describe(r)...
#pragma once

#include <cstdint>
#include <functional>

#include "data/entry_identity.h"
#include "data/list_image.h"
#include "platform/dos_file.h"
#include "platform/io_errors.h"
#include "platform/text.h"

namespace kav::data {

enum class InPlaceStatus {
  written,    // the record holds the change
  unchanged,  // the change left the record as it was: nothing written
  gone,       // the entry is no longer in the list: nothing written
  ambiguous,  // the entry cannot be told apart any more: nothing written
  refused,    // the change itself declined (a conflict the operator kept): nothing written
  failed,     // the list could not be read or written (failure)
};

struct InPlaceResult {
  InPlaceStatus status = InPlaceStatus::failed;
  std::uint32_t number = 0;  // the entry's number in the list now, when found
  FileRecord record;         // the record now on disk (when found)
  IoFailure failure;
};

// Makes its change to `now`, the entry's record as it is on disk; false to
// write nothing (InPlaceStatus::refused), or returns true having left the
// record as it was (InPlaceStatus::unchanged).  It may be called again for
// the same entry when the board wrote the list meanwhile.
using EntryChange = std::function<bool(FileRecord& now)>;

class ListInPlace {
 public:
  explicit ListInPlace(Text dosPath) : path_(std::move(dosPath)) {}

  InPlaceResult change(const EntryRef& ref, const EntryChange& change);

  // Reads the list now, if no change read it yet; false, with the reason,
  // when it cannot be read or opened for writing.
  bool read(IoFailure& failure);
  // The entries as last read (empty when the reading failed).
  const std::vector<FileRecord>& entries();
  // The record size the last reading found; not writable: nothing is
  // written to the list (read and change fail with unknownLayoutFailure).
  const ListLayout& layout() const { return layout_; }

 private:
  bool load(IoFailure& failure);

  Text path_;
  bool loaded_ = false;
  bool tried_ = false;  // entries() read once already
  ListImage image_;
  ListLayout layout_;
  platform::DosFile file_;
};

// Words for the operator about a change that did not land: empty when it
// was written or left the record as it was.  `name` is the entry's name.
Text describe(const InPlaceResult& result, const Text& name);

}  // namespace kav::data
