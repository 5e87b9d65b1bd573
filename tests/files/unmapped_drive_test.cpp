// An area whose directory is on a drive with no KAV_DRIVE_X: every command
// that reaches the directory says which variable to set, and nothing moves,
// is deleted or is measured as "not there".
#include <gtest/gtest.h>

#include "data/area_list.h"
#include "file_level_board.h"
#include "settings/settings.h"

namespace kav::files {
namespace {

platform::KeyCode k(char c) { return platform::keyFor(c); }

constexpr const char* kUnmappedD = "Drive D: is not mapped: set KAV_DRIVE_D";

class UnmappedDriveTest : public FileLevelBoard {
 protected:
  // Area `index` (from 0) keeps its files in `path`: DIRS.DAT written as
  // the board writes it.
  void moveAreaTo(unsigned index, const std::string& path) {
    paths_.at(index) = path;
    writeAreaRecords({testing::textsOnlyAreaBytes("Uploads", "UP", paths_[0]),
                      testing::textsOnlyAreaBytes("Games", "GAMES", paths_[1]),
                      testing::textsOnlyAreaBytes("Utils", "UTIL", paths_[2])});
  }

 private:
  // The areas' directories as FileLevelBoard writes them.
  std::vector<std::string> paths_ = {"C:\\FILES\\UP\\", "C:\\FILES\\GAMES", "C:\\FILES\\UTIL\\"};
};

// p, c, v, z and Alt-Z, Alt-V on an area whose drive is not mapped: the
// drive is named, never "not physically present" or "not there".
TEST_F(UnmappedDriveTest, CommandsOnTheAreasFilesNameTheVariableToSet) {
  struct Case {
    const char* name;
    std::vector<platform::KeyCode> keys;  // the last `rows` close the message's rows
    const char* shown;
    std::size_t rows = 1;
  };
  const Case cases[] = {
      {"p", {k('p'), platform::key::space}, kUnmappedD},
      {"c", {k('c'), platform::key::space}, kUnmappedD},
      {"v", {k('v'), platform::key::space}, kUnmappedD},
      {"z",
       {k('z'), platform::key::space, platform::key::space},
       "Cannot measure 'FILE1.ZIP': Drive D: is not mapped: set KAV_DRIVE_D.",
       2},
      {"Alt-Z",
       {k('t'), platform::altKey('Z'), platform::key::space},
       "Drive D: is not mapped: set KAV_DRIVE_D: no size was updated."},
      {"Alt-V", {k('t'), platform::altKey('V'), platform::key::space, platform::key::space}, kUnmappedD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeNumberedList("UP", 2);
    moveAreaTo(0, "D:\\FILES\\UP\\");
    const std::string made = listOf("UP");
    const std::size_t base = keysTaken();
    for (platform::KeyCode key : c.keys) feed(key);
    feed(platform::key::esc);
    enterArea(1);
    const std::size_t shownAt = base + c.keys.size() - (std::string(c.name) == "Alt-V" ? 2 : c.rows);
    Text shown = messageText(shownAt);
    for (std::size_t row = 1; row < c.rows; ++row) shown += " " + messageText(shownAt + row);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(listOf("UP"), made);
  }
}

// The archiver and the scanner themselves on a drive with no mapping: told
// before any frame opens for them.
TEST_F(UnmappedDriveTest, AnArchiverOrScannerOnAnUnmappedDriveIsNamed) {
  settings::Settings settings = settings::defaultSettings();
  for (settings::ArchiveType& type : settings.archiveTypes) {
    type.listCommand = "E:\\UTIL\\PKUNZIP.EXE -V %1";
    type.commentCommand = "E:\\UTIL\\PKZIP.EXE -Z %1";
  }
  settings.scannerPath = "E:\\UTIL\\SCAN.EXE";
  IoFailure failure;
  ASSERT_TRUE(settings::writeSettingsFile(settings, failure));
  startScreen(25);
  writeNumberedList("UP", 1);
  areaFile("UP", "FILE1.ZIP", 5);
  feed({k('p'), platform::key::space, k('c'), platform::key::space, k('v'), platform::key::space, platform::key::esc});
  enterArea(1);
  EXPECT_EQ(messageText(1), "Drive E: is not mapped: set KAV_DRIVE_E");
  EXPECT_EQ(messageText(3), "Drive E: is not mapped: set KAV_DRIVE_E");
  EXPECT_EQ(messageTitle(5), "Not Scanned!");
  EXPECT_EQ(messageText(5), "Scanner not started: Drive E: is not mapped: set KAV_DRIVE_E");
}

TEST_F(UnmappedDriveTest, DeletingInDosTooFromAnUnreachableDirectoryRemovesNothing) {
  const std::vector<platform::KeyCode> cases[] = {
      {k('d'), k('y'), k('y'), platform::key::space},                         // d: remove, in DOS too
      {k('t'), platform::altKey('D'), k('y'), k('y'), platform::key::space},  // Alt-D: the tagged, in DOS too
  };
  for (const std::vector<platform::KeyCode>& keys : cases) {
    writeNumberedList("UP", 2);
    moveAreaTo(0, "D:\\FILES\\UP\\");
    const std::string made = listOf("UP");
    const std::size_t base = keysTaken();
    for (platform::KeyCode key : keys) feed(key);
    feed(platform::key::esc);
    enterArea(1);
    EXPECT_EQ(messageText(base + keys.size() - 1), "Drive D: is not mapped: set KAV_DRIVE_D: nothing was deleted.");
    EXPECT_EQ(listOf("UP"), made);
  }
}

// A move whose source or destination directory cannot be reached moves
// nothing: not the record, not the description, not the file.
TEST_F(UnmappedDriveTest, AMoveFromOrToAnUnreachableDirectoryMovesNothing) {
  struct Case {
    const char* name;
    unsigned area;
    const char* path;
    std::vector<platform::KeyCode> keys;
    const char* shown;
  };
  const Case cases[] = {
      {"m from D:",
       0,
       "D:\\FILES\\UP\\",
       {k('m'), platform::key::down, platform::key::enter, platform::key::space},
       "Drive D: is not mapped: set KAV_DRIVE_D: nothing was moved."},
      {"m to E:",
       1,
       "E:\\GAMES",
       {k('m'), platform::key::down, platform::key::enter, platform::key::space},
       "Drive E: is not mapped: set KAV_DRIVE_E: nothing was moved."},
      {"Alt-M to E:",
       1,
       "E:\\GAMES",
       {platform::altKey('T'), platform::altKey('M'), platform::key::down, platform::key::enter, platform::key::space},
       "Drive E: is not mapped: set KAV_DRIVE_E: nothing was moved."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeNumberedList("UP", 2);
    areaFile("UP", "FILE1.ZIP", 5);
    writeBytes("DATA/UP.EXT", std::string("FILE1   .ZIP\0\0\x04\0kept", 20));
    moveAreaTo(c.area, c.path);
    const std::string made = listOf("UP");
    const std::size_t base = keysTaken();
    for (platform::KeyCode key : c.keys) feed(key);
    feed(platform::key::esc);
    enterArea(1);
    EXPECT_EQ(messageText(base + c.keys.size() - 1), c.shown);
    EXPECT_EQ(listOf("UP"), made);
    EXPECT_EQ(readBytes("DATA/UP.EXT"), std::string("FILE1   .ZIP\0\0\x04\0kept", 20));
    EXPECT_FALSE(fileThere("DATA/GAMES.DIR"));
    EXPECT_TRUE(areaFileThere("UP", "FILE1.ZIP"));
    moveAreaTo(0, "C:\\FILES\\UP\\");
    moveAreaTo(1, "C:\\FILES\\GAMES");
  }
}

}  // namespace
}  // namespace kav::files
