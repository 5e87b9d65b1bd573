// An area's .DIR file of any bytes: the list opens with a record size of
// 146 or 144 bytes, told by its length whenever the length fits the count
// at one size only; its count is the low 16 bits of the header's size
// field; every whole record reads back as its bytes, and every counted
// entry changed in place and back leaves the list as it was -- or, when the
// size cannot be told, nothing is written; and no entry's file name reaches
// a file outside the area's directory.
#include <algorithm>
#include <array>
#include <string>

#include "data/area_list.h"
#include "data/bbs_config.h"
#include "data/board.h"
#include "data/list_in_place.h"
#include "data/open_list.h"
#include "data/text_cut.h"
#include "fuzz_board.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"

using namespace kav;

namespace {

// Caps the records walked in one run, so a header claiming up to 65,535 entries cannot make a
// single input slow.
constexpr std::size_t kRecordsLooked = 400;

// One area record that ties the test's files together: the name AREA leads to DATA/AREA.DIR, and
// the path is the directory holding KEEP.ZIP.
std::string areaListBytes() {
  data::AreaRecord area;
  data::setFieldText(area.name, "Fuzzed");
  data::setFieldText(area.fileName, "AREA");
  data::setFieldText(area.path, "C:\\FILES\\AREA\\");
  std::array<char, data::kAreaRecordSize> bytes;
  data::encodeAreaRecord(area, bytes);
  return std::string(bytes.data(), bytes.size());
}

// The entry count as the header holds it, or 0 when not even the header is whole. A size field of
// 65,537 counts as 1, since the upper half is dropped.
std::uint16_t countOf(const std::string& bytes, std::size_t recordSize) {
  if (bytes.size() < recordSize) return 0;
  const char* size = bytes.data() + data::file_layout::sizeOffset;
  return data::getU16(size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::FuzzBoard board;
  board.write("DATA/DIRS.DAT", areaListBytes());
  board.write("DATA/AREA.DIR", bytes);
  board.write("../FILES/AREA/KEEP.ZIP", "a file of the area");
  board.write("../SECRET", "outside the area");
  board.remember();

  fuzz::ProgramEnd end = board.run([&] {
    data::Board bbs(data::BbsConfig{"DATA\\"});
    data::OpenList list;
    bbs.openAreaList();
    fuzz::require(list.open(bbs, data::AreaNumber::fromIndex(0)), "the list did not open");
    const data::ListLayout& layout = list.layout();
    const std::size_t recordSize = layout.recordSize;
    fuzz::require(data::isFileRecordSize(recordSize), "a record size of " + std::to_string(recordSize));
    if (size >= data::kShortFileRecordSize) {
      const std::size_t records = std::size_t{countOf(bytes, data::kShortFileRecordSize)} + 1;
      const bool fitsLong = size == records * data::kFileRecordSize,
                 fitsShort = size == records * data::kShortFileRecordSize;
      if (fitsLong != fitsShort)
        fuzz::require(layout.writable && recordSize == (fitsLong ? data::kFileRecordSize : data::kShortFileRecordSize),
                      "the length fits one size, and another was told");
    }
    const std::size_t records = size / recordSize;
    const std::uint16_t count = list.entryCount();
    fuzz::require(count == countOf(bytes, recordSize), "entry count is not the header's low 16 bits");

    const Text directory = bbs.areaDirectory(data::AreaNumber::fromIndex(0));
    const platform::HostPath areaHost = platform::resolveDosPath(directory);
    fuzz::require(areaHost.error == dos::ok, "area directory");
    const std::size_t looked = std::min<std::size_t>(std::max<std::size_t>(count, records), kRecordsLooked);
    for (std::size_t r = 1; r <= looked; ++r) {
      data::FileRecord entry;
      const bool whole = r < records;
      fuzz::require(list.readEntry(static_cast<std::uint32_t>(r), entry) == whole,
                    "read of record " + std::to_string(r));
      if (!whole) {
        continue;
      }
      std::array<char, data::kFileRecordSize> again;
      data::encodeFileRecord(entry, data::FileBytes(again.data(), recordSize));
      fuzz::require(bytes.compare(r * recordSize, recordSize, again.data(), recordSize) == 0,
                    "a record does not read back as its bytes");

      // The file of the entry, as every command names it.
      const Text plain = platform::upCase(data::stripChar('A', ' ', data::fieldText(entry.fileName)));
      data::paddedFileName(plain);
      const Text path = platform::joinPlainName(directory, plain);
      const platform::HostPath host = platform::resolveDosPath(path);
      if (platform::isPlainName(plain)) {
        fuzz::require(host.error == dos::ok && fuzz::parentOf(host.path) == areaHost.path,
                      "an entry's file outside the area directory: " + host.path);
      } else {
        fuzz::require(host.error != dos::ok, "a name that is no plain name reached a path: " + host.path);
      }
      if (platform::fileExists(path)) {
        std::uint64_t length = 0;
        fuzz::require(platform::measureFile(path, length) && length == 18, "the wrong file");
      }
    }
    // Every entry the header counts, changed in place and changed back:
    // the list is as it was -- or, when its size cannot be told, nothing
    // is written.
    data::ListInPlace inPlace(list.path());
    IoFailure refused;
    if (!layout.writable) {
      fuzz::require(!inPlace.read(refused) && refused.code == dos::badFormat, "a list of unclear size was written");
    } else {
      const std::vector<data::FileRecord> asRead = inPlace.entries();
      const std::size_t changed = std::min<std::size_t>(asRead.size(), kRecordsLooked);
      for (std::uint32_t e = 1; e <= changed; ++e) {
        for (int flip = 0; flip < 2; ++flip) {
          const data::InPlaceResult r = inPlace.change(data::refTo(inPlace.entries(), e), [](data::FileRecord& now) {
            now.downloads ^= 1;
            return true;
          });
          fuzz::require(r.status == data::InPlaceStatus::written || r.status == data::InPlaceStatus::ambiguous,
                        "entry " + std::to_string(e) + " was not written in place");
        }
      }
    }
    list.close();
    bbs.closeAreaList();
  });
  fuzz::require(!end.ended, "reading the list ended the program: " + end.standardError);
  fuzz::require(board.unchanged(), "reading the list changed the board");
  return 0;
}
