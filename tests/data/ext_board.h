// A board for the extended description tests: three areas, the first and
// the third sharing the file name SRC (so SRC.DIR and SRC.EXT), the second
// DST; the open list is SRC.DIR.  Entries and records are built as bytes,
// with the offsets written out, so a wrong layout constant shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/ext_desc.h"
#include "data/open_list.h"
#include "support/board_bytes.h"
#include "support/board_lists.h"

namespace kav::data {

class ExtBoard : public testing::BoardListsFixture {
 protected:
  static constexpr AreaNumber kSrc = AreaNumber::fromNumber(1), kDst = AreaNumber::fromNumber(2),
                              kTwin = AreaNumber::fromNumber(3);

  void SetUp() override {
    BoardListsFixture::SetUp();
    writeAreaRecords({testing::textsOnlyAreaBytes("Uploads", "SRC", "C:\\UP\\"),
                      testing::textsOnlyAreaBytes("Games", "DST", "C:\\GAMES\\"),
                      testing::textsOnlyAreaBytes("Twin", "SRC", "C:\\TWIN\\")});
  }

  // A .EXT entry; `name` is NUL-padded to its 13 bytes.
  static std::string entry(std::string_view name, std::string_view text) { return testing::extEntryBytes(name, text); }

  // A list record with the name field's bytes and a mask.
  static std::string record(std::string_view name, std::uint16_t mask = 0) {
    std::string r(146, '\0');
    testing::putBytes(r, 0, name.substr(0, 13));
    testing::putBytes(r, 72, "01/15/92");
    r[134] = static_cast<char>(mask & 0xFF);
    r[135] = static_cast<char>(mask >> 8);
    return r;
  }

  // SRC.DIR with one record per name (record i is names[i - 1]), opened as
  // the open list.
  void list(const std::vector<std::string>& names, std::uint16_t mask = 0) {
    std::string bytes(146, '\0');
    testing::putBytes(bytes, 0, "|MARKER|");
    bytes[140] = static_cast<char>(names.size());
    for (const std::string& n : names) bytes += record(n, mask);
    openList().close();
    writeBytes("DATA/SRC.DIR", bytes);
    ASSERT_TRUE(openList().open(bbs(), kSrc));
  }

  std::uint16_t maskOf(unsigned recordNumber) const {
    const std::string bytes = readBytes("DATA/SRC.DIR");
    const std::size_t at = 146 * recordNumber + 134;
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes.at(at)) |
                                      (static_cast<std::uint8_t>(bytes.at(at + 1)) << 8));
  }

  std::string src() const { return readBytes("DATA/SRC.EXT"); }
  std::string dst() const { return readBytes("DATA/DST.EXT"); }
};

}  // namespace kav::data
