// The board's own software writing DIRS.DAT while the operator works at the
// area level: adding and deleting find the highlighted area in the list as
// it is now and keep the board's areas; saving an edited area asks first,
// N keeps the board's list byte for byte, Y goes on with the list as it now
// is.
#include <gtest/gtest.h>

#include <optional>

#include "area_screen_board.h"
#include "frame/lifecycle.h"

namespace kav::areas {
namespace {

constexpr KeyCode kY = 0x1579;  // 'y'
constexpr KeyCode kN = 0x316E;  // 'n'

class AreaBoardChangeTest : public AreaScreenBoard {
 protected:
  void SetUp() override {
    AreaScreenBoard::SetUp();
    for (const char* name : {"Sysop", "Uploads", "Games"}) {
      const std::string fileName = upCase(name);
      records.push_back(areaRecordBytes(name, fileName, "C:\\FILES\\" + fileName + "\\"));
    }
  }

  // Once the area list is on the screen, the board adds an area of its own
  // at the end.
  void boardAddsAnAreaWhileKavShowsTheList() {
    boardVersion.reset();
    watchPresents([this](const testing::ScreenShot&) {
      if (boardVersion) return;
      boardVersion = dirs() + boardArea;
      writeBytes("DATA/DIRS.DAT", *boardVersion);
    });
  }

  std::vector<std::string> records;
  const std::string boardArea = areaRecordBytes("Board", "BOARD", "C:\\FILES\\BOARD\\");
  std::optional<std::string> boardVersion;
};

TEST_F(AreaBoardChangeTest, AnAreaTheBoardDroppedIsNotDeletedAndTheOperatorIsTold) {
  startDataBoard(records);
  frame::beginRun();
  const std::size_t commandKey = keysTaken() + 1;
  watchKeys([&](std::size_t key) {
    if (key == commandKey) writeBytes("DATA/DIRS.DAT", records[0] + records[2]);  // Uploads gone
  });
  feed({key::down, keyFor('d'), kY, key::esc, key::esc, kY});
  EXPECT_TRUE(browse());
  watchKeys({});
  EXPECT_EQ(dirs(), records[0] + records[2]);
  EXPECT_EQ(messageTextBeforeKey(commandKey + 2), "Uploads is no longer in the area list; nothing was deleted.");
  EXPECT_TRUE(fileThere("DATA/UPLOADS.DIR"));  // its list is not erased either
}

TEST_F(AreaBoardChangeTest, EditAsksAndNKeepsTheBoardsList) {
  const struct Case {
    const char* command;
    std::vector<KeyCode> keys;  // up to the overwrite question
    std::vector<KeyCode> afterNo, afterYes;  // to the end of the run
    Text told;                               // after N
    std::function<std::string(const std::vector<std::string>& r, const std::string& board)> afterYesList;
  } cases[] = {
      {"e", {key::down, key::enter, keyFor('Z'), key::pgDn}, {keyFor('x'), key::esc, key::esc, kY},
       {key::esc, kY}, "Area not saved: DIRS.DAT changed by another program.",
       [](const std::vector<std::string>& r, const std::string& board) {
         std::string edited = r[1];
         edited.replace(0, 2, std::string("Z\0", 2));
         return r[0] + edited + r[2] + board;
       }},
  };
  for (const Case& c : cases) {
    for (KeyCode answer : {kN, kY}) {
      SCOPED_TRACE(std::string(c.command) + (answer == kN ? ", N" : ", Y"));
      startDataBoard(records);
      frame::beginRun();  // the screen's overwrite question, as kav runs
      boardAddsAnAreaWhileKavShowsTheList();
      const std::size_t asked = keysTaken() + c.keys.size();
      for (KeyCode key : c.keys) feed(key);
      feed(answer);
      for (KeyCode key : answer == kN ? c.afterNo : c.afterYes) feed(key);
      EXPECT_TRUE(browse());
      watchPresents({});

      ASSERT_TRUE(boardVersion);
      EXPECT_EQ(messageTextBeforeKey(asked), "DIRS.DAT changed on disk since kav read it. Overwrite (Y/N)?");
      if (answer == kN) {
        EXPECT_EQ(dirs(), *boardVersion);
        EXPECT_EQ(messageTextBeforeKey(asked + 1), c.told);
      } else {
        EXPECT_EQ(dirs(), c.afterYesList(records, boardArea));
      }
    }
  }
}

}  // namespace
}  // namespace kav::areas
