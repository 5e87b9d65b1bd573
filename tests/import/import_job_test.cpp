// The import job on a board in a temporary directory: files and archives
// in the area's directory, the list and the .EXT file read back byte by
// byte in the board's layouts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/list_board.h"
#include "board/upload_date.h"
#include "external/archive_files.h"
#include "import/import_report_json.h"
#include "import_board.h"
#include "support/time_zone.h"

namespace kav::importjob {

using namespace testing;  // the board's bytes

namespace {

using data::FileRecord;

// Adds nothing to ImportBoard; it only gives these tests a suite name of their own.
class ImportJobTest : public ImportBoard {};

// Looks a file up by the name the report gives it and returns its reason as text, so a failed
// comparison prints a readable word. A name that was not skipped gives a text no reason matches,
// instead of an access to a missing element.
std::string reasonOf(const ImportReport& r, const std::string& name) {
  for (const SkippedFile& s : r.skipped)
    if (s.name == name) return reasonName(s.reason);
  return "not skipped";
}

// One run over a mixed directory, then the list checked byte by byte. OLD.ZIP keeps its place as
// the first entry and the new ones follow in name order: NEW, README, TEN.
TEST_F(ImportJobTest, NewFilesBecomeEntriesInNameOrderWithTheirDescriptions) {
  makeBoard();
  writeList("UP", {entry("OLD.ZIP", "kept as it is")});
  upFile("old.zip", "listed already");
  upFile("ten.zip", zipWithDiz(tenLines()));
  upFile("new.zip", zipWithDiz("A one-line description\r\n"));
  upFile("readme.txt", "no archive");
  upFile("long-name.zip", "x");
  upFile("two.dots.zip", "x");
  upFile("a b.zip", "x");
  upFile("a+b.zip", "x");
  upFile("toolong.text", "x");
  upFile("m\xFCsli.zip", "x");  // Latin-1 on the disk: no CP437 spelling
  // A directory inside the area is no file to import: it shows up neither among the four entries
  // nor among the six skipped names.
  makeDirectories("../FILES/UP/subdir");

  const ImportReport r = import();
  ASSERT_EQ(r.status, ImportStatus::done) << r.failure;

  const std::vector<FileRecord> entries = listEntries("UP");
  ASSERT_EQ(entries.size(), 4u);
  // The header record's size field holds the number of entries, so it has to grow with each one
  // added.
  EXPECT_EQ(listHeader("UP").size, 4);
  EXPECT_EQ(listNames("UP"),
            (std::vector<std::string>{"OLD     .ZIP", "NEW     .ZIP", "README  .TXT", "TEN     .ZIP"}));
  EXPECT_EQ(data::fieldText(entries[0].description), "kept as it is");

  // Every field as the board reads it: size from the disk, today's date
  // with its seconds as the record editor writes them, the new entry's
  // uploader and owner.
  const std::string bytes = readBytes(listFile("UP")).substr(2 * data::kFileRecordSize, data::kFileRecordSize);
  // Record 0 is the header and record 1 is OLD.ZIP, so the bytes cut out at two record sizes
  // belong to entries[1].
  const FileRecord& added = entries[1];
  // The explicit lengths take in the closing zero byte: 12 characters of name and the zero make
  // 13, which is also where the description starts.
  EXPECT_EQ(bytes.substr(0, 13), std::string("NEW     .ZIP\0", 13));
  EXPECT_EQ(bytes.substr(13, 23), std::string("A one-line description\0", 23));
  EXPECT_EQ(bytes.substr(72, 9), std::string("12/26/26\0", 9));
  EXPECT_EQ(bytes.substr(81, 13), std::string("Random #1 @1\0", 13));
  EXPECT_EQ(added.dateSeconds, board::uploadDateSeconds("12/26/26"));
  EXPECT_EQ(added.size, static_cast<std::int32_t>(std::filesystem::file_size(upPath("new.zip"))));
  EXPECT_EQ(added.ownerSystem, 1);
  EXPECT_EQ(added.ownerUser, 1);
  EXPECT_EQ(added.mask, 0);
  EXPECT_EQ(data::fieldText(entries[2].description), "");  // no archive, no description
  EXPECT_EQ(entries[2].size, 10);

  // Ten lines: the first as the description, the whole text as the
  // extended description under the entry's name field, bit 15 set.
  EXPECT_EQ(data::fieldText(entries[3].description), "Line 1 of the description");
  EXPECT_EQ(entries[3].mask, data::kDosEraDescribedFlag);
  std::string ten = tenLines();
  // The stored text has no line break after its last line, so those two bytes come off the
  // expected text.
  ten.resize(ten.size() - 2);
  EXPECT_EQ(readBytes(extFile("UP")), extEntryBytes("TEN     .ZIP", ten));

  // The names without an 8.3 form are skipped with the reason, and stay.
  EXPECT_EQ(r.skipped.size(), 6u);
  // Each name breaks the 8.3 form in its own way: nine characters before the dot, two dots, a
  // space, a plus sign, and an extension of four characters.
  for (const char* name : {"long-name.zip", "two.dots.zip", "a b.zip", "a+b.zip", "toolong.text"}) {
    EXPECT_EQ(reasonOf(r, name), "noShortName") << name;
    EXPECT_TRUE(fileThere(std::string("../FILES/UP/") + name)) << name;
  }
  // The report shows the byte it cannot spell as a question mark, while the file keeps its real
  // name on the disk.
  EXPECT_EQ(reasonOf(r, "m?sli.zip"), "noShortName");
  EXPECT_TRUE(fileThere("../FILES/UP/m\xFCsli.zip"));
  EXPECT_EQ(summaryText(r), "3 files imported, 6 skipped.");

  // Nothing new the second time.
  ImportOptions dry;
  dry.dryRun = true;
  // The six unusable names are still in the directory, so every run reports them again, also when
  // there is nothing to import.
  EXPECT_EQ(summaryText(import(dry)), "No new files, 6 skipped.");
  EXPECT_EQ(import().status, ImportStatus::nothingNew);
  EXPECT_EQ(listEntries("UP").size(), 4u);
}

TEST_F(ImportJobTest, DescriptionsAreCleanedCutAndNeverStoredRaw) {
  makeBoard();
  writeList("UP", {});
  std::string big;
  // Each line is "Long line ", a number, 60 dots and a line break: 73 bytes with one digit, 75
  // with three. The loop stops at 20,000 bytes or more, far past the limit that is tested.
  for (int i = 0; big.size() < 20000; ++i) big += "Long line " + std::to_string(i) + std::string(60, '.') + "\r\n";
  const struct {
    const char* file;
    std::string archive;
    std::string description;  // the entry's one line
    std::string extended;     // the .EXT text; empty: none, bit 15 clear
  } cases[] = {
      {"cp437.zip", zipWithDiz("K\x84se und \x94l\r\n"), "K\x84se und \x94l", ""},
      {"utf8.zip",
       zipWithDiz("Caf\xC3\xA9 \xC3\xBC"
                  "ber alles \xE2\x82\xAC\n2nd line\n"),
       "Caf\x82 \x81"
       "ber alles ?",
       "Caf\x82 \x81"
       "ber alles ?\r\n2nd line"},
      {"ansi.zip", zipWithDiz("\x1B[1;33mBright\x1B[0m\tTabbed\x07\r\n\r\n  indented  \r\n\x1A junk after EOF"),
       "Bright  Tabbed", "Bright  Tabbed\r\n\r\n  indented"},
      {"long1.zip", zipWithDiz(std::string(100, 'w')), std::string(58, 'w'), ""},
      {"big.zip", zipWithDiz(big), "Long line 0" + std::string(47, '.'), ""},
      {"sdi.zip", zipWithDiz("From DESC.SDI", "DESC.SDI"), "From DESC.SDI", ""},
      {"nodiz.zip", zipWithDiz(""), "", ""},
      {"damaged.zip", zipWithDiz("never read").substr(0, 40), "", ""},
  };
  for (const auto& c : cases) upFile(c.file, c.archive);

  const ImportReport r = import();
  ASSERT_EQ(r.status, ImportStatus::done) << r.failure;
  std::string expectedExt;  // the multi-line texts, in list order
  for (const auto& c : cases) {
    // The report is in name order and the table is not, so each case is found by its name on the
    // disk.
    const auto at = std::find_if(r.imported.begin(), r.imported.end(), [&](auto& f) { return f.diskName == c.file; });
    // Has to stop the test here, because the lines below read through the iterator.
    ASSERT_NE(at, r.imported.end()) << c.file;
    EXPECT_EQ(data::fieldText(at->record.description), c.description) << c.file;
    if (std::string(c.file) == "big.zip") {
      // Cut at the last whole line under 10,240 bytes.
      EXPECT_LE(at->extended.size(), 10240u);
      // With lines of at most 75 bytes, a text of 10,100 bytes or less would still have had room
      // for the next line, so the cut would have come too early.
      EXPECT_GT(at->extended.size(), 10100u);
      EXPECT_EQ(big.substr(0, at->extended.size()), at->extended);
      // What follows the cut in the source is a line break, which proves that no line was split
      // and that the break itself is not stored.
      EXPECT_EQ(big.substr(at->extended.size(), 2), "\r\n");
    } else {
      EXPECT_EQ(at->extended, c.extended) << c.file;
    }
    // Bit 15 and the extended text go together: a flag without a text, or a text without the flag,
    // fails here.
    EXPECT_EQ(at->record.mask, at->extended.empty() ? 0 : data::kDosEraDescribedFlag) << c.file;
  }
  // Built in the report's order and compared with the whole file, so a text stored for a one-line
  // description, or one in the wrong place, is noticed.
  for (const ImportedFile& f : r.imported)
    if (!f.extended.empty()) expectedExt += extEntryBytes(data::fieldText(f.record.fileName), f.extended);
  EXPECT_EQ(readBytes(extFile("UP")), expectedExt);
  EXPECT_EQ(listNames("UP").front(), "ANSI    .ZIP");
}

TEST_F(ImportJobTest, ArchivesOfTheRealToolsAndOfLzh) {
  makeBoard();
  writeList("UP", {});
  const std::string work = root + "/make";
  std::filesystem::create_directories(work);
  // The path starts at the board's directory, so ../../make is the work directory created above.
  // The 2000 equal letters make the file worth compressing; a very short one could end up merely
  // stored in the archive.
  writeBytes("../../make/FILE_ID.DIZ", "Made by zip\r\nand deflated\r\n" + std::string(2000, 'z') + "\r\n");
  writeBytes("../../make/PROG.EXE", std::string(5000, 'q'));
  test::makeWithTool(work, "/usr/bin/zip", {"-q", "-9", "real.zip", "PROG.EXE", "FILE_ID.DIZ"});
  // -y answers the archiver's questions with yes, so it cannot stop and wait for a key.
  test::makeWithTool(work, "/usr/bin/arj", {"a", "-y", "real.arj", "PROG.EXE", "FILE_ID.DIZ"});
  std::filesystem::copy_file(work + "/real.zip", upPath("real.zip"));
  std::filesystem::copy_file(work + "/real.arj", upPath("real.arj"));
  // The description's name is in lower case here and still has to be found.
  upFile("demo.lzh", test::lzhArchive({{"PROG.EXE", "pp"}, {"file_id.diz", "Packed by LHA\r\n"}}));
  // The unpacker of ARJ archives, as KAV.CFG names it: C:\UTIL\ARJ.EXE.
  std::filesystem::create_directories(driveC + "/UTIL");
  std::filesystem::copy_file(std::string(KAV_ADAPTER_DIR) + "/ARJ.EXE", driveC + "/UTIL/ARJ.EXE");
  // A virus scan in the screens is scanning what it unpacked meanwhile.
  writeBytes("98127391.981/SCANNED.EXE", "being scanned");

  const ImportReport r = import();
  ASSERT_EQ(r.status, ImportStatus::done) << r.failure;
  const std::vector<FileRecord> entries = listEntries("UP");
  ASSERT_EQ(entries.size(), 3u);
  // Two files share the name REAL, so their extensions decide the order, ARJ before ZIP.
  EXPECT_EQ(listNames("UP"), (std::vector<std::string>{"DEMO    .LZH", "REAL    .ARJ", "REAL    .ZIP"}));
  EXPECT_EQ(data::fieldText(entries[0].description), "Packed by LHA");
  EXPECT_EQ(data::fieldText(entries[1].description), "Made by zip");
  EXPECT_EQ(data::fieldText(entries[2].description), "Made by zip");
  EXPECT_EQ(entries[1].mask, data::kDosEraDescribedFlag);
  const std::string text = "Made by zip\r\nand deflated\r\n" + std::string(2000, 'z');
  EXPECT_EQ(readBytes(extFile("UP")), extEntryBytes("REAL    .ARJ", text) + extEntryBytes("REAL    .ZIP", text));
  // Entry 1 is REAL.ARJ, the archive that needs the program installed above; the report has to
  // tell that it went that way.
  EXPECT_EQ(r.imported.at(1).notes, std::vector<Text>{"read through the unpacker"});
  // The import's own work directory is gone again; the scan's is as it was.
  std::vector<std::string> left;
  // The names are collected first so that a failure can print the whole directory.
  for (const auto& e : std::filesystem::directory_iterator(board)) left.push_back(e.path().filename().string());
  // Exactly one may remain, the scan's 98127391.981. Two would mean that the import left its own
  // behind, none that it removed the scan's.
  EXPECT_EQ(std::count_if(left.begin(), left.end(), [](const std::string& n) { return n.ends_with(".981"); }), 1)
      << ::testing::PrintToString(left);
  EXPECT_EQ(readBytes("98127391.981/SCANNED.EXE"), "being scanned");
}

// Follows one file through both settings: doom.zip is held back because Games lists that name,
// then taken once duplicates are allowed.
TEST_F(ImportJobTest, ANameAnotherAreaListsIsADuplicateUnlessAllowed) {
  makeBoard();
  writeList("UP", {});
  writeList("GAMES", {entry("DOOM.ZIP", "in Games")});
  upFile("doom.zip", "12345");
  upFile("quake.zip", "1");

  ImportReport r = import();
  ASSERT_EQ(r.status, ImportStatus::done);
  EXPECT_EQ(listNames("UP"), std::vector<std::string>{"QUAKE   .ZIP"});
  EXPECT_EQ(reasonOf(r, "doom.zip"), "listedElsewhere");
  // The reason's words have to name the area that holds the other entry, here the one with index
  // 1.
  EXPECT_NE(r.skipped.at(0).words.find("Games #1"), std::string::npos) << r.skipped.at(0).words;

  ImportOptions allow;
  allow.allowDuplicates = true;
  r = import(allow);
  ASSERT_EQ(r.status, ImportStatus::done);
  // DOOM comes after QUAKE although it sorts before it: name order holds within one run, and a
  // later run adds at the end.
  EXPECT_EQ(listNames("UP"), (std::vector<std::string>{"QUAKE   .ZIP", "DOOM    .ZIP"}));

  // Another area's list that cannot be read is told: its names are not
  // known as duplicates.
  std::filesystem::remove(hostPath(listFile("GAMES")));
  // A directory in the place of the list makes it exist and yet be unreadable as a file.
  makeDirectories(listFile("GAMES"));
  upFile("heretic.zip", tools::makeZip({{"HERETIC.EXE", "1"}}));
  r = import();
  // An unreadable list elsewhere does not stop the import; only the check for duplicates is
  // weaker, and the warning says so.
  ASSERT_EQ(r.status, ImportStatus::done) << r.failure;
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("GAMES.DIR cannot be read"), std::string::npos) << r.warnings[0];
  EXPECT_EQ(nlohmann::json::parse(importReportJson(r))["warnings"].size(), 1u);
}

TEST_F(ImportJobTest, AFullAreaTakesOnlyWhatItsMaxFilesLeaves) {
  makeBoard(3);
  writeList("UP", {entry("ONE.ZIP"), entry("TWO.ZIP")});
  // Two of three places are taken, so one file fits. The files are made out of order to show that
  // a.zip wins by its name, not by when it was created.
  for (const char* name : {"c.zip", "a.zip", "b.zip"}) upFile(name, "x");
  const ImportReport r = import();
  ASSERT_EQ(r.status, ImportStatus::done);
  EXPECT_EQ(listNames("UP"), (std::vector<std::string>{"ONE     .ZIP", "TWO     .ZIP", "A       .ZIP"}));
  EXPECT_EQ(reasonOf(r, "b.zip"), "areaFull");
  EXPECT_EQ(reasonOf(r, "c.zip"), "areaFull");

  // A full area: nothing to write.
  EXPECT_EQ(import().status, ImportStatus::nothingNew);
  EXPECT_EQ(listEntries("UP").size(), 3u);
}

TEST_F(ImportJobTest, OptionsDryRunNamedFilesFileDateAndUploader) {
  makeBoard();
  writeList("UP", {entry("OLD.ZIP")});
  const std::string listBefore = readBytes(listFile("UP"));
  upFile("old.zip", "x");
  upFile("b.zip", zipWithDiz("two\r\nlines"));
  upFile("a.zip", "aa");
  // 15 June 1995, noon local time.
  struct tm when {};
  // Years count from 1900 and months from 0, so 95 and 5 mean June 1995. The -1 leaves it to
  // mktime to find out whether summer time applies.
  when.tm_year = 95, when.tm_mon = 5, when.tm_mday = 15, when.tm_hour = 12, when.tm_isdst = -1;
  std::filesystem::last_write_time(upPath("a.zip"), std::filesystem::file_time_type::clock::from_sys(
                                                        std::chrono::system_clock::from_time_t(mktime(&when))));

  ImportOptions dry;
  dry.dryRun = true;
  ImportReport r = import(dry);
  EXPECT_EQ(r.status, ImportStatus::dryRun);
  // A dry run reports what a real one would import. b.zip has two lines and would need an extended
  // description, so the missing .EXT file below shows that nothing was written.
  EXPECT_EQ(r.imported.size(), 2u);
  EXPECT_EQ(summaryText(r), "2 files would be imported.");
  EXPECT_EQ(readBytes(listFile("UP")), listBefore);
  EXPECT_FALSE(fileThere(extFile("UP")));

  ImportOptions named;
  // A.ZIP finds a.zip, so case does not matter. b.zip is not named and stays out of the list.
  named.names = {"A.ZIP", "missing.zip", "old.zip"};
  named.useFileDate = true;
  named.uploader = "Sysop #1 @1";
  r = import(named);
  ASSERT_EQ(r.status, ImportStatus::done);
  EXPECT_EQ(reasonOf(r, "missing.zip"), "notThere");
  // A listed file that was asked for by name is reported, while a run over the whole directory
  // passes over it without a word.
  EXPECT_EQ(reasonOf(r, "old.zip"), "alreadyListed");
  const std::vector<FileRecord> entries = listEntries("UP");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(data::fieldText(entries[1].fileName), "A       .ZIP");
  EXPECT_EQ(data::fieldText(entries[1].date), "06/15/95");
  // The entry takes the file's own time, so this equality depends on the file having been stamped
  // at noon.
  EXPECT_EQ(entries[1].dateSeconds, board::uploadDateSeconds("06/15/95"));
  EXPECT_EQ(data::fieldText(entries[1].upBy), "Sysop #1 @1");
}

// A list's two-digit years hold 1970 to 2069: a file dated outside them
// is dated with the import (noon on 12/26/26 here), and the report says so;
// the others keep their own time, to the second.
TEST_F(ImportJobTest, AFilesOwnDateTheListCannotHoldGivesWayToTheImportsDate) {
  // Fixes the zone because the dates in the table depend on it. Five hours west of Greenwich,
  // second 0 would be 19:00 on 12/31/69, outside the years a list can hold.
  const ScopedTimeZone zone("UTC0");
  makeBoard();
  writeList("UP", {});
  // modified is the time given to the file, seconds the time expected in its record; they differ
  // only for late.zip. A null note means that no remark about the date is expected. Keep the rows
  // in name order, since the checks below match them to the entries by position.
  const struct {
    const char* file;
    std::int64_t modified;
    const char* date;
    std::uint32_t seconds;
    const char* note;
  } cases[] = {
      {"epoch.zip", 0, "01/01/70", 0, nullptr},
      {"late.zip", 3642192000, "12/26/26", 1798286400,
       "dated today: its own date lies in 2085, outside the years 1970 to 2069 a list's dates can hold"},
      {"mid10.zip", 1267668000, "03/04/10", 1267668000, nullptr},  // 02:00 on 03/04/10
  };
  for (const auto& c : cases) {
    upFile(c.file, "x");
    std::filesystem::last_write_time(upPath(c.file), std::filesystem::file_time_type::clock::from_sys(
                                                         std::chrono::system_clock::from_time_t(c.modified)));
  }
  ImportOptions own;
  own.useFileDate = true;
  const ImportReport r = import(own);
  ASSERT_EQ(r.status, ImportStatus::done) << r.failure;
  ASSERT_EQ(r.imported.size(), 3u);
  const std::string list = readBytes(listFile("UP"));
  for (std::size_t i = 0; i < 3; ++i) {
    // One record further than the index, because the header comes first.
    const std::string record = list.substr((i + 1) * kRecord, kRecord);
    EXPECT_EQ(record.substr(72, 9), std::string(cases[i].date) + '\0') << cases[i].file;
    EXPECT_EQ(u32At(record, 136), cases[i].seconds) << cases[i].file;
    const std::vector<Text>& notes = r.imported[i].notes;
    // A file may carry other notes too, so only a first note that begins with "dated" counts as
    // the one about the date.
    const Text dateNote = !notes.empty() && notes.front().starts_with("dated") ? notes.front() : Text();
    EXPECT_EQ(dateNote, cases[i].note ? cases[i].note : "") << cases[i].file;
  }
}

TEST_F(ImportJobTest, ANameWithNationalLettersIsListedInCodePage437AndFoundAgain) {
  makeBoard();
  writeList("UP", {});
  // The literal is split before "ck" because c is a hex digit and would otherwise become part of
  // the escape.
  upFile("m\xC3\xBCsli.zip", zipWithDiz("Fr\x81hst\x81"
                                        "ck"));  // UTF-8 on the disk, a CP437 DIZ
  ImportReport r = import();
  ASSERT_EQ(r.status, ImportStatus::done) << r.failure;
  // The two UTF-8 bytes of the letter become one byte, the capital in code page 437. The name then
  // has five characters and three spaces fill it up to eight.
  EXPECT_EQ(listNames("UP"), std::vector<std::string>{"M\x9ASLI   .ZIP"});
  EXPECT_EQ(data::fieldText(listEntries("UP")[0].description),
            "Fr\x81hst\x81"
            "ck");
  // The listed name is the file's: nothing new the next time.
  EXPECT_EQ(import().status, ImportStatus::nothingNew);
}

TEST_F(ImportJobTest, ListsOf144ByteRecordsAreReadAndAddedToInTheirOwnSize) {
  constexpr std::size_t kShort = 144;
  // Cuts a record of the longer layout down to 144 bytes, which works because the fields checked
  // here start at the same offsets in both.
  auto shortRecord = [](const std::string& name) { return entryBytes({.name = name}, "old").substr(0, kShort); };
  makeBoard();
  const std::string upBefore = headerBytes(1).substr(0, kShort) + shortRecord("OLD     .ZIP");
  writeBytes(listFile("UP"), upBefore);
  // The other area's list is short as well, so finding DOOM there shows that the search for
  // duplicates also recognizes this record size.
  writeBytes(listFile("GAMES"), headerBytes(1).substr(0, kShort) + shortRecord("DOOM    .ZIP"));
  upFile("old.zip", "listed already");
  upFile("doom.zip", "listed in Games");
  upFile("new.zip", zipWithDiz("New one\r\nsecond line"));

  // An uploader longer than that layout's field stops before the file's
  // actual date.
  ImportOptions options;
  options.uploader = std::string(50, 'u');
  const ImportReport r = import(options);
  ASSERT_EQ(r.status, ImportStatus::done) << r.failure;
  EXPECT_EQ(r.entriesBefore, 1u);
  ASSERT_EQ(r.imported.size(), 1u);
  EXPECT_EQ(r.imported[0].diskName, "new.zip");
  EXPECT_EQ(reasonOf(r, "doom.zip"), "listedElsewhere");
  const std::string list = readBytes(listFile("UP"));
  // Header, OLD and NEW at 144 bytes each. A new entry written in the longer layout would change
  // the total and shift every later record.
  ASSERT_EQ(list.size(), 3 * kShort);
  EXPECT_EQ(u32At(list, 140), 2u);  // the header counts the new entry
  EXPECT_EQ(list.substr(kShort, kShort), upBefore.substr(kShort));
  EXPECT_EQ(list.substr(2 * kShort, 21), std::string("NEW     .ZIP\0New one\0", 21));
  EXPECT_EQ(u32At(list, 2 * kShort + 140), std::filesystem::file_size(upPath("new.zip")));
  // Of the 50 letters 36 are kept, at offsets 81 to 116, and the ten bytes after them have to be
  // zero.
  EXPECT_EQ(list.substr(2 * kShort + 81, 46), std::string(36, 'u') + std::string(10, '\0'));
}

TEST_F(ImportJobTest, AListWhoseRecordSizeCannotBeToldIsNeverWritten) {
  makeBoard();
  // A count of 5 in a file of 200 bytes whose second record holds no name.
  std::string odd = headerBytes(5) + std::string(54, '#');
  // Five entries and the header need six records, 864 bytes even at 144 each, so the count cannot
  // settle the size of a record in this file.
  writeBytes(listFile("UP"), odd);
  upFile("new.zip", zipWithDiz("two\r\nlines"));
  const ImportReport r = import();
  EXPECT_EQ(r.status, ImportStatus::listUnreadable);
  EXPECT_NE(r.failure.find("read-only"), std::string::npos) << r.failure;
  EXPECT_TRUE(r.imported.empty());
  // Neither file may be touched: the list keeps its bytes, and no .EXT file appears although the
  // new archive has a description of two lines.
  EXPECT_EQ(readBytes(listFile("UP")), odd);
  EXPECT_FALSE(fileThere(extFile("UP")));
}

TEST_F(ImportJobTest, AnUnreachableDirectoryChangesNothing) {
  // The board gets a single area, whose files lie on drive D.
  makeAreas({{"Cdrom", "UP", "D:\\FILES\\"}});
  writeList("UP", {entry("OLD.ZIP")});
  const std::string before = readBytes(listFile("UP"));
  const ImportReport r = import();
  EXPECT_EQ(r.status, ImportStatus::noDirectory);
  // The failure has to name KAV_DRIVE_D, so the reader learns which drive could not be reached.
  EXPECT_NE(r.failure.find("KAV_DRIVE_D"), std::string::npos) << r.failure;
  EXPECT_EQ(readBytes(listFile("UP")), before);
  // With one area on the board, index 7 names none, which is a status of its own and not a missing
  // directory.
  EXPECT_EQ(runImport(bbs(), data::AreaNumber::fromIndex(7), {}).status, ImportStatus::noSuchArea);
}

TEST_F(ImportJobTest, AnOpenListIsToldToBeReadAgainAndTheJsonFormCarriesEveryField) {
  makeBoard();
  writeList("UP", {entry("OLD.ZIP")});
  // A description left behind by a deleted entry of the same name would
  // hide the new one: it goes; the others stay in their order.
  writeBytes(extFile("UP"), extEntryBytes("NEW     .ZIP", "stale") + extEntryBytes("OLD     .ZIP", "kept"));
  // Opened before the import, so this list holds one entry and knows nothing of the one about to
  // be written.
  ASSERT_TRUE(openList().open(bbs(), data::AreaNumber::fromIndex(0)));
  upFile("new.zip", zipWithDiz("Caf\xC3\xA9\r\nline 2"));
  const ImportReport r = import();
  ASSERT_EQ(r.status, ImportStatus::done) << r.failure;
  // Tells whoever holds the list open that it is out of date; only the reopen below brings in the
  // second entry.
  EXPECT_TRUE(r.wroteList());
  ASSERT_TRUE(openList().reopen());
  EXPECT_EQ(openList().entryCount(), 2);
  EXPECT_EQ(readBytes(extFile("UP")),
            extEntryBytes("OLD     .ZIP", "kept") + extEntryBytes("NEW     .ZIP", "Caf\x82\r\nline 2"));

  const nlohmann::json j = nlohmann::json::parse(importReportJson(r));
  EXPECT_EQ(j["status"], "done");
  EXPECT_EQ(j["title"], "Uploads #0");
  ASSERT_EQ(j["imported"].size(), 1u);
  const auto& e = j["imported"][0];
  // file is the name on the disk, name the padded form that stands in the list.
  EXPECT_EQ(e["file"], "new.zip");
  EXPECT_EQ(e["name"], "NEW     .ZIP");
  EXPECT_EQ(e["description"], "Caf\xC3\xA9");  // UTF-8 again in JSON
  EXPECT_EQ(e["extended"], "Caf\xC3\xA9\r\nline 2");
  // Bit 15 as a number, set because the description has a second line.
  EXPECT_EQ(e["mask"], 32768);
  EXPECT_EQ(e["source"], "FILE_ID.DIZ");
  EXPECT_EQ(e["date"], "12/26/26");
  EXPECT_EQ(e["uploader"], "Random #1 @1");
}

}  // namespace
}  // namespace kav::importjob
