// The bytes of a board's files as the board's own software writes them, for
// tests: DIRS.DAT records, .DIR headers and entries, .EXT entries.  Offsets
// are written out as numbers here on purpose, and none of this goes through
// the program's own encoders, so that a wrong layout constant in the program
// shows.
//
//   writeBytes("DATA/DIRS.DAT", areaListBytes({{"Uploads", "UP", "C:\\FILES\\UP\\"}}));
//   writeBytes("DATA/UP.DIR", headerBytes(1) + entryBytes({.name = "A       .ZIP"}, "first"));
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/file_record.h"

namespace kav::testing {

inline constexpr std::size_t kRecord = 146;      // a .DIR record
inline constexpr std::size_t kAreaRecord = 141;  // a DIRS.DAT record

void putBytes(std::string& record, std::size_t offset, std::string_view bytes);
void putU16At(std::string& record, std::size_t offset, std::uint16_t v);
void putU32At(std::string& record, std::size_t offset, std::uint32_t v);
std::uint16_t u16At(std::string_view bytes, std::size_t offset);
std::uint32_t u32At(std::string_view bytes, std::size_t offset);

// ---- DIRS.DAT

// An area; the values a test leaves out are those of an area in use on a
// real board.
struct AreaSpec {
  std::string name;
  std::string fileName;
  std::string path = "C:\\FILES\\";
  std::uint8_t dsl = 10;
  std::uint8_t age = 0;
  std::uint16_t dar = 0;
  std::uint16_t maxFiles = 499;
  std::uint16_t mask = 0;
  std::uint16_t type = 0;
};

// The area's record: each text up to its NUL, zeros after it.
std::string areaBytes(const AreaSpec& area);
// The bytes of DIRS.DAT holding these areas.
std::string areaListBytes(const std::vector<AreaSpec>& areas);
// `count` areas named "Area 0", "Area 1" ..., file names "AREA0" ...
std::vector<AreaSpec> numberedAreas(int count);
// A record holding only the three texts; every other byte 0.
std::string textsOnlyAreaBytes(std::string_view name, std::string_view fileName, std::string_view path);
// A record whose bytes after each NUL hold junk, so that a test sees
// whether a rewrite kept them; DSL 20, age 18, DAR C, max 100, mask 0x0201,
// type 0x0403.
std::string areaRecordBytes(std::string_view name, std::string_view fileName, std::string_view path);
// The record of a new area made from the highlighted area's `highlighted`:
// its bytes with NEW, `fileName`, C:\, DSL 10, age 0, DAR 0, max 499, mask 0
// and type 0 over them.
std::string newAreaRecordBytes(std::string highlighted, std::string_view fileName = "NEW");

// ---- .DIR

// The header of a new area's list counting `count` entries: the marker,
// 01/01/93, owner 1/1, date seconds 65536, every other byte 0.
std::string listHeaderBytes(std::uint32_t count);
std::string newListHeaderBytes();  // counting none
// A header as a list in use holds one: listHeaderBytes with 0x11 0x22 in
// the reserved bytes, which a rewrite keeps.
std::string headerBytes(std::uint32_t count);
// A record laid out field by field from `record`, fields copied whole.
std::string recordBytes(const data::FileRecord& record);

struct EntrySpec {
  std::string name = "FILE    .ZIP";  // as stored, blank-padded
  std::uint16_t ownerSystem = 1;
  std::uint16_t ownerUser = 1;
  std::int32_t size = 0;
};
// One entry: the texts, a NUL, then junk; numbers at their offsets.
std::string entryBytes(const EntrySpec& e, std::string_view description);
// Entry i of a numbered list: `model` named "FILEi   .ZIP", "Entry i".
std::string numberedEntryBytes(unsigned i, EntrySpec model = {});
// A list file: headerBytes(count), then the entries.
std::string listBytes(std::uint32_t count, const std::vector<std::string>& entries);
// The record the list holds for a new entry, as the board reads it.
std::string defaultEntryBytes();

// ---- .EXT

// One entry: the name field (NUL-padded to 13 bytes), length, text.
std::string extEntryBytes(std::string_view nameField, std::string_view text);

}  // namespace kav::testing
