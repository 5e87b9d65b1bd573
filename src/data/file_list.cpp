/*
 * Keeps one .DIR list open as state shared by the whole program: its path, handle and layout, a
 * copy of its entries and bytes, and a note of the file's state. openFileList sets the path, and
 * reopenFileList then takes the note, fills the copy and opens the handle, in that order. Lookups
 * go to the copy first and to the handle for what it lacks. The record functions at the end work
 * on any list handle, converting through a buffer big enough for either record size.
 */
#include "data/file_list.h"

#include <array>

#include "data/area_list.h"
#include "data/bbs_config.h"
#include "data/list_image.h"
#include "data/record_io.h"
#include "platform/dos_path.h"
#include "platform/file_watch.h"

namespace kav::data {

Text currentListPath;
bool listOpen = false;
platform::DosFile currentListFile;
ListLayout currentListLayout;

namespace {

std::vector<FileRecord>& shownEntries() {
  static std::vector<FileRecord> entries;
  return entries;
}

std::vector<char>& shownBytes() {
  static std::vector<char> bytes;
  return bytes;
}

platform::ViewedState& shownState() {
  static platform::ViewedState shown;
  return shown;
}

}  // namespace

Text fileListPath(AreaNumber which) {
  const unsigned areaIndex = which.index();
  AreaRecord area;
  readArea(areaIndex, area, OnError::lenient);
  // The name is the board's, so it must not lead out of the data directory.
  return platform::joinPlainName(bbsConfig.dataDir, fieldText(area.fileName) + ".DIR");
}

Text areaDirectory(AreaNumber which) {
  const unsigned areaIndex = which.index();
  AreaRecord area;
  readArea(areaIndex, area, OnError::lenient);
  Text dir = platform::upCase(fieldText(area.path));
  // "D:" alone means the current directory of that drive, and a backslash after it would turn it
  // into the root, so a trailing colon is left as it is.
  if (!dir.empty() && dir.back() != '\\' && dir.back() != ':') dir += '\\';
  return dir;
}

bool openFileList(AreaNumber area, OnError mode) {
  const unsigned areaIndex = area.index();
  // Closing comes before the path changes, because closeFileList forgets the noted state under the
  // path currentListPath holds at that moment.
  if (currentListFile.isOpen()) closeFileList();
  currentListPath = fileListPath(data::AreaNumber::fromIndex(areaIndex));
  // A missing file is a plain false: reopenFileList is not reached, so `mode` has no failure to
  // handle.
  listOpen = platform::fileExists(currentListPath) && reopenFileList(mode);
  return listOpen;
}

bool reopenFileList(OnError mode) {
  if (currentListFile.isOpen()) currentListFile.close(OnError::lenient);
  // The entries first, then the handle: a change between the two differs
  // from the note taken before the entries were read, and is seen.
  shownState().take(currentListPath);
  ListImage image;
  IoFailure unread;
  // An unreadable image does not decide the result: the copy is left empty, shownEntry then falls
  // back to the handle, and openListFile alone says whether the list is open.
  if (readListImage(currentListPath, image, unread)) {
    shownEntries() = std::move(image.entries);
    shownBytes() = std::move(image.bytes);
  } else {
    shownEntries().clear();
    shownBytes().clear();
  }
  currentListLayout = ListLayout{};
  listOpen = openListFile(currentListFile, currentListPath, mode, platform::OpenMode::readWrite, currentListLayout);
  return listOpen;
}

bool reopenWrittenList(std::vector<FileRecord> written, std::vector<char> writtenBytes, OnError mode) {
  if (currentListFile.isOpen()) currentListFile.close(OnError::lenient);
  // The state first: a change after it is seen by the comparison below or
  // at the next look.
  shownState().take(currentListPath);
  // The passed records are taken only when a state is noted for the path and the file still
  // matches it; otherwise the disk wins and the whole list is read again.
  if (!platform::isFileStateNoted(currentListPath) || platform::fileChangedSinceNoted(currentListPath))
    return reopenFileList(mode);
  shownEntries() = std::move(written);
  shownBytes() = std::move(writtenBytes);
  currentListLayout = ListLayout{};
  listOpen = openListFile(currentListFile, currentListPath, mode, platform::OpenMode::readWrite, currentListLayout);
  return listOpen;
}

const std::vector<FileRecord>& entriesAsRead() { return shownEntries(); }

const std::vector<char>& bytesAsRead() { return shownBytes(); }

bool shownEntry(std::uint32_t record, FileRecord& entry, OnError mode) {
  // Record 0, the header, is not in the copy. With 3 entries held, record 3 is index 2, while
  // records 0 and 4 are read through the handle.
  if (record >= 1 && record <= shownEntries().size()) {
    entry = shownEntries()[record - 1];
    return true;
  }
  return readEntry(record, entry, mode);
}

void noteOwnEntryWrite(std::uint32_t shownNumber, const FileRecord& written) {
  // A number outside the copy changes no entry, but the bytes are dropped all the same.
  if (shownNumber >= 1 && shownNumber <= shownEntries().size()) shownEntries()[shownNumber - 1] = written;
  shownBytes().clear();  // no longer the bytes the entries were read from
}

bool listChangedOnDisk() {
  if (!listOpen) return false;
  return shownState().changedSince(currentListPath);
}

void closeFileList() {
  if (currentListFile.isOpen()) currentListFile.close(OnError::lenient);
  listOpen = false;
  shownEntries().clear();
  shownBytes().clear();
  platform::forgetFileState(currentListPath);
}

std::uint16_t entryCount() {
  // The path is checked as well as the handle, since an open handle does not tell that the file is
  // gone.
  if (!platform::fileExists(currentListPath) || !currentListFile.isOpen()) return 0;
  if (currentListFile.recordCount(OnError::lenient) == 0) return 0;
  FileRecord header;
  if (!readEntry(0, header, OnError::lenient)) return 0;
  return headerEntryCount(header);
}

bool readEntry(std::uint32_t record, FileRecord& entry, OnError mode) {
  return readListRecord(currentListFile, record, entry, mode);
}

namespace {

// The handle's records, in bytes (a closed handle reads nothing anyway).
std::size_t recordSizeOf(const platform::DosFile& list) {
  // The fallback keeps the size one that encodeFileRecord accepts and that fits the callers'
  // buffers.
  return isFileRecordSize(list.recordSize()) ? list.recordSize() : kFileRecordSize;
}

}  // namespace

bool readListRecord(platform::DosFile& list, std::uint64_t record, FileRecord& entry, OnError mode) {
  std::array<char, kFileRecordSize> bytes;
  const FileBytes sized(bytes.data(), recordSizeOf(list));
  // The buffer starts as the caller's record, so bytes the read does not deliver keep their old
  // values when it is decoded, even on failure. With 144-byte records `reserved` still comes back
  // as 0.
  encodeFileRecord(entry, sized);
  const bool ok = list.seek(record, mode) && list.read(bytes.data(), mode);
  entry = decodeFileRecord(sized);
  return ok;
}

bool writeListRecord(platform::DosFile& list, std::uint64_t record, const FileRecord& entry, OnError mode) {
  // A failed seek stops the write, which would otherwise land on whatever record the handle stood
  // at.
  return list.seek(record, mode) && putListRecord(list, entry, mode);
}

bool putListRecord(platform::DosFile& list, const FileRecord& entry, OnError mode) {
  std::array<char, kFileRecordSize> bytes;
  const FileBytes sized(bytes.data(), recordSizeOf(list));
  encodeFileRecord(entry, sized);
  return list.write(bytes.data(), mode);
}

IoFailure unknownLayoutFailure(const Text& path, const ListLayout& layout) {
  return IoFailure{dos::badFormat, "write", path, layout.why};
}

}  // namespace kav::data
