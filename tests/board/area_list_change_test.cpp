// Inserting and removing areas at the data level: the names a new area's
// files get, which areas share files, and what is on the disk after a
// failure or a kill at every step of an insert or a removal.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "board/area_list_change.h"
#include "board/area_record_edit.h"
#include "data/area_list.h"
#include "platform/clock.h"
#include "platform/io_errors.h"
#include "support/board_bytes.h"
#include "support/board_lists.h"
#include "support/fault_file_system.h"

namespace kav::board {

using namespace testing;  // the board's bytes

namespace {

class AreaListChangeTest : public testing::BoardListsFixture {};

// A name is taken when its .DIR or its .EXT exists in DATA, as a file or a directory, or when an
// area's record holds it in any case. The last row needs all of this: NEW.DIR rules out NEW,
// NEW1.EXT rules out NEW1 and the record rules out NEW2, which leaves NEW3.
TEST_F(AreaListChangeTest, NewAreaFilesGetANameNothingUses) {
  const struct {
    const char* what;
    std::vector<const char*> files;      // in DATA
    std::vector<const char*> areaNames;  // file names of the areas
    const char* expected;
  } cases[] = {
      {"nothing there", {}, {"SYSOP", "UPLOADS"}, "NEW"},
      {"NEW.DIR left by an earlier new area", {"NEW.DIR"}, {"SYSOP"}, "NEW1"},
      {"only NEW.EXT", {"NEW.EXT"}, {"SYSOP"}, "NEW1"},
      {"an area named new, without files", {}, {"SYSOP", "new"}, "NEW1"},
      {"a directory NEW.DIR", {"NEW.DIR/"}, {"SYSOP"}, "NEW1"},
      {"NEW and NEW1 taken, NEW2 by an area", {"NEW.DIR", "NEW1.EXT"}, {"NEW2"}, "NEW3"},
  };
  for (const auto& c : cases) {
    // Each row starts from an empty DATA, or the files of the row before would still take their
    // names.
    std::filesystem::remove_all(hostPath("DATA"));
    makeDirectories("DATA");
    for (const char* f : c.files) {
      std::string name = f;
      if (name.back() == '/')
        makeDirectories("DATA/" + name);
      else
        writeBytes("DATA/" + name, "kept");
    }
    std::vector<std::string> records;
    for (const char* n : c.areaNames) records.push_back(areaRecordBytes("Area", n, "C:\\"));
    writeAreaRecords(records);
    EXPECT_EQ(unusedNewFileName(bbs()), c.expected) << c.what;
  }
}

// Such a board reads dirs.json alone and writes DIRS.DAT over from it at
// its next save: every change goes into dirs.json, as the board saves it --
// the other areas' objects untouched, a copy of the list before the change,
// and DIRS.DAT written from the same areas.
TEST_F(AreaListChangeTest, EveryChangeOfTheAreaListGoesIntoDirsJsonWithDirsDatInStep) {
  const std::string sysop = R"(
        {
            "name": "Sysop",
            "filename": "SYSOP",
            "path": "dloads/sysop/",
            "acs": "user.dsl >= 100",
            "maxfiles": 50,
            "mask": 0,
            "area_tags": [],
            "conf": ""
        })";
  // Misc holds what a rewrite could lose: a nested area_tags entry and the key "later", which no
  // edit here sets. Both have to come back byte for byte after an insert behind it and an edit of
  // another area.
  const std::string misc = R"(
        {
            "name": "Misc",
            "filename": "misc",
            "path": "dloads/misc/",
            "acs": "user.sl >= 20",
            "maxfiles": 500,
            "mask": 8,
            "area_tags": [
                {
                    "area_tag": "WWIVFILES",
                    "net_uuid": "5f1d2c9e"
                }
            ],
            "conf": "A",
            "later": true
        })";
  // Each object begins with its own line break and indent, so a comma alone joins them. The result
  // is compared as whole text, so the save has to match it down to the last brace, which has no
  // line break after it.
  const auto listOf = [](const std::vector<std::string>& dirs) {
    std::string text = "{\n    \"version\": 1,\n    \"dirs\": [";
    for (std::size_t i = 0; i < dirs.size(); ++i) text += (i ? "," : "") + dirs[i];
    return text + "\n    ]\n}";
  };
  const std::string before = listOf({sysop, misc});
  writeBytes("DATA/dirs.json", before);
  writeBytes("DATA/misc.dir", "misc list");
  writeBytes("DATA/misc.ext", "misc descriptions");
  // DIRS.DAT as a board older than dirs.json left it.
  writeAreaRecords({areaRecordBytes("Stale", "STALE", "C:\\STALE\\")});
  // The backup names come from this clock: 2027-01-04 17:18:07 gives the ending 20270104171807.
  // The test moves it by hand, so the names can be written out in full below.
  platform::FakeClock clock({2027, 1, 4, 17, 18, 7});
  platform::setClock(&clock);
  const auto dirsDat = [](const std::vector<AreaSpec>& areas) { return areaListBytes(areas); };

  // Indexes count from 0, so the highlighted area is Misc and the new one goes in behind it, at
  // the end of the list.
  const AreaChange added = insertNewArea(bbs(), data::AreaNumber::fromIndex(1));
  EXPECT_TRUE(added.done) << added.problem;
  EXPECT_EQ(added.problem, "");
  const std::string fresh = R"(
        {
            "name": "NEW",
            "filename": "NEW",
            "path": "C:\\",
            "acs": "user.dsl >= 10",
            "maxfiles": 499,
            "mask": 0,
            "area_tags": [],
            "conf": ""
        })";
  EXPECT_EQ(readBytes("DATA/dirs.json"), listOf({sysop, misc, fresh}));
  EXPECT_EQ(readBytes("DATA/dirs.json.backup.20270104171807"), before);
  // dsl, age and dar 0 for areas whose access is a text, as the board writes them.
  EXPECT_EQ(dirs(), dirsDat({{"Sysop", "SYSOP", "dloads/sysop/", 0, 0, 0, 50, 0},
                             {"Misc", "misc", "dloads/misc/", 0, 0, 0, 500, 8},
                             {"NEW", "NEW", "C:\\", 0, 0, 0, 499, 0}}));

  // A thousand moves the clock by one second, from 18:07 to 18:08, so the next save gets a backup
  // name of its own and the first copy stays as it was.
  clock.advance(1000);
  data::AreaRecord record;
  ASSERT_TRUE(bbs().readArea(2, record));
  unsigned index = 2;
  // The edit starts from the values the record gives, so that only the three fields set below
  // differ from what the save is told they started from.
  AreaFieldValues edited = fieldValuesOf(record);
  EXPECT_TRUE(edited.accessIsText);
  edited.name = "Uploads";
  // Typed with a blank on either side; the text expected in dirs.json has neither.
  edited.acs = " user.sl >= 30 ";
  edited.conferences = "AB";
  const AreaChange saved = saveAreaEdits(bbs(), index, record, fieldValuesOf(record), edited);
  EXPECT_TRUE(saved.done) << saved.problem;
  EXPECT_EQ(saved.problem, "");
  // The expected object is the inserted one with three texts replaced. The first NEW found is the
  // title, since "name" comes before "filename", so the file name stays NEW and no file has to be
  // renamed.
  std::string uploads = fresh;
  uploads.replace(uploads.find("NEW"), 3, "Uploads");
  uploads.replace(uploads.find("user.dsl >= 10"), 14, "user.sl >= 30");
  uploads.replace(uploads.find("\"conf\": \"\""), 10, "\"conf\": \"AB\"");
  EXPECT_EQ(readBytes("DATA/dirs.json"), listOf({sysop, misc, uploads}));
  EXPECT_EQ(readBytes("DATA/dirs.json.backup.20270104171808"), listOf({sysop, misc, fresh}));

  clock.advance(1000);
  // Index 1 is still Misc, as the new area went in behind it. With true given, its misc.dir and
  // misc.ext go too, while Uploads moves up to index 1.
  const AreaChange removed = removeArea(bbs(), data::AreaNumber::fromIndex(1), true);
  EXPECT_TRUE(removed.done) << removed.problem;
  EXPECT_EQ(removed.problem, "");
  EXPECT_EQ(readBytes("DATA/dirs.json"), listOf({sysop, uploads}));
  EXPECT_EQ(dirs(), dirsDat({{"Sysop", "SYSOP", "dloads/sysop/", 0, 0, 0, 50, 0},
                             {"Uploads", "NEW", "C:\\", 0, 0, 0, 499, 0}}));
  EXPECT_FALSE(fileThere("DATA/misc.dir"));
  EXPECT_FALSE(fileThere("DATA/misc.ext"));
  EXPECT_EQ(bbs().areaCount(), 2u);
  // The clock is a local of this test, so the platform must let go of its address before the test
  // returns.
  platform::setClock(nullptr);
}

TEST_F(AreaListChangeTest, AreasSharingFilesAreFoundWhateverTheCase) {
  writeAreaRecords({areaRecordBytes("Sysop", "SYSOP", "C:\\"), areaRecordBytes("Uploads", "UPLOADS", "C:\\"),
                    areaRecordBytes("Games", "uploads", "C:\\"), areaRecordBytes("Misc", "UPLOADS2", "C:\\"),
                    areaRecordBytes("Old uploads", "UPLOADS", "C:\\")});
  using data::AreaNumber;
  // The area asked about is left out of its own answer, and the others come in list order: 2, 3
  // and 5 share one name, so 2 gives 3 and 5, and 3 gives 2 and 5.
  EXPECT_EQ(areasSharingFiles(bbs(), AreaNumber::fromNumber(2)),
            (std::vector<AreaNumber>{AreaNumber::fromNumber(3), AreaNumber::fromNumber(5)}));
  EXPECT_EQ(areasSharingFiles(bbs(), AreaNumber::fromNumber(3)),
            (std::vector<AreaNumber>{AreaNumber::fromNumber(2), AreaNumber::fromNumber(5)}));
  EXPECT_TRUE(areasSharingFiles(bbs(), data::AreaNumber::fromNumber(1)).empty());
  // UPLOADS2 only begins like UPLOADS; the whole name has to match.
  EXPECT_TRUE(areasSharingFiles(bbs(), data::AreaNumber::fromNumber(4)).empty());
}

// Every operation of an insert or a removal made to fail once, and the
// process killed before every operation: DIRS.DAT is the old list or the
// new one, and the area's files are there whenever a record names them.
class AreaListChangeFaultTest : public testing::BoardListsFixture {
 protected:
  // The records are made once and only read afterwards, so every run starts from the same list and
  // can be compared with it. File names count from 0: area number 2 has AREA1.
  void SetUp() override {
    BoardListsFixture::SetUp();
    for (int i = 0; i < 3; ++i) {
      std::string n = std::to_string(i);
      oldRecords.push_back(areaRecordBytes("Area " + n, "AREA" + n, "C:\\FILES\\A" + n + "\\"));
    }
  }

  void startRun() {
    std::filesystem::remove_all(hostPath("DATA"));
    // This file lies beside DATA, not in it, so clearing DATA would leave one from an earlier run
    // in place. Removing it when it is not there is no error.
    std::filesystem::remove(hostPath("$0$0$0$0.$0$"));
    makeDirectories("DATA");
    for (int i = 0; i < 3; ++i) {
      writeBytes("DATA/AREA" + std::to_string(i) + ".DIR", "list " + std::to_string(i));
      writeBytes("DATA/AREA" + std::to_string(i) + ".EXT", "descriptions " + std::to_string(i));
    }
    writeAreaRecords(oldRecords);
  }

  std::string oldList() const { return oldRecords[0] + oldRecords[1] + oldRecords[2]; }

  // `check` gets whether the run was killed and what the change reported.
  void prove(const std::function<AreaChange()>& change, const std::string& newList,
             const std::function<void(bool killed, const AreaChange&, const std::string& at)>& check) {
    // The first run has no fault and counts the file operations of the change; that count then
    // bounds both loops. A change of 20 operations is run 1 + 2 * 20 = 41 times, each time on a
    // disk laid out anew.
    std::uint64_t count = 0;
    {
      startRun();
      // Made only after startRun, so that laying out the disk is neither counted nor made to fail.
      testing::FaultFileSystem faults;
      AreaChange c = change();
      // Taken right after the change, before the checks below read the disk, so that it holds the
      // operations of the change alone.
      count = faults.operations();
      EXPECT_TRUE(c.done);
      EXPECT_EQ(c.problem, "");
      EXPECT_EQ(dirs(), newList);
      check(false, c, "no fault");
    }
    for (bool killed : {false, true}) {
      for (std::uint64_t k = 1; k <= count; ++k) {
        startRun();
        AreaChange c;
        {
          testing::FaultFileSystem faults;
          // To be killed before operation k, a run is allowed k - 1 operations; with k = 1 it gets
          // none. In the other mode operation k alone fails and the change goes on, so its own
          // cleaning up is tested as well.
          if (killed)
            faults.crashAfter(k - 1);
          else
            faults.failOperation(k);
          c = change();
        }
        const std::string at = (killed ? "killed before operation " : "operation failing: ") + std::to_string(k);
        const std::string list = dirs();
        EXPECT_TRUE(list == oldList() || list == newList) << at;
        // The result has to agree with the disk in both directions, even when killed: once the new
        // list is in place the change counts as done, and whatever went wrong later is told in the
        // problem only.
        EXPECT_EQ(c.done, list == newList) << at;
        if (!c.done) {
          EXPECT_NE(c.problem, "") << at;
        }
        if (!killed) {
          // Told in words, and nothing left pending; a DIRS.DAT that could
          // not be opened again keeps why, for the count that ends the run.
          unsigned areas = 0;
          // The two must agree: the count may fail only when the list file is closed, and must
          // fail then.
          EXPECT_EQ(!bbs().countAreas(areas), !bbs().areaListFile().isOpen()) << at << ": " << c.problem;
        }
        check(killed, c, at);
      }
    }
  }

  std::vector<std::string> oldRecords;
};

TEST_F(AreaListChangeFaultTest, InsertKeepsTheListWholeAndCreatesTheFilesFirst) {
  // The new record starts as a copy of the highlighted one, area number 2 or oldRecords[1], with
  // the junk behind its NULs, and stands right after it in the list.
  const std::string fresh = newAreaRecordBytes(oldRecords[1]);
  const std::string newList = oldRecords[0] + oldRecords[1] + fresh + oldRecords[2];

  prove([this] { return insertNewArea(bbs(), data::AreaNumber::fromNumber(2)); }, newList,
        [&](bool killed, const AreaChange& c, const std::string& at) {
          if (c.done) {
            EXPECT_EQ(readBytes("DATA/NEW.DIR"), newListHeaderBytes()) << at;
            EXPECT_TRUE(fileThere("DATA/NEW.EXT")) << at;
            EXPECT_EQ(readBytes("DATA/NEW.EXT"), "") << at;
          } else if (!killed) {
            // A change that failed but went on running has to take back the files it made, or the
            // next insert would find NEW taken and use NEW1. A killed one cannot clean up, so
            // NEW.DIR may stay, but only with its whole header.
            EXPECT_FALSE(fileThere("DATA/NEW.DIR")) << at;
            EXPECT_FALSE(fileThere("DATA/NEW.EXT")) << at;
          } else if (fileThere("DATA/NEW.DIR")) {
            EXPECT_EQ(readBytes("DATA/NEW.DIR"), newListHeaderBytes()) << at;  // never half a header
          }
          for (int i = 0; i < 3; ++i)
            EXPECT_EQ(readBytes("DATA/AREA" + std::to_string(i) + ".DIR"), "list " + std::to_string(i)) << at;
        });
}

TEST_F(AreaListChangeFaultTest, RemovalErasesTheFilesOnlyOnceNoRecordNamesThem) {
  const std::string newList = oldRecords[0] + oldRecords[2];
  prove([this] { return removeArea(bbs(), data::AreaNumber::fromNumber(2), true); }, newList,
        [&](bool killed, const AreaChange& c, const std::string& at) {
          // Not done means that the record of area number 2 is still in the list, so both of its
          // files must be there with their content.
          if (!c.done) {
            EXPECT_EQ(readBytes("DATA/AREA1.DIR"), "list 1") << at;
            EXPECT_EQ(readBytes("DATA/AREA1.EXT"), "descriptions 1") << at;
          } else if (!killed && c.problem.empty()) {
            // Both files are sure to be gone only when the run finished with no problem to tell. A
            // run killed after the new list was in place may leave them behind, where no record
            // names them any more.
            EXPECT_FALSE(fileThere("DATA/AREA1.DIR")) << at;
            EXPECT_FALSE(fileThere("DATA/AREA1.EXT")) << at;
          }
          if (fileThere("DATA/AREA1.DIR") && c.done && !killed) {
            EXPECT_NE(c.problem, "") << at << ": a file that stays is told";
          }
          // The neighbours, areas number 1 and 3, keep both files whatever happens to the one
          // between them.
          for (int i : {0, 2}) {
            EXPECT_EQ(readBytes("DATA/AREA" + std::to_string(i) + ".DIR"), "list " + std::to_string(i)) << at;
            EXPECT_EQ(readBytes("DATA/AREA" + std::to_string(i) + ".EXT"), "descriptions " + std::to_string(i)) << at;
          }
        });
}

}  // namespace
}  // namespace kav::board
