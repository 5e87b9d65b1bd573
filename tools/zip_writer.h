// Small valid ZIP archives, written without any outside tool: every member
// stored (method 0) with its CRC-32, and an optional archive comment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kav::tools {

struct ZipMember {
  std::string name;  // as stored, e.g. "README.TXT"
  std::string content;
  std::uint16_t dosDate = 0;  // (year - 1980) << 9 | month << 5 | day
  std::uint16_t dosTime = 0;  // hour << 11 | minute << 5 | second / 2
};

// The CRC-32 of ZIP (polynomial EDB88320h).
std::uint32_t crc32(const std::string& bytes);

// The bytes of an archive holding `members` and `comment`.
std::string makeZip(const std::vector<ZipMember>& members, const std::string& comment = {});

}  // namespace kav::tools
