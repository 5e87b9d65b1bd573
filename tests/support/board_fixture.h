// A board in a temporary directory, for tests.
//
// Layout (host paths):  <root>/C            drive C (KAV_DRIVE_C)
//                       <root>/C/WWIV       the board's main directory, the
//                                           platform's current directory
// Every other KAV_DRIVE_ variable is unset while the test runs.  The board
// and the open list the program works on are objects the fixture holds
// (bbs(), openList()), closed in TearDown, which also removes the directory
// and puts the program-wide state back (current directory, file system,
// pending error, exit function, exit hooks, the files' noted states, the
// shared description state, the overwrite question and the clock).
//
//   class MyTest : public kav::testing::BoardFixture {};
//   TEST_F(MyTest, X) {
//     writeAreaRecords({...});             // DATA\DIRS.DAT, open in bbs()
//     openList().open(bbs(), data::AreaNumber::fromIndex(0));
//     ... readBytes("DATA/DIRS.DAT");
//   }
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/board.h"
#include "data/open_list.h"

namespace kav::testing {

class BoardFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Host path of a path relative to the board's main directory ('/').
  std::string hostPath(std::string_view relative) const;
  // Writes a file (making its directories), reads one back whole.
  void writeBytes(std::string_view relative, std::string_view bytes) const;
  std::string readBytes(std::string_view relative) const;
  bool fileThere(std::string_view relative) const;
  void makeDirectories(std::string_view relative) const;
  // The board the program works on in this test: a board with the data
  // directory `dosDirectory` ("DATA\\") from useDataDirectory on, its
  // DIRS.DAT open once writeAreaRecords opened it.  A test whose run
  // context holds the board hands it over with useBoard first.
  data::Board& bbs() const { return *bbs_; }
  void useBoard(data::Board& board) { bbs_ = &board; }
  void useDataDirectory(const std::string& dosDirectory) const;
  // The list the program holds open in this test: the fixture's own, or a
  // list session's that a test hands over with useList first.
  data::OpenList& openList() const { return *list_; }
  void useList(data::OpenList& list) { list_ = &list; }
  // DIRS.DAT in DATA\, the data directory, from records as bytes
  // (board_bytes.h) and opened; again in the same test, the new list in its
  // place.  DIRS.DAT as it stands, and its record `index` (from 0).
  void writeAreaRecords(const std::vector<std::string>& records) const;
  std::string dirs() const;
  std::string areaRecordOnDisk(std::size_t index) const;
  // Sets or unsets (empty) an environment variable for this test.
  void setEnv(const std::string& name, const std::string& value);

  std::string root;    // the temporary directory
  std::string driveC;  // <root>/C
  std::string board;   // <root>/C/WWIV

 private:
  std::string savedCurrentDirectory_;
  std::unique_ptr<data::Board> own_ = std::make_unique<data::Board>();
  data::Board* bbs_ = own_.get();
  std::unique_ptr<data::OpenList> ownList_ = std::make_unique<data::OpenList>();
  data::OpenList* list_ = ownList_.get();
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

// The areas at record indexes `indexes` (0 = the first area), as the jobs
// take them.
std::vector<data::AreaNumber> areaIndexes(std::initializer_list<unsigned> indexes);

// Puts back the host's process-wide state, as listed above (called in
// SetUp and TearDown).
void resetProgramState();

}  // namespace kav::testing
