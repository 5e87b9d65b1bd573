// Adding and deleting areas from the area browser, on fed keys: DIRS.DAT
// and the data directory read back byte by byte, the highlight, the
// messages on screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "area_screen_board.h"
#include "frame/area_state.h"
#include "support/fault_file_system.h"

namespace kav::areas {

using namespace testing;  // the board's bytes

namespace {

// Each test queues its whole key sequence before browse() and then compares what the run left
// behind: the bytes of DIRS.DAT, the list files, the highlight and the screens. beforeKey(k) and
// messageTextBeforeKey(k) give the screen as it stood just before key k was taken, counting from 0
// in each round, so adding or dropping a fed key shifts the indices checked after it. Two ways of
// counting meet here: records are indexed from 0, while currentArea counts from 1.
class AreaAddDeleteTest : public AreaScreenBoard {
 protected:
  void SetUp() override {
    AreaScreenBoard::SetUp();
    for (const char* name : {"Sysop", "Uploads", "Games"}) {
      // The upper-case name is also the list file name, so a test can go from "Sysop" to
      // DATA/SYSOP.DIR without a table.
      const std::string fileName = platform::upCase(name);
      records.push_back(areaRecordBytes(name, fileName, "C:\\FILES\\" + fileName + "\\"));
    }
  }
  // In list order, so index 0 is Sysop. A test that needs other areas changes an element before
  // startDataBoard writes them out.
  std::vector<std::string> records;
};

TEST_F(AreaAddDeleteTest, AddInsertsAfterTheHighlightedAreaAndOpensTheEditorOnIt) {
  const struct {
    const char* what;
    std::vector<platform::KeyCode> moves;
    std::size_t highlighted;  // record index
  } cases[] = {
      {"first area highlighted", {}, 0},
      {"last area highlighted", {platform::key::end}, 2},
  };
  for (const auto& c : cases) {
    startDataBoard(records);
    for (platform::KeyCode k : c.moves) feed(k);
    // 'a' asks, 'y' confirms and Esc leaves the editor that the add opened.
    feed({platform::keyFor('a'), platform::keyFor('y'), platform::key::esc});
    browse();

    std::vector<std::string> expected = records;
    // The new record belongs right behind the highlighted one; with index 2 of three areas that is
    // position 3, the end of the list. The expected record is derived from the highlighted one, so
    // the insertion point and the source of the copy are checked together.
    expected.insert(expected.begin() + static_cast<long>(c.highlighted) + 1,
                    newAreaRecordBytes(records[c.highlighted]));
    EXPECT_EQ(dirs(), joined(expected)) << c.what;
    EXPECT_EQ(readBytes("DATA/NEW.DIR"), newListHeaderBytes()) << c.what;
    EXPECT_TRUE(fileThere("DATA/NEW.EXT")) << c.what;
    EXPECT_EQ(readBytes("DATA/NEW.EXT"), "") << c.what;
    // One step to the inserted record and one because currentArea counts from 1: index 0 gives 2,
    // index 2 gives 4.
    EXPECT_EQ(context.browse.currentArea, c.highlighted + 2) << c.what;
    EXPECT_EQ(working, std::vector<Text>{centred("Adding a new directory...")}) << c.what;

    // The queued Enter opened the editor on the new area, in the name field.
    const testing::ScreenShot& s = beforeKey(c.moves.size() + 2);
    EXPECT_EQ(s.text(14, 14, 40), "NEW" + Text(37, ' ')) << c.what;
    // The name field has a different attribute from the file name field below, which shows where
    // the cursor's field is.
    EXPECT_EQ(s.cell(14, 14).attr, 0x9E) << c.what;
    EXPECT_EQ(s.text(14, 66, 8), "NEW     ") << c.what;
    EXPECT_EQ(s.cell(14, 66).attr, 0x70) << c.what;
    EXPECT_EQ(s.text(16, 14, 60), "C:\\" + Text(57, ' ')) << c.what;
    EXPECT_EQ(s.text(18, 14, 3), " 10") << c.what;
    EXPECT_EQ(s.text(18, 43, 3), "  0") << c.what;
    EXPECT_EQ(s.text(18, 69, 1), " ") << c.what;
    EXPECT_EQ(s.text(20, 14, 4), " 499") << c.what;
    EXPECT_EQ(s.text(20, 43, 5), "    0") << c.what;
    EXPECT_EQ(s.text(20, 69, 5), "    0") << c.what;
    // A NEW.DIR left from this round would push the next new area to another file name.
    std::filesystem::remove_all(hostPath("DATA"));
  }
}

// A new area's list takes the record size most of the board's lists have:
// 144 bytes on a board of the later releases, 146 otherwise.
TEST_F(AreaAddDeleteTest, ANewListTakesTheRecordSizeOfMostOfTheBoardsLists) {
  // Builds a header and one entry of the same size, 288 or 292 bytes in all. The shorter header is
  // the 146-byte one without its last two bytes.
  const auto listOf = [](std::size_t recordSize) {
    std::string list = newListHeaderBytes().substr(0, recordSize);
    list[140] = 1;  // one entry
    std::string entry(recordSize, '\0');
    entry.replace(0, 12, "README  .TXT");
    return list + entry;
  };
  const struct {
    const char* what;
    std::vector<std::size_t> sizes;  // of the lists of Sysop, Uploads, Games
    std::size_t expected;
  } cases[] = {
      {"most lists of 144 bytes", {144, 146, 144}, 144},
      {"most lists of 146 bytes", {146, 144, 146}, 146},
      {"as many of each, a list without a header", {144, 146, 0}, 146},
  };
  for (const auto& c : cases) {
    startDataBoard(records);
    for (std::size_t i = 0; i < records.size(); ++i) {
      // The file name starts at offset 41 and ends at its NUL, with junk after it. For UPLOADS the
      // NUL is at 48, so 7 characters are taken.
      const std::string fileName = records[i].substr(41, records[i].find('\0', 41) - 41);
      // Size 0 stands for a five-byte file, too short to hold a header. In the third case that
      // leaves one list of each size, and the tie goes to 146.
      writeBytes("DATA/" + fileName + ".DIR", c.sizes[i] == 0 ? std::string("short") : listOf(c.sizes[i]));
    }
    feed({platform::keyFor('a'), platform::keyFor('y'), platform::key::esc});
    browse();
    EXPECT_EQ(readBytes("DATA/NEW.DIR"), newListHeaderBytes().substr(0, c.expected)) << c.what;
    std::filesystem::remove_all(hostPath("DATA"));
  }
}

// The first area: a DIRS.DAT without any whole record gets the new area
// from a blank record; a partial record there stays after it.
TEST_F(AreaAddDeleteTest, TheFirstAreaIsAddedToAnEmptyOrPartialList) {
  const std::string blank(141, '\0');
  // Both contents are shorter than one 141-byte record, so the list counts as having no areas.
  for (const std::string& before : {std::string(), std::string(70, 'p')}) {
    SCOPED_TRACE(before.size());
    startDataBoard({});
    writeBytes("DATA/DIRS.DAT", before);
    // startDataBoard opened the list before these bytes were written; closing and opening it makes
    // the browser start from them.
    bbs().closeAreaList();
    bbs().openAreaList();
    feed({platform::keyFor('a'), platform::keyFor('y'), platform::key::esc});
    browse();
    // The new record goes in front: with the 70 leftover bytes the file becomes 211 bytes long.
    EXPECT_EQ(dirs(), newAreaRecordBytes(blank) + before);
    EXPECT_EQ(readBytes("DATA/NEW.DIR"), newListHeaderBytes());
    EXPECT_EQ(readBytes("DATA/NEW.EXT"), "");
    EXPECT_EQ(context.browse.currentArea, 1);
    // The editor opened on it: nothing told "no error".
    EXPECT_EQ(beforeKey(2).text(14, 14, 40), "NEW" + Text(37, ' '));
    for (std::size_t k = 0; k < keysTaken(); ++k) EXPECT_EQ(beforeKey(k).text(12, 9, 62).find("no error"), Text::npos);
    std::filesystem::remove_all(hostPath("DATA"));
  }
}

// A DIRS.DAT a later board wrote with more areas than kav adds: every one
// is listed, adding is refused, and nothing is rewritten.
TEST_F(AreaAddDeleteTest, ALongerListIsShownWholeAndNotAddedTo) {
  for (int count : {256, 300}) {
    SCOPED_TRACE(count);
    std::vector<std::string> many;
    for (int i = 0; i < count; ++i)
      many.push_back(areaRecordBytes("Area " + std::to_string(i), "A" + std::to_string(i), "C:\\"));
    startDataBoard(many, false);
    const std::string made = dirs();
    // The space answers the refusal, so that Esc reaches the browser again.
    feed({platform::key::end, platform::keyFor('a'), platform::key::space, platform::key::esc});
    browse();
    EXPECT_EQ(context.browse.currentArea, count);
    // The last area is in the list, highlighted.
    const Text last = std::to_string(count - 1) + "  Area " + std::to_string(count - 1);
    bool listed = false;
    // The screen before key 1 is the one after End and before 'a'. The row depends on how the list
    // scrolled, so every list row is searched.
    for (int row = 2; row <= 11; ++row) listed |= beforeKey(1).text(row, 1, 80).find(last) != Text::npos;
    EXPECT_TRUE(listed);
    EXPECT_EQ(messageTextBeforeKey(2), "64 file areas max!");
    EXPECT_EQ(dirs(), made);
  }
}

TEST_F(AreaAddDeleteTest, ANewAreaNeverTakesFilesThatAreThere) {
  writeBytes("DATA/NEW.DIR", "an earlier new area's list");
  writeBytes("DATA/NEW.EXT", "its descriptions");
  // Takes the name NEW1 by an area record alone, with no such file on disk. NEW is taken by files
  // alone, so both kinds of use must be passed over to reach NEW2.
  records[2] = areaRecordBytes("Games", "NEW1", "C:\\GAMES\\");
  startDataBoard(records, false);
  feed({platform::keyFor('a'), platform::keyFor('y'), platform::key::esc});
  browse();
  EXPECT_EQ(readBytes("DATA/NEW.DIR"), "an earlier new area's list");
  EXPECT_EQ(readBytes("DATA/NEW.EXT"), "its descriptions");
  EXPECT_FALSE(fileThere("DATA/NEW1.DIR"));
  EXPECT_EQ(readBytes("DATA/NEW2.DIR"), newListHeaderBytes());
  EXPECT_TRUE(fileThere("DATA/NEW2.EXT"));
  EXPECT_EQ(dirs(), records[0] + newAreaRecordBytes(records[0], "NEW2") + records[1] + records[2]);
  EXPECT_EQ(beforeKey(2).text(14, 66, 8), "NEW2    ");
}

TEST_F(AreaAddDeleteTest, DeleteRemovesTheAreaAndItsFilesAndMovesTheHighlight) {
  const struct {
    const char* what;
    std::vector<platform::KeyCode> moves;
    std::size_t deleted;  // record index
    bool filesThere;
    std::uint16_t highlighted;  // currentArea afterwards
    const char* message;
  } cases[] = {
      {"the first area", {}, 0, true, 1, "Deleting Sysop #0..."},
      {"a middle area: the next one takes its place", {platform::key::down}, 1, true, 2, "Deleting Uploads #1..."},
      {"the last area: the new last one", {platform::key::end}, 2, true, 2, "Deleting Games #2..."},
      {"an area without .DIR and .EXT", {platform::key::down}, 1, false, 2, "Deleting Uploads #1..."},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(hostPath("DATA"));
    startDataBoard(records);
    // Cuts the area's name out of the message: "Deleting " is 9 characters, and in "Deleting Sysop
    // #0..." the next space is at 14, which leaves the 5 characters of Sysop.
    const std::string gone =
        platform::upCase(std::string(c.message).substr(9, std::string(c.message).find(' ', 9) - 9));
    if (!c.filesThere) {
      std::filesystem::remove(hostPath("DATA/" + gone + ".DIR"));
      std::filesystem::remove(hostPath("DATA/" + gone + ".EXT"));
    }
    for (platform::KeyCode k : c.moves) feed(k);
    // With the deletion done, Esc brings up the question about leaving, and 'n' answers it. Any
    // extra message in between would take one of these keys and fail the check on the last screen.
    feed({platform::keyFor('d'), platform::keyFor('y'), platform::key::esc, platform::keyFor('n')});
    browse();

    std::vector<std::string> expected = records;
    expected.erase(expected.begin() + static_cast<long>(c.deleted));
    EXPECT_EQ(dirs(), joined(expected)) << c.what;
    EXPECT_EQ(context.browse.currentArea, c.highlighted) << c.what;
    EXPECT_EQ(working, std::vector<Text>{centred(c.message)}) << c.what;
    EXPECT_FALSE(fileThere("DATA/" + gone + ".DIR")) << c.what;
    EXPECT_FALSE(fileThere("DATA/" + gone + ".EXT")) << c.what;
    for (const char* kept : {"SYSOP", "UPLOADS", "GAMES"}) {
      if (kept == gone) continue;
      // The other areas' files hold their own names as content, so a file swapped or rewritten
      // shows as well as one erased.
      EXPECT_EQ(readBytes("DATA/" + std::string(kept) + ".DIR"), std::string(kept) + ".DIR") << c.what;
      EXPECT_EQ(readBytes("DATA/" + std::string(kept) + ".EXT"), std::string(kept) + ".EXT") << c.what;
    }
    EXPECT_EQ(device().bells(), 0) << c.what << ": nothing refused";
    EXPECT_EQ(messageTextBeforeKey(c.moves.size() + 3), "Leave KAV Now (Y/N)?") << c.what;
  }
}

// An area list kept elsewhere and linked into the data directory: the
// rewrite goes to the file the link names, and the link stays a link.
TEST_F(AreaAddDeleteTest, AnAreaListThatIsALinkStaysALink) {
  std::filesystem::remove_all(hostPath("DATA"));
  startDataBoard(records);
  // The list is closed while its file is moved and opened again through the link. The link's
  // target is relative to DATA, hence the "../".
  bbs().closeAreaList();
  makeDirectories("SHARED");
  std::filesystem::rename(hostPath("DATA/DIRS.DAT"), hostPath("SHARED/DIRS.DAT"));
  std::filesystem::create_symlink("../SHARED/DIRS.DAT", hostPath("DATA/DIRS.DAT"));
  bbs().openAreaList();
  feed({platform::key::down, platform::keyFor('d'), platform::keyFor('y'), platform::key::esc, platform::keyFor('n')});
  browse();
  EXPECT_TRUE(std::filesystem::is_symlink(hostPath("DATA/DIRS.DAT")));
  EXPECT_EQ(readBytes("SHARED/DIRS.DAT"), records[0] + records[2]);
  EXPECT_FALSE(fileThere("DATA/UPLOADS.DIR"));
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(hostPath("SHARED")), std::filesystem::directory_iterator{}), 1)
      << "no scratch file left beside it";
}

TEST_F(AreaAddDeleteTest, FilesAnotherAreaUsesGoOnlyWhenTheOperatorSaysSo) {
  // The same file name in lower case: sharing has to be noticed whatever the case of the letters.
  records[2] = areaRecordBytes("Games", "uploads", "C:\\GAMES\\");
  for (const char answer : {'n', 'y'}) {
    std::filesystem::remove_all(hostPath("DATA"));
    startDataBoard(records);
    feed({platform::key::down, platform::keyFor('d'), platform::keyFor('y'), platform::keyFor(answer),
          platform::key::esc});
    browse();
    EXPECT_EQ(messageTextBeforeKey(3), "Also used by #2: erase UPLOADS.DIR/.EXT too (Y/N)?");
    EXPECT_EQ(beforeKey(3).text(11, 35, 10), "[ Verify ]");
    // The area's record goes with either answer; the answer decides only about the two files.
    EXPECT_EQ(dirs(), records[0] + records[2]) << answer;
    EXPECT_EQ(fileThere("DATA/UPLOADS.DIR"), answer == 'n') << answer;
    EXPECT_EQ(fileThere("DATA/UPLOADS.EXT"), answer == 'n') << answer;
  }
}

TEST_F(AreaAddDeleteTest, AFailedRewriteIsToldAndChangesNothing) {
  const struct {
    const char* what;
    platform::KeyCode command;
    std::uint64_t diskRoom;  // bytes the disk takes before it is full
  } cases[] = {
      {"add: the new list does not fit", platform::keyFor('a'), 146 + 200},
      {"delete: the new list does not fit", platform::keyFor('d'), 100},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(hostPath("DATA"));
    startDataBoard(records);
    const std::string before = dirs();
    {
      // Lives only for this block, so the full disk affects neither the writing of the board
      // before it nor the reading back after it.
      testing::FaultFileSystem faults;
      faults.diskFullAfter(c.diskRoom);
      // 'x' dismisses the error. Esc must then ask about leaving; had an editor opened, Esc would
      // have gone to it instead.
      feed({platform::key::down, c.command, platform::keyFor('y'), platform::keyFor('x'), platform::key::esc,
            platform::keyFor('n')});
      browse();
    }
    EXPECT_EQ(messageTextBeforeKey(3), "Area list not changed: disk write error.") << c.what;
    EXPECT_EQ(beforeKey(3).text(11, 35, 10), "[ Error! ]") << c.what;
    EXPECT_EQ(messageTextBeforeKey(5), "Leave KAV Now (Y/N)?") << c.what << ": no editor opened";
    EXPECT_EQ(dirs(), before) << c.what;
    EXPECT_EQ(context.browse.currentArea, 2) << c.what;
    // A failed add must also take back the list files it made for the new area.
    EXPECT_FALSE(fileThere("DATA/NEW.DIR")) << c.what;
    EXPECT_FALSE(fileThere("DATA/NEW.EXT")) << c.what;
    EXPECT_EQ(readBytes("DATA/UPLOADS.DIR"), "UPLOADS.DIR") << c.what;
    EXPECT_EQ(readBytes("DATA/UPLOADS.EXT"), "UPLOADS.EXT") << c.what;
  }
}

}  // namespace
}  // namespace kav::areas
