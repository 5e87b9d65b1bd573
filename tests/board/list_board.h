// The board of the list editing tests: one area and its file list.
//
// Area 0 "Uploads" keeps its list in DATA/UP.DIR and its files in
// C:\FILES\UP\ (host: <drive C>/FILES/UP).  Entries are board_bytes.h's
// entryBytes, with junk after every NUL so that a record copied byte for
// byte shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/list_session.h"
#include "data/area_list.h"
#include "support/board_bytes.h"
#include "support/board_lists.h"

namespace kav::board {

class ListBoard : public testing::BoardListsFixture {
 protected:
  ListBoard() { useList(session.list); }
  void SetUp() override {
    BoardListsFixture::SetUp();
    writeAreaRecords({testing::textsOnlyAreaBytes("Uploads", "UP", "C:\\FILES\\UP\\")});
    makeDirectories("../FILES/UP");
  }

  // Entry i (1-based) of a list made by makeList: "FILEi   .ZIP", "Entry i".
  static std::string numberedEntry(unsigned i, testing::EntrySpec e = {}) { return testing::numberedEntryBytes(i, e); }

  // A header counting `count` and the given entries; written and opened
  // (openList(), the session's list).
  void makeList(std::uint32_t count, const std::vector<std::string>& entries) {
    listBytes = testing::listBytes(count, entries);
    writeBytes("DATA/UP.DIR", listBytes);
    ASSERT_TRUE(openList().open(bbs(), data::AreaNumber::fromIndex(0)));
  }

  // `n` numbered entries counted by the header.
  void makeNumberedList(unsigned n) {
    std::vector<std::string> entries;
    for (unsigned i = 1; i <= n; ++i) entries.push_back(numberedEntry(i));
    makeList(n, entries);
  }

  std::string list() const { return readBytes("DATA/UP.DIR"); }
  // Record `i` of the list file on disk.
  std::string recordOnDisk(unsigned i) const { return list().substr(i * testing::kRecord, testing::kRecord); }
  // Record `i` as written by makeList.
  std::string recordMade(unsigned i) const { return listBytes.substr(i * testing::kRecord, testing::kRecord); }

  // A file of `bytes` bytes in the area's directory.
  void areaFile(const std::string& name, std::size_t bytes) const {
    writeBytes("../FILES/UP/" + name, std::string(bytes, 'x'));
  }
  bool areaFileThere(const std::string& name) const { return fileThere("../FILES/UP/" + name); }

  std::string listBytes;  // the list as made
  // The list as the file level holds it open, and its tags.
  ListSession session;
};

}  // namespace kav::board
