/*
 * Puts a ZIP archive together in one string, without compression. makeZip runs through the members
 * once, adding each header and its content to the archive while the matching central directory
 * entry grows in a second string. That directory and the end record follow the last member.
 * Numbers go through u16 and u32, low byte first.
 */
#include "tools/zip_writer.h"

#include <array>

namespace kav::tools {
namespace {

// table[n] is byte n after eight shifts through the polynomial: 80h comes down to 1 in seven
// steps, and the eighth gives EDB88320h.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr auto kCrcTable = makeCrcTable();

// Bits above the lowest sixteen are dropped, so name lengths, member counts and the comment length
// must stay below 65536.
void u16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void u32(std::string& out, std::uint32_t v) {
  u16(out, v & 0xFFFF);
  u16(out, v >> 16);
}

// The fields local and central headers share, from "version needed" on.
void commonFields(std::string& out, const ZipMember& m, std::uint32_t crc) {
  u16(out, 10);  // version needed: 1.0, stored
  u16(out, 0);   // flags
  u16(out, 0);   // method: stored
  u16(out, m.dosTime);
  u16(out, m.dosDate);
  u32(out, crc);
  u32(out, static_cast<std::uint32_t>(m.content.size()));  // compressed
  u32(out, static_cast<std::uint32_t>(m.content.size()));  // uncompressed
  u16(out, static_cast<std::uint32_t>(m.name.size()));
  u16(out, 0);  // extra field length
}

}  // namespace

std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) c = kCrcTable[(c ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string makeZip(const std::vector<ZipMember>& members, const std::string& comment) {
  std::string archive, central;
  for (const ZipMember& m : members) {
    const std::uint32_t crc = crc32(m.content);
    // Taken before the header is added, as the directory must point at its first byte. A 5-letter
    // name with 10 bytes of content takes 30 + 5 + 10, so the next offset is 45.
    const auto offset = static_cast<std::uint32_t>(archive.size());
    u32(archive, 0x04034B50);
    commonFields(archive, m, crc);
    archive += m.name;
    archive += m.content;

    u32(central, 0x02014B50);
    u16(central, 10);  // made by: MS-DOS, version 1.0
    commonFields(central, m, crc);
    u16(central, 0);  // file comment length
    u16(central, 0);  // disk number
    u16(central, 1);  // internal attributes: text
    u32(central, 0);  // external attributes
    u32(central, offset);
    central += m.name;
  }
  const auto centralOffset = static_cast<std::uint32_t>(archive.size());
  archive += central;
  u32(archive, 0x06054B50);
  u16(archive, 0);  // this disk
  u16(archive, 0);  // disk of the central directory
  u16(archive, static_cast<std::uint32_t>(members.size()));
  u16(archive, static_cast<std::uint32_t>(members.size()));
  u32(archive, static_cast<std::uint32_t>(central.size()));
  u32(archive, centralOffset);
  u16(archive, static_cast<std::uint32_t>(comment.size()));
  archive += comment;
  return archive;
}

}  // namespace kav::tools
