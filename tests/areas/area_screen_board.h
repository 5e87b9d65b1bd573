// The area level on a headless screen over a board whose data directory is
// DATA\ (so the scratch file in the main directory and the data directory
// differ, as on a real board): DIRS.DAT from raw record bytes
// (board_bytes.h), each area's .DIR and .EXT holding their own names.
//
//   startDataBoard({areaRecordBytes("Sysop", "SYSOP", "C:\\")});
//   feed({keyFor('d'), keyFor('y')}); browse();
//   EXPECT_EQ(dirs(), ...); EXPECT_EQ(working, ...);
#pragma once

#include <string>
#include <vector>

#include "areas/area_browser.h"
#include "areas/area_fixture.h"
#include "data/area_list.h"
#include "support/board_bytes.h"

namespace kav::areas {

class AreaScreenBoard : public testing::AreaFixture {
 protected:
  // The frame, DIRS.DAT open, the list on the first area; again in the same
  // test, a fresh start on the new board.
  void startDataBoard(const std::vector<std::string>& areas, bool withFiles = true) {
    bbs().closeAreaList();
    freshRunState();
    makeDirectories("DATA");
    for (const std::string& r : areas) {
      const std::string fileName = r.substr(41, r.find('\0', 41) - 41);
      if (withFiles) {
        writeBytes("DATA/" + fileName + ".DIR", fileName + ".DIR");
        writeBytes("DATA/" + fileName + ".EXT", fileName + ".EXT");
      }
    }
    writeAreaRecords(areas);
    startScreen(25);
    working.clear();
    // The "Working" messages are up only while no key is read.
    watchPresents([this](const testing::ScreenShot& s) {
      if (s.text(11, 34, 11) == "[ Working ]") working.push_back(s.text(12, 9, 62));
    });
  }

  static std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += p;
    return out;
  }
  // `text` centred on the message window's row of 62 columns.
  static Text centred(const Text& text) {
    const std::size_t left = (62 - text.size()) / 2;
    return Text(left, ' ') + text + Text(62 - left - text.size(), ' ');
  }

  // The texts of the "Working" messages shown since the board started.
  std::vector<Text> working;
};

}  // namespace kav::areas
