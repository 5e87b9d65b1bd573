// kav's jobs as real processes on a small real file system that is full or
// read-only: a list that cannot be rewritten is named with the reason, the
// other areas are done all the same, every list read back is its old or its
// new version, never a part of one, and the status is 11.
//
// Needs root, to mount a tmpfs; skipped with a message otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "small_disk.h"
#include "support/board_lists.h"
#include "support/maintenance_board.h"
#include "support/program_run.h"

namespace kav::reliability {

using namespace testing;  // the board's bytes

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kDiskBytes = 256 * 1024;

// Three areas: two lists of 100 entries (15 KB each) around one of three
// (one disk page), each in reverse name order.
class JobsOnASmallDiskTest : public testing::BoardListsFixture {
 protected:
  void TearDown() override {
    disk_.reset();
    BoardListsFixture::TearDown();
  }

  // The small disk on `directory` (made when missing); false when it
  // cannot be mounted here.
  bool mount(const std::string& directory) {
    fs::create_directories(directory);
    disk_ = SmallDisk::mount(directory, kDiskBytes, 64, whyNot_);
    return disk_ != nullptr;
  }

  void writeBoard() const {
    writeBytes("CONFIG.DAT", testing::configBytes("DATA"));
    writeBytes("DATA/DIRS.DAT", areaListBytes({{"Big one", "BIG1", "C:\\FILES\\BIG1\\"},
                                               {"Small", "SMALL", "C:\\FILES\\SMALL\\"},
                                               {"Big two", "BIG2", "C:\\FILES\\BIG2\\"}}));
    for (const char* area : {"BIG1", "SMALL", "BIG2"}) writeBytes(listFile(area), unsorted(area));
  }

  static int entriesOf(const std::string& area) { return area == "SMALL" ? 3 : 100; }
  static std::string nameOf(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%07d.ZIP", i);
    return name;
  }

  static std::string listOf(const std::string& area, bool sorted) {
    const int n = entriesOf(area);
    std::string bytes = recordBytes(header(n));
    for (int i = 0; i < n; ++i) bytes += recordBytes(entry(nameOf(sorted ? i : n - 1 - i), "about it"));
    return bytes;
  }
  static std::string unsorted(const std::string& area) { return listOf(area, false); }
  static std::string sorted(const std::string& area) { return listOf(area, true); }

  testing::ProgramRun kav(std::vector<std::string> arguments) const {
    return testing::runProgram(
        KAV_PATH, board, {.environment = {{"KAV_DRIVE_C", driveC}}, .input = "", .arguments = std::move(arguments)});
  }

  std::unique_ptr<SmallDisk> disk_;
  std::string whyNot_;
};

// The data directory on a disk with one page left: the small list is
// sorted, each big one named as not rewritten, and each list is whole.
TEST_F(JobsOnASmallDiskTest, AFullDiskIsToldListByListAndTheOtherAreasAreSorted) {
  if (!mount(hostPath("DATA"))) GTEST_SKIP() << whyNot_;
  writeBoard();
  disk_->fill(SmallDisk::kPage);

  const testing::ProgramRun sort = kav({"sort"});
  EXPECT_EQ(sort.status, 11) << sort.standardError;
  EXPECT_EQ(
      sort.standardOutput,
      "Big one #0: not sorted -- DATA\\BIG1.DIR could not be rewritten: disk write error (replace DATA\\BIG1.DIR; "
      "from $0$0$0$0.$0$); it was not sorted.\n"
      "Small #1: 3 entries, 2 were out of order, sorted\n"
      "Big two #2: not sorted -- DATA\\BIG2.DIR could not be rewritten: disk write error (replace DATA\\BIG2.DIR; "
      "from $0$0$0$0.$0$); it was not sorted.\n"
      "1 list sorted, 0 already in order, 2 not sorted.\n");
  EXPECT_TRUE(readBytes(listFile("BIG1")) == unsorted("BIG1")) << "BIG1 is not its old list";
  EXPECT_TRUE(readBytes(listFile("SMALL")) == sorted("SMALL")) << "SMALL is not the sorted list";
  EXPECT_TRUE(readBytes(listFile("BIG2")) == unsorted("BIG2")) << "BIG2 is not its old list";
  for (const char* scratch : {"$0$0$0$0.$0$", "DATA/$0$0$0$0.$0$"}) EXPECT_FALSE(fileThere(scratch)) << scratch;

  // With room again the same command sorts them.
  disk_->release();
  EXPECT_EQ(kav({"sort"}).status, 0);
  EXPECT_TRUE(readBytes(listFile("BIG1")) == sorted("BIG1")) << "BIG1 is not the sorted list";
  EXPECT_TRUE(readBytes(listFile("BIG2")) == sorted("BIG2")) << "BIG2 is not the sorted list";
}

// A list that lies on a read-only disk (its name a link there): the sort
// and the size update tell it and do the other areas.
TEST_F(JobsOnASmallDiskTest, AListOnAReadOnlyDiskIsToldAndTheOtherAreasAreDone) {
  const std::string readOnly = root + "/RO";
  if (!mount(readOnly)) GTEST_SKIP() << whyNot_;
  writeBoard();
  fs::copy_file(hostPath(listFile("BIG1")), readOnly + "/BIG1.DIR");
  fs::remove(hostPath(listFile("BIG1")));
  fs::create_symlink(readOnly + "/BIG1.DIR", hostPath(listFile("BIG1")));
  for (const std::string area : {"BIG1", "SMALL", "BIG2"})
    for (int i = 0; i < entriesOf(area); ++i) writeBytes("../FILES/" + area + "/" + nameOf(i), "12345");
  disk_->readOnlyView(true);

  const testing::ProgramRun sort = kav({"sort"});
  EXPECT_EQ(sort.status, 11) << sort.standardError;
  EXPECT_NE(sort.standardOutput.find("Big one #0: not sorted -- DATA\\BIG1.DIR could not be rewritten: access denied"),
            std::string::npos)
      << sort.standardOutput;
  EXPECT_TRUE(readBytes(listFile("BIG1")) == unsorted("BIG1")) << "BIG1 is not its old list";
  EXPECT_TRUE(readBytes(listFile("SMALL")) == sorted("SMALL")) << "SMALL is not the sorted list";
  EXPECT_TRUE(readBytes(listFile("BIG2")) == sorted("BIG2")) << "BIG2 is not the sorted list";

  const testing::ProgramRun sizes = kav({"sizes"});
  EXPECT_EQ(sizes.status, 11) << sizes.standardError;
  EXPECT_NE(sizes.standardOutput.find("Big one #0: refused, nothing done -- the list cannot be opened to write its "
                                      "sizes: access denied (open DATA\\BIG1.DIR)\n"),
            std::string::npos)
      << sizes.standardOutput;
  EXPECT_TRUE(readBytes(listFile("BIG1")) == unsorted("BIG1")) << "BIG1 is not its old list";
  EXPECT_EQ(listEntries("SMALL")[0].size, 5) << "the other areas' sizes are taken";
  EXPECT_EQ(listEntries("BIG2")[99].size, 5);
}

}  // namespace
}  // namespace kav::reliability
