// A board for the area tests: DIRS.DAT in DATA\ (the data directory), with
// areas whose record bytes after each NUL hold junk, so that a test sees
// whether a rewrite kept them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/area_list.h"
#include "data/bbs_config.h"
#include "support/board_fixture.h"

namespace kav::areas {

// A 141-byte DIRS.DAT record; offsets written out as numbers on purpose.
inline std::string areaRecordBytes(std::string_view name, std::string_view fileName, std::string_view path) {
  std::string b(141, '\x5A');  // junk after every NUL
  auto put = [&](std::size_t offset, std::string_view text) {
    b.replace(offset, text.size(), text);
    b[offset + text.size()] = '\0';
  };
  put(0, name);
  put(41, fileName);
  put(50, path);
  b[131] = 20;                   // DSL
  b[132] = 18;                   // age
  b[133] = 0x04, b[134] = 0x00;  // DAR C
  b[135] = 0x64, b[136] = 0x00;  // max 100
  b[137] = 0x01, b[138] = 0x02;  // mask
  b[139] = 0x03, b[140] = 0x04;  // type
  return b;
}

// The header of a new area's list file, byte by byte.
inline std::string newListHeaderBytes() {
  std::string b(146, '\0');
  b.replace(0, 8, "|MARKER|");
  b.replace(72, 8, "01/01/93");
  b[130] = 1;  // owner system 1
  b[132] = 1;  // owner user 1
  b[138] = 1;  // date seconds 65536
  return b;
}

class AreaBoard : public testing::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    data::bbsConfig.dataDir = "DATA\\";
    makeDirectories("DATA");
  }

  // Writes DIRS.DAT from records and opens it.
  void startBoard(const std::vector<std::string>& records) {
    std::string list;
    for (const std::string& r : records) list += r;
    writeBytes("DATA/DIRS.DAT", list);
    data::closeAreaList();
    data::openAreaList();
  }

  std::string dirs() const { return readBytes("DATA/DIRS.DAT"); }
  std::string record(std::size_t index) const { return dirs().substr(index * 141, 141); }
};

}  // namespace kav::areas
