// A board with one area and its file list, for the list editing tests.
//
// Area 0 "Uploads" keeps its list in DATA/UP.DIR and its files in
// C:\FILES\UP\ (host: <drive C>/FILES/UP).  Entries are made byte by byte,
// with the offsets written out, and with junk after every NUL so that a
// record copied byte for byte shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/area_list.h"
#include "data/bbs_config.h"
#include "data/file_list.h"
#include "support/board_fixture.h"

namespace kav::board {

inline constexpr std::size_t kRecord = 146;

inline void putBytes(std::string& record, std::size_t offset, std::string_view bytes) {
  record.replace(offset, bytes.size(), bytes);
}

inline void putU16At(std::string& record, std::size_t offset, std::uint16_t v) {
  record[offset] = static_cast<char>(v & 0xFF);
  record[offset + 1] = static_cast<char>(v >> 8);
}

inline void putU32At(std::string& record, std::size_t offset, std::uint32_t v) {
  putU16At(record, offset, static_cast<std::uint16_t>(v & 0xFFFF));
  putU16At(record, offset + 2, static_cast<std::uint16_t>(v >> 16));
}

inline std::uint32_t u32At(std::string_view bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
  return v;
}

struct EntrySpec {
  std::string name = "FILE    .ZIP";  // as stored, blank-padded
  std::uint16_t ownerSystem = 1;
  std::uint16_t ownerUser = 1;
  std::int32_t size = 0;
};

// One entry: the texts, a NUL, then junk; numbers at their offsets.
inline std::string entryBytes(const EntrySpec& e, std::string_view description) {
  std::string r(kRecord, '#');
  putBytes(r, 0, e.name + std::string(1, '\0'));
  putBytes(r, 13, std::string(description) + std::string(1, '\0'));
  putBytes(r, 72, std::string("03/04/95") + std::string(1, '\0'));
  putBytes(r, 81, std::string("Sysop #1") + std::string(1, '\0'));
  r[127] = 7;
  putU16At(r, 128, 3);
  putU16At(r, 130, e.ownerSystem);
  putU16At(r, 132, e.ownerUser);
  putU16At(r, 134, 0x8001);
  putU32At(r, 136, 794664000);
  putU32At(r, 140, static_cast<std::uint32_t>(e.size));
  putBytes(r, 144, "\x5a\xa5");
  return r;
}

inline std::string headerBytes(std::uint32_t count) {
  std::string h(kRecord, '\0');
  putBytes(h, 0, "|MARKER|");
  putBytes(h, 72, "01/01/93");
  putU16At(h, 130, 1);
  putU16At(h, 132, 1);
  putU32At(h, 136, 65536);
  putU32At(h, 140, count);
  putBytes(h, 144, "\x11\x22");  // kept as it is
  return h;
}

// The record the list holds for a new entry, as the board reads it.
inline std::string defaultEntryBytes() {
  std::string r(kRecord, '\0');
  putBytes(r, 0, "NEW     .ZIP");
  putBytes(r, 13, "New Record");
  putBytes(r, 72, "01/01/70");
  putBytes(r, 81, "Random #1 @1");
  putU16At(r, 130, 1);
  putU16At(r, 132, 1);
  putU32At(r, 136, 65536);
  putU32At(r, 140, 1024);
  return r;
}

class ListBoard : public testing::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    data::bbsConfig.dataDir = "DATA\\";
    std::string area(141, '\0');
    putBytes(area, 0, "Uploads");
    putBytes(area, 41, "UP");
    putBytes(area, 50, "C:\\FILES\\UP\\");
    writeBytes("DATA/DIRS.DAT", area);
    makeDirectories("../FILES/UP");
    data::openAreaList();
  }

  // Entry i (1-based) of a list made by makeList: "FILEi   .ZIP", "Entry i".
  static std::string numberedEntry(unsigned i, EntrySpec e = {}) {
    e.name = "FILE" + std::to_string(i);
    e.name.resize(8, ' ');
    e.name += ".ZIP";
    return entryBytes(e, "Entry " + std::to_string(i));
  }

  // A header counting `count` and the given entries; written and opened as
  // the current list.
  void makeList(std::uint32_t count, const std::vector<std::string>& entries) {
    listBytes = headerBytes(count);
    for (const auto& e : entries) listBytes += e;
    writeBytes("DATA/UP.DIR", listBytes);
    ASSERT_TRUE(data::openFileList(0));
  }

  // `n` numbered entries counted by the header.
  void makeNumberedList(unsigned n) {
    std::vector<std::string> entries;
    for (unsigned i = 1; i <= n; ++i) entries.push_back(numberedEntry(i));
    makeList(n, entries);
  }

  std::string list() const { return readBytes("DATA/UP.DIR"); }
  // Record `i` of the list file on disk.
  std::string recordOnDisk(unsigned i) const { return list().substr(i * kRecord, kRecord); }
  // Record `i` as written by makeList.
  std::string recordMade(unsigned i) const { return listBytes.substr(i * kRecord, kRecord); }

  // A file of `bytes` bytes in the area's directory.
  void areaFile(const std::string& name, std::size_t bytes) const {
    writeBytes("../FILES/UP/" + name, std::string(bytes, 'x'));
  }
  bool areaFileThere(const std::string& name) const { return fileThere("../FILES/UP/" + name); }

  std::string listBytes;  // the list as made
};

}  // namespace kav::board
