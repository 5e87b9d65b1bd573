// A board of three areas with a headless screen and the frame, for the file
// level's screens.
//
// Area 0 "Uploads" lists DATA/UP.DIR, files in C:\FILES\UP\; area 1 "Games"
// DATA/GAMES.DIR, C:\FILES\GAMES\; area 2 "Utils" DATA/UTIL.DIR,
// C:\FILES\UTIL\.  Entries are board_bytes.h's entryBytes.
//
//   writeNumberedList("UP", 10);            // FILE1.ZIP .. FILE10.ZIP
//   feed({key::down, keyFor('t'), key::esc});
//   enterArea(1);                           // as the area level's f does
//   EXPECT_EQ(listRow(1, 2), "\x04   2 FILE2   .ZIP   Entry 2");  // before key 1
#pragma once

#include <string>
#include <vector>

#include "frame/run_context.h"
#include "frame/screen_fixture.h"
#include "support/board_bytes.h"

namespace kav::files {

class FileLevelBoard : public testing::ScreenFixture {
 protected:
  FileLevelBoard() {
    useBoard(context.board);
    useList(context.session.list);
  }
  void SetUp() override;

  // The list of area file name `name` ("UP", "GAMES", "UTIL").
  void writeList(const std::string& name, std::uint32_t count, const std::vector<std::string>& entries);
  void writeNumberedList(const std::string& name, unsigned n, testing::EntrySpec model = {});
  std::string listOf(const std::string& name) const { return readBytes("DATA/" + name + ".DIR"); }
  std::string recordOf(const std::string& name, unsigned i) const {
    return listOf(name).substr(i * testing::kRecord, testing::kRecord);
  }
  std::uint32_t headerCount(const std::string& name) const { return testing::u32At(listOf(name), 140); }
  // The names of the list's records 1.. as stored, up to their NUL.
  std::vector<std::string> namesOf(const std::string& name) const;

  // A file of `bytes` bytes in area `dir`'s directory ("UP" ...).
  void areaFile(const std::string& dir, const std::string& name, std::size_t bytes) const;
  bool areaFileThere(const std::string& dir, const std::string& name) const;

  // The area level's f for one-based area `area`: opens its list, runs the
  // file level, closes the list.  The keys fed must end it.
  void enterArea(std::uint16_t area);

  // On a 25-row screen the list's inside is rows 4 to 8, columns 4 to 75,
  // and the panel's inside starts at row 13, column 4.  Each reads the
  // screen as the operator saw it when the program took fed key `k`.
  //
  // List row `row` (1 to 5) without the padding blanks.
  Text listRow(std::size_t k, int row) const;
  platform::Cell listCell(std::size_t k, int row, int col = 1) const { return beforeKey(k).cell(3 + row, 3 + col); }
  // A panel value at window row, column, width.
  Text panelText(std::size_t k, int row, int col, int width) const {
    return beforeKey(k).text(12 + row, 3 + col, width);
  }
  // The 72 columns of the list window's top frame line between the corners.
  Text titleLine(std::size_t k) const { return beforeKey(k).text(3, 4, 72); }
  Text messageText(std::size_t k) const { return messageTextBeforeKey(k); }
  Text messageTitle(std::size_t k) const;

  // The run's state the file level works on, as at program start.
  frame::RunContext context;
};

}  // namespace kav::files
