// The board's own software writing DIRS.DAT while the operator works at the
// area level: adding, deleting and saving an edited area find the area in
// the list as it is now and keep the board's areas; only a field both
// changed is asked about, and N keeps the board's list byte for byte.
#include <gtest/gtest.h>

#include <optional>

#include "area_screen_board.h"
#include "frame/lifecycle.h"
#include "support/exit_trap.h"
#include "support/fault_file_system.h"

namespace kav::areas {

using namespace testing;  // the board's bytes

namespace {

constexpr platform::KeyCode kY = 0x1579;  // 'y'
constexpr platform::KeyCode kN = 0x316E;  // 'n'

class AreaBoardChangeTest : public AreaScreenBoard {
 protected:
  void SetUp() override {
    AreaScreenBoard::SetUp();
    for (const char* name : {"Sysop", "Uploads", "Games"}) {
      const std::string fileName = platform::upCase(name);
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
  feed({platform::key::down, platform::keyFor('d'), kY, platform::key::esc, platform::key::esc, kY});
  EXPECT_TRUE(browse());
  watchKeys({});
  EXPECT_EQ(dirs(), records[0] + records[2]);
  EXPECT_EQ(messageTextBeforeKey(commandKey + 2), "Uploads is no longer in the area list; nothing was deleted.");
  EXPECT_TRUE(fileThere("DATA/UPLOADS.DIR"));  // its list is not erased either
}

// An area the board added meanwhile that uses the deleted area's files
// keeps them: the operator was not asked about it.
// The board's software put a DIRS.DAT in place that kav cannot open: the
// area level cannot go on without its list, and the run ends with why.
TEST_F(AreaBoardChangeTest, AListThatCannotBeOpenedAgainEndsTheRunWithWhy) {
  startDataBoard(records);
  frame::beginRun();
  std::optional<FaultFileSystem> faults;
  const std::size_t moveKey = keysTaken() + 1;
  watchKeys([&](std::size_t key) {
    if (key != moveKey) return;
    writeBytes("DATA/DIRS.DAT", records[0] + records[2]);
    faults.emplace();
    faults->failOpens("/DIRS.DAT", dos::accessDenied);
  });
  feed({platform::key::down, platform::key::down, platform::key::esc, kY});
  const ExitOutcome out = runUntilExit([&] { browse(); });
  faults.reset();
  watchKeys({});
  EXPECT_TRUE(out.exited);
  EXPECT_EQ(out.code, 5);
  EXPECT_EQ(out.standardError, "Runtime error 5: open DATA\\DIRS.DAT (access denied)\n");
  EXPECT_EQ(dirs(), records[0] + records[2]);  // the board's list, untouched
}

TEST_F(AreaBoardChangeTest, FilesAnAreaTheBoardAddedUsesStay) {
  startDataBoard(records);
  frame::beginRun();
  const std::string sharing = areaRecordBytes("Board's uploads", "UPLOADS", "C:\\FILES\\UPLOADS\\");
  // Once the questions are answered and kav is at work.
  bool written = false;
  watchPresents([&](const testing::ScreenShot& shot) {
    if (written || shot.text(11, 34, 11) != "[ Working ]") return;
    written = true;
    writeBytes("DATA/DIRS.DAT", dirs() + sharing);
  });
  feed({platform::key::down, platform::keyFor('d'), kY, platform::key::esc, kY});
  EXPECT_TRUE(browse());
  watchPresents({});
  EXPECT_TRUE(written);
  EXPECT_EQ(dirs(), records[0] + records[2] + sharing);
  EXPECT_TRUE(fileThere("DATA/UPLOADS.DIR"));
  EXPECT_TRUE(fileThere("DATA/UPLOADS.EXT"));
}

// The list, its count and the panel follow DIRS.DAT as the highlight moves:
// the board's new area shows, and the highlight stays on its area.
TEST_F(AreaBoardChangeTest, TheListIsReadAgainAsTheHighlightMovesAndKeepsToItsArea) {
  startDataBoard(records);
  const std::size_t moveKey = keysTaken() + 1;
  watchKeys([&](std::size_t key) {
    if (key == moveKey) writeBytes("DATA/DIRS.DAT", boardArea + records[0] + records[1] + records[2]);
  });
  feed({platform::key::down, platform::key::down, platform::key::esc, kN});
  browse();
  watchKeys({});
  const testing::ScreenShot& s = beforeKey(moveKey + 1);
  EXPECT_EQ(s.text(4, 18, 10), "  0  Board");
  EXPECT_EQ(s.text(7, 18, 10), "  3  Games");
  EXPECT_EQ(s.cell(7, 18).attr, 0x3F) << "the highlight is not on Games";
  EXPECT_EQ(s.text(14, 14, 5), "Games");
  EXPECT_EQ(s.text(14, 66, 6), "GAMES ");
}

// The board writes DIRS.DAT while the editor is open on Uploads; the save
// (PgDn after the name became "Z") lands on Uploads wherever it is now.
TEST_F(AreaBoardChangeTest, AnEditedAreaIsSavedWhereItIsNowAndOnlyAClashIsAsked) {
  const std::string boardsUploads = areaRecordBytes("Changed", "UPLOADS", "C:\\FILES\\UPLOADS\\");
  auto named = [](std::string record) { return record.replace(0, 2, std::string("Z\0", 2)); };
  const struct Case {
    const char* what;
    std::function<std::string()> board;  // DIRS.DAT as the board writes it
    bool asked;
    std::string afterNo, afterYes;  // DIRS.DAT at the end
  } cases[] = {
      {"an area added at the top", [&] { return boardArea + records[0] + records[1] + records[2]; }, false, "",
       boardArea + records[0] + named(records[1]) + records[2]},
      {"the area before it dropped", [&] { return records[1] + records[2]; }, false, "",
       named(records[1]) + records[2]},
      {"its name changed too", [&] { return records[0] + boardsUploads + records[2]; }, true,
       records[0] + boardsUploads + records[2], records[0] + named(boardsUploads) + records[2]},
  };
  for (const Case& c : cases) {
    for (platform::KeyCode answer :
         c.asked ? std::vector<platform::KeyCode>{kN, kY} : std::vector<platform::KeyCode>{kY}) {
      SCOPED_TRACE(std::string(c.what) + (answer == kN ? ", N" : ", Y"));
      startDataBoard(records);
      frame::beginRun();
      const std::size_t saveKey = keysTaken() + 3;
      watchKeys([&](std::size_t key) {
        if (key == saveKey) writeBytes("DATA/DIRS.DAT", c.board());
      });
      feed({platform::key::down, platform::key::enter, platform::keyFor('Z'), platform::key::pgDn});
      if (c.asked) feed(answer);
      if (answer == kN) feed({platform::keyFor('x'), platform::key::esc});
      feed({platform::key::esc, kY});
      EXPECT_TRUE(browse());
      watchKeys({});
      if (c.asked) {
        EXPECT_EQ(messageTextBeforeKey(saveKey + 1), "Uploads changed since kav read it. Overwrite (Y/N)?");
      }
      if (answer == kN) {
        EXPECT_EQ(dirs(), c.afterNo);
        EXPECT_EQ(messageTextBeforeKey(saveKey + 2), "Area not saved: Uploads changed on disk.");
      } else {
        EXPECT_EQ(dirs(), c.afterYes);
      }
    }
  }
}

}  // namespace
}  // namespace kav::areas
