#include "data/list_layout.h"

#include <array>
#include <string>

#include "data/board_kind.h"

namespace kav::data {
namespace {

using file_layout::fileNameSize;

ListLayout sized(std::size_t recordSize) {
  ListLayout layout;
  layout.recordSize = recordSize;
  return layout;
}

// A blank-padded 8.3 name stands at `offset`: eight name characters (the
// first no blank), the dot at 8, three extension characters, the NUL at 12.
bool nameStandsAt(std::string_view head, std::size_t offset) {
  if (head.size() < offset + fileNameSize) return false;
  const std::string_view name = head.substr(offset, fileNameSize);
  if (name[8] != '.' || name[12] != '\0' || name[0] == ' ') return false;
  for (std::size_t i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11}) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < ' ' || c == '.' || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

ListLayout tellListLayout(std::string_view head, std::uint64_t length) {
  if (length < kShortFileRecordSize || head.size() < kShortFileRecordSize) {
    ListLayout none;
    none.hasHeader = false;
    return none;
  }
  // The count stands at the same offset in both layouts.
  const std::uint64_t records = std::uint64_t{getU16(head.data() + file_layout::sizeOffset)} + 1;
  const bool lengthFitsLong = length == records * kFileRecordSize;
  const bool lengthFitsShort = length == records * kShortFileRecordSize;
  if (lengthFitsLong != lengthFitsShort) return sized(lengthFitsLong ? kFileRecordSize : kShortFileRecordSize);

  const bool nameAtLong = nameStandsAt(head, kFileRecordSize);
  const bool nameAtShort = nameStandsAt(head, kShortFileRecordSize);
  if (nameAtLong != nameAtShort) return sized(nameAtLong ? kFileRecordSize : kShortFileRecordSize);

  // A count that does not match, an odd first name: the file is still whole
  // records of one size only (lists with records beyond their count are
  // kept that way).
  const bool wholeAtLong = length % kFileRecordSize == 0;
  const bool wholeAtShort = length % kShortFileRecordSize == 0;
  if (wholeAtLong != wholeAtShort) return sized(wholeAtLong ? kFileRecordSize : kShortFileRecordSize);

  ListLayout unclear;
  unclear.writable = false;
  unclear.why = "144 or 146 bytes a record? Neither its count (" + std::to_string(records - 1) + "), nor its length (" +
                std::to_string(length) + " bytes), nor record 1 tells";
  return unclear;
}

bool openListFile(platform::DosFile& file, const Text& path, platform::OpenMode access, ListLayout& layout) {
  // Opened byte-wise for its first bytes, then read in records of the size
  // they tell (what the first read brought stays in the read-ahead).
  if (!file.reset(path, 1, access)) return false;
  const std::uint64_t length = file.recordCount();
  std::array<char, kLayoutProbeBytes> head{};
  std::size_t got = 0;
  if (file.hasFailed() || !file.readBlock(head.data(), head.size(), got)) {
    file.close();
    return false;
  }
  layout = tellListLayout(std::string_view(head.data(), got), length);
  if (!layout.hasHeader) layout.recordSize = kFileRecordSize;
  file.setRecordSize(layout.recordSize);
  return true;
}

ListLayout newListLayout(Board& board) {
  if (board.release() == BoardRelease::current) return sized(kShortFileRecordSize);
  unsigned longLists = 0, shortLists = 0;
  for (const AreaNumber area : board.allAreas()) {
    const Text path = board.fileListPath(area);
    if (!platform::fileExists(path)) continue;
    platform::DosFile list;
    ListLayout layout;
    // A list that cannot be read, or tells no size, does not count (and
    // why is no concern of the new list's).
    if (!openListFile(list, path, platform::OpenMode::readOnly, layout)) continue;
    if (!layout.writable || !layout.hasHeader) continue;
    ++(layout.recordSize == kFileRecordSize ? longLists : shortLists);
  }
  return sized(shortLists > longLists ? kShortFileRecordSize : kFileRecordSize);
}

Text readOnlyWords(const Text& path, const Text& why) {
  const Text name = path.substr(path.find_last_of("\\:") + 1);
  return name + " is read-only: " + why + ".";
}

namespace {

// The handle's records, in bytes (a closed handle reads nothing anyway).
std::size_t recordSizeOf(const platform::DosFile& list) {
  return isFileRecordSize(list.recordSize()) ? list.recordSize() : kFileRecordSize;
}

}  // namespace

bool readListRecord(platform::DosFile& list, std::uint64_t record, FileRecord& entry) {
  std::array<char, kFileRecordSize> bytes;
  const FileBytes sized(bytes.data(), recordSizeOf(list));
  encodeFileRecord(entry, sized);
  const bool ok = list.seek(record) && list.read(bytes.data());
  entry = decodeFileRecord(sized);
  return ok;
}

bool writeListRecord(platform::DosFile& list, std::uint64_t record, const FileRecord& entry) {
  return list.seek(record) && putListRecord(list, entry);
}

bool putListRecord(platform::DosFile& list, const FileRecord& entry) {
  std::array<char, kFileRecordSize> bytes;
  const FileBytes sized(bytes.data(), recordSizeOf(list));
  encodeFileRecord(entry, sized);
  return list.write(bytes.data());
}

IoFailure unknownLayoutFailure(const Text& path, const ListLayout& layout) {
  return IoFailure{dos::badFormat, "write", path, layout.why};
}

}  // namespace kav::data
