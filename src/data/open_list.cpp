#include "data/open_list.h"

#include "data/list_image.h"

namespace kav::data {

OpenList::~OpenList() {
  if (file_.isOpen()) close();
}

bool OpenList::open(Board& board, AreaNumber area) {
  if (file_.isOpen()) close();
  area_ = area;
  path_ = board.fileListPath(area);
  return reopenIfThere();
}

bool OpenList::openHandle() {
  layout_ = ListLayout{};
  open_ = openListFile(file_, path_, platform::OpenMode::readWrite, layout_);
  openStatus_ = open_ ? platform::IoStatus{} : platform::IoStatus{file_.firstFailure()};
  return open_;
}

void OpenList::closeFile() {
  if (file_.isOpen()) file_.close();
}

bool OpenList::reopen() {
  closeFile();
  // The entries first, then the handle: a change between the two differs
  // from the note taken before the entries were read, and is seen.
  shown_.take(path_);
  ListImage image;
  IoFailure unread;
  if (readListImage(path_, image, unread)) {
    entries_ = std::move(image.entries);
    bytes_ = std::move(image.bytes);
  } else {
    entries_.clear();
    bytes_.clear();
  }
  return openHandle();
}

bool OpenList::reopenIfThere() {
  openStatus_ = {};
  open_ = platform::fileExists(path_) && reopen();
  return open_;
}

bool OpenList::reopenWritten(std::vector<FileRecord> written, std::vector<char> writtenBytes) {
  closeFile();
  // The state first: a change after it is seen by the comparison below or
  // at the next look.
  shown_.take(path_);
  if (!platform::isFileStateNoted(path_) || platform::fileChangedSinceNoted(path_)) return reopen();
  entries_ = std::move(written);
  bytes_ = std::move(writtenBytes);
  return openHandle();
}

void OpenList::close() {
  closeFile();
  open_ = false;
  entries_.clear();
  bytes_.clear();
  platform::forgetFileState(path_);
}

void OpenList::closeHandle() { closeFile(); }

bool OpenList::shownEntry(std::uint32_t record, FileRecord& entry) {
  if (record >= 1 && record <= entries_.size()) {
    entry = entries_[record - 1];
    return true;
  }
  return readEntry(record, entry);
}

void OpenList::noteOwnEntryWrite(std::uint32_t shownNumber, const FileRecord& written) {
  if (shownNumber >= 1 && shownNumber <= entries_.size()) entries_[shownNumber - 1] = written;
  bytes_.clear();  // no longer the bytes the entries were read from
  // Another handle wrote the record: this one reads it from now on.
  if (file_.isOpen()) file_.dropReadAhead();
}

bool OpenList::changedOnDisk() const {
  if (!open_) return false;
  return shown_.changedSince(path_);
}

std::uint16_t OpenList::entryCount() {
  if (!platform::fileExists(path_) || !file_.isOpen()) return 0;
  // A list that cannot be measured or read counts no entry; the handle
  // keeps why, and the read of an entry that follows meets it again.
  std::uint64_t records = 0;
  if (!file_.countRecords(records) || records == 0) return 0;
  FileRecord header;
  if (!readEntry(0, header)) return 0;
  return headerEntryCount(header);
}

bool OpenList::readEntry(std::uint32_t record, FileRecord& entry) { return readListRecord(file_, record, entry); }

}  // namespace kav::data
