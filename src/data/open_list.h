// One area's file list held open: its .DIR file in the data directory, the
// entries and bytes kav read from it, and the state of the file then.
//
// The file level works in one such list (the run context's), a job or a
// command that works through areas opens its own.  What the screens draw
// and what the commands start from are the entries as read; every change
// to the list starts from the file as it is on disk at that moment
// (data/list_image.h, data/list_in_place.h) and finds its entry there by
// identity (data/entry_identity.h).
//
// A failure comes back as a value: an open that fails returns false with
// openStatus() saying why (a list whose file is not there fails with none);
// a read that fails returns false and the handle, file(), keeps why.  The
// caller tells it, or ends the run on it where that is the behaviour wanted.
//
//   OpenList list;
//   if (list.open(board, area)) {
//     std::uint16_t n = list.entryCount();   // from the header, low 16 bits
//     FileRecord e;
//     if (!list.shownEntry(1, e)) ...list.file().lastFailure()...
//   } else if (!list.openStatus()) {
//     platform::runtimeError(list.openStatus().failure());
//   }
//   list.close();
#pragma once

#include <cstdint>
#include <vector>

#include "data/area_number.h"
#include "data/board.h"
#include "data/file_record.h"
#include "data/list_layout.h"
#include "platform/dos_file.h"
#include "platform/file_watch.h"

namespace kav::data {

class OpenList {
 public:
  OpenList() = default;
  OpenList(const OpenList&) = delete;
  OpenList& operator=(const OpenList&) = delete;
  OpenList(OpenList&&) = default;
  OpenList& operator=(OpenList&&) = default;
  ~OpenList();

  // Makes the area's list this one (closing what it held) and opens it when
  // the file exists.  Kav notes the state of the open list
  // (platform/file_watch.h): a list that another program changed meanwhile
  // is not written over unasked.
  bool open(Board& board, AreaNumber area);
  // Opens the list's file again, as it is on disk now (after it was
  // replaced, or after another program changed it); false when it cannot be
  // opened (openStatus() says why).
  bool reopen();
  // reopen() when the list's file is there; else the list is no longer
  // open (what was read is kept) and openStatus() is a success.
  bool reopenIfThere();
  // After kav put a new version of the list in place whose entries are
  // `written` (entry 1 first) and whose bytes are `writtenBytes`: opens it
  // again as reopen() does, taking `written` as what kav shows while the
  // file is still the one kav put there (platform/file_watch.h), so that it
  // is not read back; a file the board's software changed since is read.
  bool reopenWritten(std::vector<FileRecord> written, std::vector<char> writtenBytes);
  // Closes the file and forgets what was read.
  void close();
  // Closes the handle only, keeping what was read: a command that puts a
  // new file in the list's place opens it again with reopen().
  void closeHandle();

  // The result of the last open or reopen.
  bool isOpen() const { return open_; }
  // Why the last open or reopen did not open the file (a success when it
  // did, or when the file was not there).
  const platform::IoStatus& openStatus() const { return openStatus_; }
  AreaNumber area() const { return area_; }
  const Text& path() const { return path_; }
  // The list's file, in records of its layout's size.
  platform::DosFile& file() { return file_; }
  // The record size, told from the file each time it is opened
  // (data/list_layout.h).  Not writable: the entries are read, nothing is
  // written to the list, and every command that would write it says why.
  const ListLayout& layout() const { return layout_; }

  // The entries as kav last read them, when it opened the list (entry 1
  // first): what tells which entry the operator chose once the board
  // changed the list.  Never what a write starts from: that is read afresh.
  const std::vector<FileRecord>& entriesAsRead() const { return entries_; }
  // The bytes of the whole list file those entries were read from (empty
  // when they are not known): a list whose bytes are these still holds
  // every entry where kav showed it.
  const std::vector<char>& bytesAsRead() const { return bytes_; }
  // Entry `record` as kav shows it: from entriesAsRead() when it holds it,
  // else read from the file (as readEntry does).  What the screens draw and
  // what the commands start from, so that both name the same entry.  False
  // when the read failed: file().lastFailure() says why.
  bool shownEntry(std::uint32_t record, FileRecord& entry);

  // True when the list's file is no longer the one kav last read (it was
  // written or replaced, or it is gone) -- by kav's own writes in place
  // too: the list is then read again and followed like any other change.
  bool changedOnDisk() const;
  // kav wrote entry `shownNumber` (as numbered in entriesAsRead) in place:
  // from now on that entry is known by the record written, so that it is
  // followed even when the write changed its name; the handle reads what
  // was written.
  void noteOwnEntryWrite(std::uint32_t shownNumber, const FileRecord& written);

  // Entries of the list: 0 when its file is gone, holds no record or
  // cannot be read, else the low 16 bits of the header's count.
  std::uint16_t entryCount();
  // Record `record` of the file (0 is the header), as it is on disk; false
  // when the read failed (file().lastFailure() says why).
  bool readEntry(std::uint32_t record, FileRecord& entry);

 private:
  bool openHandle();
  // Closes the handle.  It wrote nothing (the changes go through handles
  // of their own), so a failing close loses nothing and is not told.
  void closeFile();

  AreaNumber area_ = AreaNumber::fromNumber(0);
  Text path_;
  bool open_ = false;
  platform::IoStatus openStatus_;
  platform::DosFile file_;
  ListLayout layout_;
  std::vector<FileRecord> entries_;
  std::vector<char> bytes_;
  platform::ViewedState shown_;
};

}  // namespace kav::data
