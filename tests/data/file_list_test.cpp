/*
 * Runs the board's area list and open file list on files that each test writes first. An area
 * record names a list file in the data directory; the open list takes its entry count from the
 * header and reads entries by number, while ListInPlace changes an entry through the file's path.
 * Board and open list are shared fixture state, so areas are written before a list is opened.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/area_list.h"
#include "data/bbs_config.h"
#include "data/list_in_place.h"
#include "data/open_list.h"
#include "support/board_bytes.h"
#include "support/board_fixture.h"

namespace kav::data {

using namespace testing;  // the board's bytes

namespace {

class FileListTest : public testing::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    useDataDirectory("DATA\\");
  }

  // Records lie end to end with no header, so an area's index is its place in the vector. The file
  // must be complete before the list is opened.
  void writeAreas(const std::vector<std::string>& records) {
    std::string all;
    for (const auto& r : records) all += r;
    writeBytes("DATA/DIRS.DAT", all);
    bbs().openAreaList();
  }

  // The count is stored low byte first; bytes not given stay zero, so a lone 03 byte means 3.
  static std::string header(std::string_view countBytes) {
    std::string h(146, '\0');
    putBytes(h, 0, "|MARKER|");
    putBytes(h, 140, countBytes);
    return h;
  }
};

// The directory is upper-cased and closed with a backslash, but a bare drive or an empty text gets
// no backslash.
TEST_F(FileListTest, PathAndDirectoryComeFromTheAreaRecord) {
  writeAreas({textsOnlyAreaBytes("A", "UPLOADS", "c:\\files"), textsOnlyAreaBytes("B", "sysop", "C:\\FILES\\"),
              textsOnlyAreaBytes("C", "X", "D:"), textsOnlyAreaBytes("D", "Y", "")});
  EXPECT_EQ(bbs().fileListPath(data::AreaNumber::fromIndex(0)), "DATA\\UPLOADS.DIR");
  EXPECT_EQ(bbs().fileListPath(data::AreaNumber::fromIndex(1)), "DATA\\sysop.DIR");  // no case change
  EXPECT_EQ(bbs().areaDirectory(data::AreaNumber::fromIndex(0)), "C:\\FILES\\");
  EXPECT_EQ(bbs().areaDirectory(data::AreaNumber::fromIndex(1)), "C:\\FILES\\");
  EXPECT_EQ(bbs().areaDirectory(data::AreaNumber::fromIndex(2)), "D:");
  EXPECT_EQ(bbs().areaDirectory(data::AreaNumber::fromIndex(3)), "");
  // A board whose data directory is its main directory.
  writeBytes("DIRS.DAT", readBytes("DATA/DIRS.DAT"));
  useDataDirectory("");
  ASSERT_TRUE(bbs().openAreaList());
  EXPECT_EQ(bbs().fileListPath(data::AreaNumber::fromIndex(0)), "UPLOADS.DIR");
}

TEST_F(FileListTest, AreaFileNameCannotLeadOutOfTheDataDirectory) {
  // Files stand where the first two area names would lead, so a missing file cannot be what makes
  // those opens fail.
  writeBytes("X.DIR", std::string(146, '\0'));  // in the main directory, above DATA
  writeBytes("DATA/SUB/Y.DIR", std::string(146, '\0'));
  writeAreas(
      {textsOnlyAreaBytes("A", "..\\X", ""), textsOnlyAreaBytes("B", "SUB/Y", ""), textsOnlyAreaBytes("C", "C:X", "")});
  for (unsigned area = 0; area < 3; ++area) {
    EXPECT_FALSE(openList().open(bbs(), data::AreaNumber::fromIndex(area))) << area;
    EXPECT_EQ(openList().entryCount(), 0u) << area;
  }
}

TEST_F(FileListTest, EntryCountCases) {
  writeAreas({textsOnlyAreaBytes("A", "A", ""), textsOnlyAreaBytes("B", "B", ""), textsOnlyAreaBytes("C", "C", ""),
              textsOnlyAreaBytes("D", "D", "")});
  // The count is the low 16 bits of the header's number, 70000 - 65536 = 4464, and is not checked
  // against the single entry that follows.
  writeBytes("DATA/A.DIR", header("\x70\x11\x01") + std::string(146, 'e'));  // 70000
  writeBytes("DATA/B.DIR", "");
  writeBytes("DATA/D.DIR", header("\x03").substr(0, 100));  // no whole record
  const struct {
    unsigned area;
    bool opens;
    unsigned count;
  } cases[] = {{0, true, 4464}, {1, true, 0}, {2, false, 0}, {3, true, 0}};
  for (const auto& k : cases) {
    EXPECT_EQ(openList().open(bbs(), data::AreaNumber::fromIndex(k.area)), k.opens) << k.area;
    EXPECT_EQ(openList().isOpen(), k.opens) << k.area;
    EXPECT_EQ(openList().entryCount(), k.count) << k.area;
    openList().close();
  }
  // A list that vanished after it was opened has no entries.
  ASSERT_TRUE(openList().open(bbs(), data::AreaNumber::fromIndex(0)));
  std::filesystem::remove(hostPath("DATA/A.DIR"));
  // A count remembered from opening would still be 4464 here.
  EXPECT_EQ(openList().entryCount(), 0u);
}

TEST_F(FileListTest, EntriesAreReadAndWrittenInPlace) {
  writeAreas({textsOnlyAreaBytes("A", "A", "")});
  std::string e1(146, '\0');
  putBytes(e1, 0, std::string_view("A.B\0junk", 8));
  putBytes(e1, 144, "\x12\x34");
  const std::string list = header("\x02") + e1 + std::string(146, 'z');
  writeBytes("DATA/A.DIR", list);
  ASSERT_TRUE(openList().open(bbs(), data::AreaNumber::fromIndex(0)));
  EXPECT_EQ(openList().entryCount(), 2u);
  FileRecord e;
  ASSERT_TRUE(openList().readEntry(1, e));
  EXPECT_EQ(fieldText(e.fileName), "A.B");
  ListInPlace inPlace(openList().path());
  const InPlaceResult written = inPlace.change(EntryRef{1, e}, [](FileRecord& now) {
    now.downloads = 3;
    return true;
  });
  EXPECT_EQ(written.status, InPlaceStatus::written);
  // The change went through the path, past the open list, so the open list is handed the written
  // record before it reads entry 1 again.
  openList().noteOwnEntryWrite(1, written.record);
  ASSERT_TRUE(openList().readEntry(1, e));  // the open list reads what was written
  EXPECT_EQ(e.downloads, 3);
  openList().close();
  std::string expected = list;
  // Entry 1 follows the 146-byte header, and its downloads field starts 128 bytes in, at offset
  // 274.
  putBytes(expected, 146 + 128, "\x03");
  EXPECT_EQ(readBytes("DATA/A.DIR"), expected);  // name junk and reserved bytes kept
}

}  // namespace
}  // namespace kav::data
