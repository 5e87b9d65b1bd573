// AreaRecord: one file area, a 141-byte record of DIRS.DAT.
//
// DIRS.DAT has no header: record n - 1 is area number n.  Layout
// (little-endian):
//   0  41 name       area title, at most 40 characters
//  41   9 fileName   base name of the area's .DIR and .EXT files
//  50  81 path       directory of the area's files, at most 80 characters
// 131   1 dsl        download security level
// 132   1 age        minimum age
// 133   2 dar        access restriction bits, bit k = letter 'A' + k
// 135   2 maxFiles   maximum number of files
// 137   2 mask       area flag word
// 139   2 type       area type
// Text fields keep their raw bytes (see record_bytes.h).
//
// An area that WWIV 5.6 on keeps in dirs.json (data/json_area_list.h) has
// its access as a text in place of dsl, age and dar: the record carries it
// beside the fields of DIRS.DAT, which has no room for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "data/record_bytes.h"

namespace kav::data {

namespace area_layout {
inline constexpr std::size_t nameOffset = 0, nameSize = 41;
inline constexpr std::size_t fileNameOffset = 41, fileNameSize = 9;
inline constexpr std::size_t pathOffset = 50, pathSize = 81;
inline constexpr std::size_t dslOffset = 131;
inline constexpr std::size_t ageOffset = 132;
inline constexpr std::size_t darOffset = 133;
inline constexpr std::size_t maxFilesOffset = 135;
inline constexpr std::size_t maskOffset = 137;
inline constexpr std::size_t typeOffset = 139;
inline constexpr std::size_t recordSize = 141;
static_assert(nameOffset + nameSize == fileNameOffset);
static_assert(fileNameOffset + fileNameSize == pathOffset);
static_assert(pathOffset + pathSize == dslOffset);
static_assert(dslOffset + 1 == ageOffset && ageOffset + 1 == darOffset);
static_assert(darOffset + 2 == maxFilesOffset && maxFilesOffset + 2 == maskOffset);
static_assert(maskOffset + 2 == typeOffset && typeOffset + 2 == recordSize);
}  // namespace area_layout

inline constexpr std::size_t kAreaRecordSize = area_layout::recordSize;
inline constexpr unsigned kMaxAreas = 64;        // what adding allows
inline constexpr unsigned kMostMaxFiles = 9999;  // the largest AreaRecord.maxFiles the editor takes

// Who may reach an area of WWIV 5.6 on: the board's access text (ACS,
// "user.dsl >= 10") and the letters of the conferences it is in.
struct AreaAccessText {
  Text acs;
  Text conferences;
  bool operator==(const AreaAccessText&) const = default;
};

struct AreaRecord {
  TextField<area_layout::nameSize> name{};
  TextField<area_layout::fileNameSize> fileName{};
  TextField<area_layout::pathSize> path{};
  std::uint8_t dsl = 0;
  std::uint8_t age = 0;
  std::uint16_t dar = 0;
  std::uint16_t maxFiles = 0;
  std::uint16_t mask = 0;
  std::uint16_t type = 0;
  // No part of the DIRS.DAT record: only an area read from dirs.json whose
  // access is a text has it (none on the DOS-era board).
  std::optional<AreaAccessText> accessText;

  bool operator==(const AreaRecord&) const = default;
};

using AreaBytes = std::span<char, kAreaRecordSize>;
using ConstAreaBytes = std::span<const char, kAreaRecordSize>;

AreaRecord decodeAreaRecord(ConstAreaBytes bytes);
void encodeAreaRecord(const AreaRecord& record, AreaBytes bytes);

}  // namespace kav::data
