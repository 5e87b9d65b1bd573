// A board for the area tests at the data level: DIRS.DAT in DATA\ (the
// data directory), no screen.
#pragma once

#include <string>
#include <vector>

#include "data/area_list.h"
#include "data/bbs_config.h"
#include "support/board_bytes.h"
#include "support/board_fixture.h"

namespace kav::board {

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

}  // namespace kav::board
