// Saving an edited area record at the data level: what an untouched field
// keeps, renames that would overwrite, and the disk after a failure at
// every step of a save that renames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "board/area_record_edit.h"
#include "data/area_list.h"
#include "platform/io_errors.h"
#include "support/board_bytes.h"
#include "support/board_lists.h"
#include "support/fault_file_system.h"

namespace kav::board {

using namespace testing;  // the board's bytes

namespace {

class AreaRecordEditTest : public testing::BoardListsFixture {
 protected:
  // Reads area `index` as the editor does and saves `edit` applied to the
  // values its fields started from.
  AreaChange save(unsigned index, const std::function<void(AreaFieldValues&)>& edit) {
    data::AreaRecord record;
    EXPECT_TRUE(bbs().readArea(index, record));
    // The starting values are kept beside the edited ones, because a field can show less than the
    // record holds: by comparing the two, the save can tell a field that was changed from one that
    // was only shown.
    const AreaFieldValues start = fieldValuesOf(record);
    AreaFieldValues edited = start;
    edit(edited);
    return saveAreaEdits(bbs(), index, record, start, edited);
  }
};

TEST_F(AreaRecordEditTest, FieldsLeftAsTheyStartedKeepWhatTheyCannotShow) {
  std::string stored = areaRecordBytes("", "", "C:\\FILES");
  // All 41 bytes of the name field are filled, the place of the NUL too. The field shows 40 of
  // them, so writing the shown text back would lose the last one.
  stored.replace(0, 41, std::string(41, 'N'));  // a name without its NUL
  stored.replace(41, 9, "ABCDEFGHI");           // a file name without its NUL
  // 0x0003 is two bits, for which there is no single letter; the field shows a star instead, and
  // the save must keep the bits and not the star.
  stored[133] = 0x03, stored[134] = 0x00;       // DAR A and B
  writeAreaRecords({stored});

  AreaChange c = save(0, [](AreaFieldValues& v) { v.dsl = 99; });
  ASSERT_TRUE(c.done) << c.problem;
  std::string expected = stored;
  expected[131] = 99;
  // The path gets its closing backslash although only the DSL was edited. C:\FILES is 8 bytes, so
  // with the backslash and the NUL 10 bytes change and the junk from offset 60 on stays. The
  // length is given because the text has a NUL in it.
  expected.replace(50, 10, std::string("C:\\FILES\\\0", 10));
  EXPECT_EQ(areaRecordOnDisk(0), expected);

  data::AreaRecord read;
  bbs().readArea(0, read);
  EXPECT_EQ(fieldValuesOf(read).dar, "*");
  EXPECT_EQ(fieldValuesOf(read).name, std::string(40, 'N'));
}

// The star stands for several bits that no letter can name, so it is taken only where the field
// started with it; from A there are no such bits to keep. An empty text is accepted as a blank is.
TEST_F(AreaRecordEditTest, DarFieldTakesABlankALetterAToPOrWhatItStartedWith) {
  const struct {
    const char* typed;
    const char* start;
    bool accepted;
  } cases[] = {
      {" ", "A", true},  {"A", " ", true},  {"P", " ", true},  {"O", "*", true}, {"*", "*", true},
      {"1", " ", false}, {"@", "A", false}, {"*", "A", false}, {"", " ", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(darFieldAccepts(c.typed, c.start), c.accepted) << c.typed << " from " << c.start;
}

TEST_F(AreaRecordEditTest, RenameNeverOverwritesAndNeverTouchesTheSameFiles) {
  struct Now {
    const char* name;
    // Every file starts out holding its own name, so the content tells where a file came from:
    // UPLOADS.DIR holding NEW.DIR was renamed, UPLOADS.DIR holding UPLOADS.DIR was left alone.
    const char* was;  // the file whose content it holds
  };
  // A file under the new name stops the save only when the area has a list to move. With NEW.DIR
  // there, even a lone UPLOADS.EXT is enough, though the area has no NEW.EXT; without NEW.DIR,
  // nothing is renamed and the record simply takes the new name.
  const struct {
    const char* what;
    std::vector<const char*> files;  // in DATA, before; each holds its name
    const char* oldName;
    const char* newName;
    const char* problem;     // empty: saved
    std::vector<Now> after;  // in DATA, after, sorted
    const char* storedName;  // as DIRS.DAT holds it afterwards
  } cases[] = {
      {"UPLOADS.DIR exists",
       {"NEW.DIR", "NEW.EXT", "UPLOADS.DIR"},
       "NEW",
       "UPLOADS",
       "UPLOADS.DIR already exists; nothing was saved.",
       {{"NEW.DIR", "NEW.DIR"}, {"NEW.EXT", "NEW.EXT"}, {"UPLOADS.DIR", "UPLOADS.DIR"}},
       "NEW"},
      {"a lone UPLOADS.EXT",
       {"NEW.DIR", "UPLOADS.EXT"},
       "NEW",
       "UPLOADS",
       "UPLOADS.EXT already exists; nothing was saved.",
       {{"NEW.DIR", "NEW.DIR"}, {"UPLOADS.EXT", "UPLOADS.EXT"}},
       "NEW"},
      {"only the case differs",
       {"new.DIR", "new.EXT"},
       "new",
       "NEW",
       "",
       {{"new.DIR", "new.DIR"}, {"new.EXT", "new.EXT"}},
       "NEW"},
      {"no NEW.DIR: the new name takes what is there",
       {"NEW.EXT", "UPLOADS.DIR"},
       "NEW",
       "UPLOADS",
       "",
       {{"NEW.EXT", "NEW.EXT"}, {"UPLOADS.DIR", "UPLOADS.DIR"}},
       "UPLOADS"},
      {"no NEW.EXT", {"NEW.DIR"}, "NEW", "UPLOADS", "", {{"UPLOADS.DIR", "NEW.DIR"}}, "UPLOADS"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(hostPath("DATA"));
    makeDirectories("DATA");
    for (const char* f : c.files) writeBytes(std::string("DATA/") + f, f);
    writeAreaRecords({areaRecordBytes("Sysop", "SYSOP", "C:\\"), areaRecordBytes("Area", c.oldName, "C:\\")});
    const std::string before = dirs();

    AreaChange change = save(1, [&](AreaFieldValues& v) { v.fileName = c.newName; });
    EXPECT_EQ(change.done, std::string(c.problem).empty()) << c.what;
    EXPECT_EQ(change.problem, c.problem) << c.what;
    if (!change.done) {
      EXPECT_EQ(dirs(), before) << c.what;
    }
    EXPECT_EQ(data::fieldText(data::decodeAreaRecord(data::ConstAreaBytes(areaRecordOnDisk(1).data(), 141)).fileName),
              c.storedName)
        << c.what;

    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(hostPath("DATA")))
      names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so both the names found and the names expected are
    // sorted before they are compared.
    std::sort(names.begin(), names.end());
    std::vector<std::string> contents;
    for (const std::string& n : names) contents.push_back(readBytes("DATA/" + n));
    std::vector<Now> expected = c.after;
    // DIRS.DAT lies in DATA as well, but its content is no file's name; the null pointer leaves it
    // out of the content check.
    expected.push_back({"DIRS.DAT", nullptr});
    std::sort(expected.begin(), expected.end(),
              [](const Now& x, const Now& y) { return std::string(x.name) < y.name; });
    // The loop uses one index for both lists, so it may run only when they are equally long.
    ASSERT_EQ(names.size(), expected.size()) << c.what;
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(names[i], expected[i].name) << c.what;
      if (expected[i].was) {
        EXPECT_EQ(contents[i], expected[i].was) << c.what << ": " << names[i];
      }
    }
  }
}

// WWIV 5.x (told here by its config.json) keeps its paths with '/' and
// opens a list by its file name exactly as stored.
TEST_F(AreaRecordEditTest, OnWwiv5APathEndsWithASlashAndANameChangedOnlyInCaseIsRefused) {
  writeBytes("config.json", "{}");
  writeAreaRecords(
      {areaRecordBytes("Sysop", "SYSOP", "dloads/sysop/"), areaRecordBytes("Misc", "misc", "dloads/misc/")});
  writeBytes("DATA/misc.dir", "misc list");
  // A path without its ending gets a slash here, not a backslash, and one that has it gets no
  // second. The last row is refused because misc.dir would have to be opened as Misc.dir, which is
  // another name to this board.
  const struct {
    const char* what;
    std::function<void(AreaFieldValues&)> edit;
    const char* problem;  // empty: saved
    const char* path;     // stored afterwards
  } cases[] = {
      {"the name edited", [](AreaFieldValues& v) { v.name = "Misc Corner"; }, "", "dloads/misc/"},
      {"a path typed without its ending", [](AreaFieldValues& v) { v.path = "dloads/Misc2"; }, "", "dloads/Misc2/"},
      {"a path typed with its ending", [](AreaFieldValues& v) { v.path = "dloads/misc/"; }, "", "dloads/misc/"},
      {"the file name in another case", [](AreaFieldValues& v) { v.fileName = "Misc"; },
       "Not saved: the board would not find misc.dir as Misc.", "dloads/misc/"},
  };
  for (const auto& c : cases) {
    const std::string before = dirs();
    const AreaChange change = save(1, c.edit);
    EXPECT_EQ(change.problem, c.problem) << c.what;
    EXPECT_EQ(change.done, std::string(c.problem).empty()) << c.what;
    const data::AreaRecord stored = data::decodeAreaRecord(data::ConstAreaBytes(areaRecordOnDisk(1).data(), 141));
    EXPECT_EQ(data::fieldText(stored.path), c.path) << c.what;
    // No row changes the stored file name: three do not touch it and the fourth is refused.
    EXPECT_EQ(data::fieldText(stored.fileName), "misc") << c.what;
    if (!change.done) {
      EXPECT_EQ(dirs(), before) << c.what;
    }
    // Puts the first records back, so that no row starts from the path that the row before it
    // saved.
    writeAreaRecords(
        {areaRecordBytes("Sysop", "SYSOP", "dloads/sysop/"), areaRecordBytes("Misc", "misc", "dloads/misc/")});
  }
  EXPECT_EQ(readBytes("DATA/misc.dir"), "misc list");
}

TEST_F(AreaRecordEditTest, ASaveThatFailsAtAnyStepLeavesRecordAndFilesAsTheyWere) {
  const std::string oldList = areaRecordBytes("Sysop", "SYSOP", "C:\\") + areaRecordBytes("Area", "NEW", "C:\\");
  auto startRun = [&] {
    std::filesystem::remove_all(hostPath("DATA"));
    makeDirectories("DATA");
    writeBytes("DATA/NEW.DIR", "the list");
    writeBytes("DATA/NEW.EXT", "the descriptions");
    writeBytes("DATA/DIRS.DAT", oldList);
    // DIRS.DAT was deleted and written anew without the board, so the list is closed and opened
    // again to make the board work on the new file.
    bbs().closeAreaList();
    bbs().openAreaList();
  };
  // One save changes the file name and the mask together, so it has to rename two files and
  // rewrite the record. A failure between those steps is what could leave the record and the files
  // disagreeing.
  auto rename = [&] {
    return save(1, [](AreaFieldValues& v) {
      v.fileName = "UPLOADS";
      v.mask = 7;
    });
  };
  std::uint64_t count = 0;
  std::string newList;
  {
    startRun();
    testing::FaultFileSystem faults;
    // The number of operations and the new list are taken from this run, so the rest of the test
    // means something only if it succeeded.
    ASSERT_TRUE(rename().done);
    count = faults.operations();
    newList = dirs();
  }
  for (std::uint64_t k = 1; k <= count; ++k) {
    startRun();
    AreaChange c;
    {
      testing::FaultFileSystem faults;
      faults.failOperation(k);
      c = rename();
    }
    const std::string at = "operation failing: " + std::to_string(k);
    // Not done has to mean undone: when a later step fails after NEW.DIR was renamed, the file
    // must have its old name again, because the old record still asks for it.
    if (!c.done) {
      EXPECT_NE(c.problem, "") << at;
      EXPECT_EQ(dirs(), oldList) << at;
      EXPECT_EQ(readBytes("DATA/NEW.DIR"), "the list") << at;
      EXPECT_EQ(readBytes("DATA/NEW.EXT"), "the descriptions") << at;
    } else {
      EXPECT_EQ(dirs(), newList) << at;
      // A failed existence test takes the list for missing: the files then
      // keep their names, but nothing is lost.
      const bool renamed = fileThere("DATA/UPLOADS.DIR");
      EXPECT_EQ(readBytes(renamed ? "DATA/UPLOADS.DIR" : "DATA/NEW.DIR"), "the list") << at;
      // The descriptions are looked for apart from the list, since one file may have its new name
      // while the other kept the old one.
      EXPECT_EQ(readBytes(fileThere("DATA/UPLOADS.EXT") ? "DATA/UPLOADS.EXT" : "DATA/NEW.EXT"), "the descriptions")
          << at;
    }
  }
}

}  // namespace
}  // namespace kav::board
