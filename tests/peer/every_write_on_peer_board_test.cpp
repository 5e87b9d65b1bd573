// Every command of kav that writes the board's files, one row each -- the
// jobs and the keys of both screen levels -- on a board the board's own
// programs made and filled.  After each, the board's programs list what the
// operator did (`wwivutil files areas`, `files list --ext N`) and their
// repair tool finds nothing to fix.  The other way round as well: what the
// board's programs add after kav wrote, kav shows and keeps as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/support/tmux_session.h"
#include "kav_on_peer.h"
#include "support/peer_board.h"
#include "tools/zip_writer.h"

namespace kav::testing {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<PeerEntry>;

// The entries the fixture's board starts with, as the board lists them.
const PeerEntry kReadme{1, "readme.txt", "A readme", {}};
// foo.zip is added with no description of its own: the first line of its DIZ becomes the
// description and the other two the extended lines. The number is the entry's place in the
// listing, counted from 1.
const PeerEntry kFoo{2, "foo.zip", "Foo from its DIZ", {"Second line of the DIZ.", "Third line"}};
const PeerEntry kOld{3, "old.txt", "An old file", {}};
const PeerEntry kBar{1, "bar.txt", "Bar", {"line one", "line two"}};

// Takes the entry by value, so the shared constant keeps its own number. When foo.zip leaves the
// Sysop area, for example, old.txt moves up from 3 to 2 and the row expects numbered(kOld, 2).
PeerEntry numbered(PeerEntry entry, int number) {
  entry.number = number;
  return entry;
}

// An archive with a comment, for the commands that take the comment out.
std::string fooArchive() { return tools::makeZip({{.name = "FOO.TXT", .content = "foo\n"}}, "Call our board!"); }

// The board's duplicate-upload index (data/allow.dat), as its utility
// lists it.
std::set<std::string> allowIndex(const PeerBoard& board) {
  // A set, so that a comparison does not hang on the order in which the utility prints the names.
  std::set<std::string> names;
  std::istringstream lines(board.wwivutil({"files", "allow", "list"}).standardOutput);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) names.insert(line);
  return names;
}

// The entries of a listing by name, for the commands whose order of the
// new entries is not what the row looks at.
std::set<std::string> namesListed(const PeerListing& listing) {
  // A set would hide a name listed twice, so expectTwoImported checks the listing's count beside
  // it.
  std::set<std::string> names;
  for (const PeerEntry& entry : listing.entries) names.insert(entry.fileName);
  return names;
}

// The pointer goes into the listing given, so the caller keeps that listing in a variable for as
// long as it uses the entry. It is null for a name that is not listed; callers assert on that
// before they read through it.
const PeerEntry* listed(const PeerListing& listing, const std::string& name) {
  for (const PeerEntry& entry : listing.entries)
    if (entry.fileName == name) return &entry;
  return nullptr;
}

// Area 0 (Sysop) lists, newest first: readme.txt, foo.zip (described, from
// its DIZ), old.txt; area 1 (Miscellaneous): bar.txt (described).  The
// board's index of uploads knows the four names.
void fillBoard(PeerBoard& board) {
  // The order of these calls makes the numbers: each upload goes in front of the earlier ones, so
  // old.txt, added first, ends as entry 3 and readme.txt, added last, as entry 1. The constants
  // above count on it.
  board.addFile(0, "old.txt", "old\n", "An old file");
  board.addFile(0, "foo.zip", fooArchive(), "", {.diz = "Foo from its DIZ\nSecond line of the DIZ.\nThird line\n"});
  board.addFile(0, "readme.txt", "read me\n", "A readme");
  board.addFile(1, "bar.txt", "bar\n", "Bar", {.ext = "line one\nline two"});
  // The names are put in the index by a command of their own. The rows about the index start from
  // these four and expect names to join or leave them.
  for (const char* name : {"old.txt", "foo.zip", "readme.txt", "bar.txt"})
    board.wwivutil({"files", "allow", "add", name});
}

// kav's screens on the board.  The drive C: of kav's settings (where the
// archivers are) is a folder beside the board.
class Screens {
 public:
  // Returns with kav running and its area list on the screen, so a row can send keys at once. The
  // check is an EXPECT because gtest's ASSERT macros return from the function they are in, which a
  // constructor does not allow.
  explicit Screens(const PeerBoard& board) {
    e2e::TmuxOptions options = kavScreens(board);
    options.environment.emplace_back("KAV_DRIVE_C", board.path("../drive-c"));
    t = std::make_unique<e2e::TmuxSession>(options);
    EXPECT_TRUE(t->waitForText("[ Directory Listing ]")) << t->screenText();
  }

  // Into the file list of the area `down` rows below the first.
  void files(int down, const std::string& title) {
    // Counts from the first area, so it is meant for a screen on which the highlight has not moved
    // yet. The title may carry the record count, as in "Sysop #0, 3 Records", which then checks
    // the starting state as well. A failed ASSERT leaves this helper alone: the caller's next
    // steps still run, and runRow stops after them.
    for (int i = 0; i < down; ++i) t->sendKeys({"Down"});
    t->sendKeys({"f"});
    ASSERT_TRUE(t->waitForText("[ File Listing: " + title)) << t->screenText();
  }
  // The highlight on the entry `down` rows below the first, whose name the
  // panel then shows.
  void onEntry(int down, const std::string& shownName) {
    // Home comes first so that `down` counts from the top wherever the highlight was. Rows that
    // tag two entries call this twice and rely on it.
    t->sendKeys({"Home"});
    for (int i = 0; i < down; ++i) t->sendKeys({"Down"});
    ASSERT_TRUE(waitForText("Name ▀  " + shownName + " ")) << shownName;
  }
  void keys(const std::vector<std::string>& names) { t->sendKeys(names); }
  void text(const std::string& literal) { t->sendText(literal); }
  // On a timeout the comma expression records the screen as a failure and then yields false. The
  // failure therefore counts even where a caller does not look at the result.
  bool waitForText(const std::string& text) { return t->waitForText(text) || (print(), false); }
  bool waitUntilGone(const std::string& text) {
    return t->waitFor([&] { return t->screenText().find(text) == std::string::npos; }) || (print(), false);
  }
  // A question on the screen, and the key that answers it.
  void answer(const std::string& question, const std::string& key) {
    // The key goes out once the question is on the screen, and the helper returns once the
    // question is gone. Without the second wait, the next key could reach the old prompt, or the
    // next wait could match a screen about to change. The text given must thus be one that the
    // following screen does not show.
    ASSERT_TRUE(waitForText(question));
    t->sendKeys({key});
    ASSERT_TRUE(waitUntilGone(question));
  }
  // A message in a window of its own, and a key to take it away.
  void dismiss(const std::string& message) { answer(message, "Enter"); }
  // Rows that went into a file list end with this one, rows that stayed on the area list with
  // leave(). Either way kav is told to quit before the board's programs look at the files.
  void leaveFromFiles() { leaveKavFromTheFileLevel(*t); }
  void leave() { leaveKav(*t); }

 private:
  // ADD_FAILURE does not return from the function, so it can be used under the helpers that return
  // bool.
  void print() { ADD_FAILURE() << t->screenText(); }
  // A pointer, because the session is made in the constructor's body, after its options have been
  // completed.
  std::unique_ptr<e2e::TmuxSession> t;
};

// One command that writes: what it is given on disk first (`prepare`, may
// be empty), kav's run, and what the board's programs must show after it.
struct Row {
  // Also the last part of the test's name, through rowName, so it must be unique among the rows
  // and made of letters and digits.
  std::string name;
  // Runs after fillBoard and before kav starts. A row with nothing to prepare gives {}, which
  // runRow tests for, since calling an empty std::function throws.
  std::function<void(PeerBoard&)> prepare;
  std::function<void(PeerBoard&)> run;
  // Gets the board as const: this step reads what the command left and is not meant to change it.
  std::function<void(const PeerBoard&)> expect;
};

// gtest finds this by argument-dependent lookup, so it has to stay in Row's namespace. Without it
// a failing row would be printed as raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }
std::string rowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

// gtest builds a new fixture for each test, so each row gets a freshly filled board and no row
// sees what another one wrote.
class EveryWriteOnPeerBoardTest : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override { fillBoard(board); }

  // The row's command, then what every write must leave: the board lists
  // every area it has, and its repair tool finds nothing to fix.
  void runRow(const Row& row) {
    if (row.prepare) row.prepare(board);
    // A fatal failure inside a called function returns from that function alone. The wrapper
    // carries it up, so that after a run that failed the expectations are not checked against a
    // half-done board.
    ASSERT_NO_FATAL_FAILURE(row.run(board));
    ASSERT_NO_FATAL_FAILURE(row.expect(board));
    // The areas are asked for after the command, so an area just added is listed too and a deleted
    // one is not looked for.
    for (const PeerArea& area : board.areas()) {
      SCOPED_TRACE(area.name);
      EXPECT_EQ(board.files(area.number).areaName, area.name);
    }
    expectNothingToRepair(board);
  }

  PeerBoard board{PeerBoard::Config::withConfigDat};
};

// --- What the rows do.

void job(PeerBoard& board, std::vector<std::string> arguments) {
  ProgramRun run = kavJob(board, arguments);
  ASSERT_EQ(run.status, 0) << run.standardOutput << run.standardError;
}

// d on the Sysop area's entry `down` rows below the first, answering the
// question of the file on disk with `dosToo`.
void deleteOnScreens(PeerBoard& board, int down, const std::string& shownName, const std::string& dosToo) {
  // Counts on the fixture's three entries: the title must say 3 records before and 2 after,
  // whichever way the DOS question is answered, since that answer decides about the file on disk
  // and not about the entry.
  Screens s(board);
  s.files(0, "Sysop #0, 3 Records");
  s.onEntry(down, shownName);
  s.keys({"d"});
  s.answer("Remove This File?", "y");
  s.answer("Delete " + shownName + " in DOS too (Y/N)?", dosToo);
  // The new count is the sign that the entry is gone; kav is not told to quit before it shows.
  ASSERT_TRUE(s.waitForText("Sysop #0, 2 Records"));
  s.leaveFromFiles();
}

void importOnScreens(PeerBoard& board) {
  // Needs twoNewFilesInMisc to have run: the two files it leaves in the folder, with bar.txt
  // already listed, make the 3 records waited for.
  Screens s(board);
  s.files(1, "Miscellaneous #1, 1 Records");
  s.keys({"i"});
  s.dismiss("2 files imported");
  ASSERT_TRUE(s.waitForText("Miscellaneous #1, 3 Records"));
  s.leaveFromFiles();
}

void moveFooToMisc(PeerBoard& board) {
  Screens s(board);
  s.files(0, "Sysop #0, 3 Records");
  s.onEntry(1, "FOO.ZIP");
  s.keys({"m"});
  ASSERT_TRUE(s.waitForText("[ Destination ]"));
  // The list of destinations starts on Sysop, so one Down reaches Miscellaneous.
  s.keys({"Down", "Enter"});
  ASSERT_TRUE(s.waitForText("Sysop #0, 2 Records"));
  s.leaveFromFiles();
}

// The area level: e on Sysop, its name typed.
void renameSysopArea(PeerBoard& board) {
  Screens s(board);
  s.keys({"e"});
  // What is typed takes the place of the old name: the wait below looks for "0  Sysop Corner",
  // which a name added on to the old one would not match. PageDown closes the form and keeps it.
  s.text("Sysop Corner");
  s.keys({"PageDown"});
  ASSERT_TRUE(s.waitForText("0  Sysop Corner"));
  s.leave();
}

// a after Sysop, and the new area's record filled in.
void addUploadsArea(PeerBoard& board) {
  // The folder is made before kav starts, so that the path typed further down names one that
  // exists.
  fs::create_directories(board.path("dloads/uploads"));
  Screens s(board);
  s.keys({"a"});
  s.answer("Insert New File Area (Y/N)?", "y");
  // The new area goes in after the highlighted one: Sysop is 0, so it appears as 1 and
  // Miscellaneous becomes 2. Typing waits until its row is there.
  ASSERT_TRUE(s.waitForText("1  NEW"));
  s.text("Uploads");
  // The fields come in the order name, list file, folder, with a Tab between them.
  // expectUploadsAdded finds the three texts again as "Uploads", "uploads" and "dloads/uploads/".
  s.keys({"Tab"});
  s.text("uploads");
  s.keys({"Tab"});
  s.text("dloads/uploads/");
  s.keys({"PageDown"});
  ASSERT_TRUE(s.waitForText("1  Uploads"));
  s.leave();
}

void deleteMiscArea(PeerBoard& board) {
  Screens s(board);
  // One Down takes the highlight from Sysop to Miscellaneous, the area to delete.
  s.keys({"Down", "d"});
  s.answer("Delete This File Area (Y/N)?", "y");
  ASSERT_TRUE(s.waitUntilGone("1  Miscellaneous"));
  s.leave();
}

// A board of the 5.x releases that reads DIRS.DAT: one from before
// dirs.json came (5.5), or one that lost it.
void withoutDirsJson(PeerBoard& board) { fs::remove(board.path("data/dirs.json")); }

// --- What the board's programs must show after them.

void growReadme(PeerBoard& board) {
  // Appends, so the file grows from the 8 bytes of "read me\n" by 22 to 30, while its record keeps
  // the old size until kav measures it. The screen rows wait for that 30.
  std::ofstream(board.path("dloads/sysop/readme.txt"), std::ios::app) << "and some more to read\n";
}
void expectReadmeMeasured(const PeerBoard& board) {
  // Record 0 of a list is its header, so entry 1 is record 1. The size is compared with the file
  // itself; the listing below shows that names, descriptions and order stayed as they were.
  EXPECT_EQ(board.records("SYSOP.dir")[1].size, fs::file_size(board.path("dloads/sysop/readme.txt")));
  EXPECT_EQ(board.files(0).entries, (Entries{kReadme, kFoo, kOld}));
}

void twoNewFilesInMisc(PeerBoard& board) {
  // The archive brings its own description: the first DIZ line is to become the description and
  // the second an extended line, both without their carriage returns. Binary mode writes the
  // archive's bytes unchanged.
  std::ofstream(board.path("dloads/misc/newtool.zip"), std::ios::binary)
      << tools::makeZip({{.name = "FILE_ID.DIZ", .content = "New tool from its DIZ\r\nIt does things.\r\n"},
                         {.name = "tool.exe", .content = "x"}});
  // A plain text file with no DIZ, for the import of a file that brings no description.
  std::ofstream(board.path("dloads/misc/notes.txt")) << "notes\n";
}
// Both imported, with the DIZ's lines; bar.txt as it was.
void expectTwoImported(const PeerBoard& board) {
  // Kept in a variable because listed() below returns pointers into it.
  const PeerListing misc = board.files(1);
  EXPECT_EQ(misc.count, 3);
  EXPECT_EQ(namesListed(misc), (std::set<std::string>{"bar.txt", "newtool.zip", "notes.txt"}));
  ASSERT_NE(listed(misc, "newtool.zip"), nullptr);
  EXPECT_EQ(listed(misc, "newtool.zip")->description, "New tool from its DIZ");
  EXPECT_EQ(listed(misc, "newtool.zip")->extLines, std::vector<std::string>{"It does things."});
  ASSERT_NE(listed(misc, "bar.txt"), nullptr);
  EXPECT_EQ(listed(misc, "bar.txt")->extLines, kBar.extLines);
}
// The board's way: the newest first, and its index knows the new names.
void expectTwoImportedFirst(const PeerBoard& board) {
  // The two new files come in together, so either may be first and their names are compared as a
  // set. bar.txt must follow them, moved from place 1 to 3.
  const Entries misc = board.files(1).entries;
  ASSERT_EQ(misc.size(), 3u);
  EXPECT_EQ(std::set<std::string>({misc[0].fileName, misc[1].fileName}),
            (std::set<std::string>{"newtool.zip", "notes.txt"}));
  EXPECT_EQ(misc[2], numbered(kBar, 3));
  const std::vector<PeerRecord> records = board.records("misc.dir");
  // The header, record 0, carries the date of the newest entry. Records 1 and 2 are the two
  // imports, so the later of their dates must be the header's.
  EXPECT_EQ(records[0].dateSeconds, std::max(records[1].dateSeconds, records[2].dateSeconds));
  EXPECT_EQ(allowIndex(board),
            (std::set<std::string>{"bar.txt", "foo.zip", "newtool.zip", "notes.txt", "old.txt", "readme.txt"}));
}

void copyArchivers(PeerBoard& board) {
  // The same folder that Screens hands to kav as drive C:. It has to be filled before kav runs,
  // which is why this is a row's preparation.
  const std::string util = board.path("../drive-c/UTIL");
  fs::create_directories(util);
  for (const auto& adapter : fs::directory_iterator(KAV_ADAPTER_DIR))
    fs::copy_file(adapter.path(), util + "/" + adapter.path().filename().string());
}
void expectFooWithoutItsComment(const PeerBoard& board) {
  // The archive is made again without the comment and compared byte by byte, so the member inside
  // must have come through unchanged too.
  EXPECT_EQ(board.bytes("dloads/sysop/foo.zip"), tools::makeZip({{.name = "FOO.TXT", .content = "foo\n"}}));
  // foo.zip is entry 2, so record 2 after the header. Taking the comment out makes the file
  // shorter, and the record must follow it.
  EXPECT_EQ(board.records("SYSOP.dir")[2].size, fs::file_size(board.path("dloads/sysop/foo.zip")));
  EXPECT_EQ(board.files(0).entries, (Entries{kReadme, kFoo, kOld}));
}

// By name FOO comes before OLD and OLD before README, so the entries that were 2, 3 and 1 become
// 1, 2 and 3. The constants used here are initialised in the order in which the file defines them,
// so this line has to stay below them.
const Entries kSysopByName{numbered(kFoo, 1), numbered(kOld, 2), numbered(kReadme, 3)};

void expectSysopRenamed(const PeerBoard& board) {
  // The display name alone changes: the list's file name SYSOP and the folder stay, and with them
  // the entries.
  EXPECT_EQ(board.areas(), (std::vector<PeerArea>{{0, "SYSOP", "Sysop Corner", "dloads/sysop/"},
                                                  {1, "misc", "Miscellaneous", "dloads/misc/"}}));
  EXPECT_EQ(board.files(0).entries, (Entries{kReadme, kFoo, kOld}));
}
void expectUploadsAdded(const PeerBoard& board) {
  // Miscellaneous moves from number 1 to 2 but keeps its list file, so bar.txt must still be found
  // under the new number.
  EXPECT_EQ(board.areas(), (std::vector<PeerArea>{{0, "SYSOP", "Sysop", "dloads/sysop/"},
                                                  {1, "uploads", "Uploads", "dloads/uploads/"},
                                                  {2, "misc", "Miscellaneous", "dloads/misc/"}}));
  EXPECT_EQ(board.files(1).count, 0);
  // A list with no entries still has its header, hence one record.
  EXPECT_EQ(board.records("uploads.dir").size(), 1u) << "the list the board opens, of its records";
  EXPECT_EQ(board.files(2).entries, Entries{kBar});
}
void expectMiscDeleted(const PeerBoard& board) {
  EXPECT_EQ(board.areas(), (std::vector<PeerArea>{{0, "SYSOP", "Sysop", "dloads/sysop/"}}));
  EXPECT_EQ(board.files(0).entries, (Entries{kReadme, kFoo, kOld}));
}

// Rows that pass on the board of today.
const std::vector<Row> kEveryWrite = {
    // The jobs (`kav --help`; check and list only read).
    {"PurgeJob", [](PeerBoard& board) { fs::remove(board.path("dloads/sysop/foo.zip")); },
     [](PeerBoard& board) { job(board, {"purge"}); },
     [](const PeerBoard& board) {
       EXPECT_EQ(board.files(0).entries, (Entries{kReadme, numbered(kOld, 2)}));
       // foo.zip was the one entry of this area with an extended description, so nothing may be
       // left in the file once its entry is purged.
       EXPECT_EQ(board.extEntries("SYSOP.ext"), std::vector<PeerExtEntry>{});
       EXPECT_EQ(board.files(1).entries, Entries{kBar});
     }},
    {"SortJob",
     {},
     [](PeerBoard& board) { job(board, {"sort"}); },
     [](const PeerBoard& board) {
       // The job is given no order and sorts by name. Area 1 has a single entry, which must come
       // through unchanged.
       EXPECT_EQ(board.files(0).entries, kSysopByName);
       EXPECT_EQ(board.files(1).entries, Entries{kBar});
     }},
    {"SizesJob", growReadme, [](PeerBoard& board) { job(board, {"sizes"}); }, expectReadmeMeasured},
    {"ImportJob", twoNewFilesInMisc,
     [](PeerBoard& board) {
       // The job is limited to area 1, where the two new files were put.
       job(board, {"import", "--area", "1"});
     },
     expectTwoImported},

    // The file level.
    {"AddRecord", [](PeerBoard& board) { std::ofstream(board.path("dloads/sysop/new.zip")) << std::string(1024, 'n'); },
     [](PeerBoard& board) {
       Screens s(board);
       s.files(0, "Sysop #0, 3 Records");
       s.keys({"a"});
       // The form opens with the name already filled in, taken from the file that the preparation
       // left in the folder; the row does not type it.
       ASSERT_TRUE(s.waitForText("Name ▀  NEW.ZIP "));
       // Two Tabs go past the name and one more field to the description.
       s.keys({"Tab", "Tab"});
       s.text("Added on kav's screens");
       s.keys({"PageDown"});
       ASSERT_TRUE(s.waitForText("Sysop #0, 4 Records"));
       s.leaveFromFiles();
     },
     [](const PeerBoard& board) {
       // The screen shows NEW.ZIP, but the board must list the name as it is on the disk. The
       // three older entries each move down by one.
       EXPECT_EQ(board.files(0).entries, (Entries{{1, "new.zip", "Added on kav's screens", {}},
                                                  numbered(kReadme, 2),
                                                  numbered(kFoo, 3),
                                                  numbered(kOld, 4)}))
           << "a new entry goes first, where the board puts an upload";
     }},
    {"EditRecord",
     {},
     [](PeerBoard& board) {
       Screens s(board);
       s.files(0, "Sysop #0, 3 Records");
       s.onEntry(2, "OLD.TXT");
       s.keys({"Enter", "Tab", "Tab"});
       s.text("An old file, edited");
       s.keys({"PageDown"});
       // The list pads a name to eight columns before its extension, so OLD is followed by five
       // spaces.
       ASSERT_TRUE(s.waitForText("3 OLD     .TXT   An old file, edited"));
       s.leaveFromFiles();
     },
     [](const PeerBoard& board) {
       EXPECT_EQ(board.files(0).entries, (Entries{kReadme, kFoo, {3, "old.txt", "An old file, edited", {}}}));
     }},
    {"EditDescription",
     {},
     [](PeerBoard& board) {
       Screens s(board);
       s.files(0, "Sysop #0, 3 Records");
       s.onEntry(0, "README.TXT");
       s.keys({"x"});
       s.answer("Create an extended description (Y/N)?", "y");
       ASSERT_TRUE(s.waitForText("Extended Description"));
       s.text("The first line of it.");
       // Enter starts the second line and Escape below ends the editor, keeping the text. The two
       // lines must come back as two extended lines.
       s.keys({"Enter"});
       s.text("And a second.");
       s.keys({"Escape"});
       ASSERT_TRUE(s.waitForText("Ext Desc ▀  Yes"));
       s.leaveFromFiles();
     },
     [](const PeerBoard& board) {
       EXPECT_EQ(board.files(0).entries,
                 (Entries{{1, "readme.txt", "A readme", {"The first line of it.", "And a second."}}, kFoo, kOld}));
       // The text alone is not enough: the entry's record must also carry the flag that says it
       // has a description.
       EXPECT_EQ(board.records("SYSOP.dir")[1].mask, kPeerDescribed);
     }},
    {"Delete",
     {},
     [](PeerBoard& board) { deleteOnScreens(board, 2, "OLD.TXT", "n"); },
     [](const PeerBoard& board) {
       EXPECT_EQ(board.files(0).entries, (Entries{kReadme, kFoo}));
       // The DOS question was answered with n, so the entry goes and the file stays.
       EXPECT_TRUE(fs::exists(board.path("dloads/sysop/old.txt")));
     }},
    {"DeleteInDosToo",
     {},
     [](PeerBoard& board) { deleteOnScreens(board, 0, "README.TXT", "y"); },
     [](const PeerBoard& board) {
       EXPECT_EQ(board.files(0).entries, (Entries{numbered(kFoo, 1), numbered(kOld, 2)}));
       EXPECT_FALSE(fs::exists(board.path("dloads/sysop/readme.txt")));
     }},
    {"TagAndDelete",
     {},
     [](PeerBoard& board) {
       Screens s(board);
       s.files(0, "Sysop #0, 3 Records");
       s.onEntry(0, "README.TXT");
       s.keys({"t"});
       s.onEntry(2, "OLD.TXT");
       // M-d acts on the tagged entries, here the first and the third. It asks about the records
       // and then about the files, each question once for both.
       s.keys({"t", "M-d"});
       s.answer("Remove 2 Tagged Files?", "y");
       s.answer("Delete 2 Tagged Files in DOS too (Y/N)?", "y");
       s.dismiss("2 records removed, 2 files deleted.");
       ASSERT_TRUE(s.waitForText("Sysop #0, 1 Records"));
       s.leaveFromFiles();
     },
     [](const PeerBoard& board) {
       EXPECT_EQ(board.files(0).entries, (Entries{numbered(kFoo, 1)}));
       EXPECT_FALSE(fs::exists(board.path("dloads/sysop/readme.txt")));
       EXPECT_FALSE(fs::exists(board.path("dloads/sysop/old.txt")));
       // The entry that was not tagged must keep its file.
       EXPECT_TRUE(fs::exists(board.path("dloads/sysop/foo.zip")));
     }},
    {"SortArea",
     {},
     [](PeerBoard& board) {
       Screens s(board);
       s.files(0, "Sysop #0, 3 Records");
       s.keys({"o"});
       s.answer("Sort by [D]ate or [A]lphabetically?", "a");
       // foo.zip was entry 2, so its row with number 1 shows that the sort is done.
       ASSERT_TRUE(s.waitForText("1 FOO     .ZIP"));
       s.leaveFromFiles();
     },
     [](const PeerBoard& board) { EXPECT_EQ(board.files(0).entries, kSysopByName); }},
    {"SizeRefresh", growReadme,
     [](PeerBoard& board) {
       Screens s(board);
       s.files(0, "Sysop #0, 3 Records");
       s.onEntry(0, "README.TXT");
       s.keys({"z"});
       // 8 bytes from the fixture and 22 from growReadme make the 30 shown.
       ASSERT_TRUE(s.waitForText("Sz ▀         30 ▀"));
       s.leaveFromFiles();
     },
     expectReadmeMeasured},
    {"SizeRefreshTagged", growReadme,
     [](PeerBoard& board) {
       Screens s(board);
       s.files(0, "Sysop #0, 3 Records");
       s.keys({"M-t", "M-z"});
       // The panel shows the size of the highlighted entry, so the highlight is put on readme.txt
       // before the 30 is looked for.
       s.onEntry(0, "README.TXT");
       ASSERT_TRUE(s.waitForText("Sz ▀         30 ▀"));
       s.leaveFromFiles();
     },
     expectReadmeMeasured},
    {"UncommentArchive", copyArchivers,
     [](PeerBoard& board) {
       Screens s(board);
       s.files(0, "Sysop #0, 3 Records");
       s.onEntry(1, "FOO.ZIP");
       s.keys({"c"});
       // Looked for before the key is asked for, since the key takes the window away.
       ASSERT_TRUE(s.waitForText("Comment removed."));
       s.dismiss("[ Press a key ]");
       s.leaveFromFiles();
     },
     expectFooWithoutItsComment},
    {"UncommentTagged", copyArchivers,
     [](PeerBoard& board) {
       Screens s(board);
       s.files(0, "Sysop #0, 3 Records");
       s.onEntry(1, "FOO.ZIP");
       s.keys({"t", "M-c"});
       ASSERT_TRUE(s.waitForText("Comment removed."));
       s.dismiss("[ Press a key ]");
       s.leaveFromFiles();
     },
     expectFooWithoutItsComment},
    {"ImportOnTheScreens", twoNewFilesInMisc, importOnScreens, expectTwoImported},

    // The area level.
    {"SortAllAreas",
     {},
     [](PeerBoard& board) {
       Screens s(board);
       s.keys({"o"});
       s.answer("Sort the Lists of All Areas (Y/N)?", "y");
       s.answer("Sort by [D]ate or [A]lphabetically?", "a");
       // Both lists count as sorted, although the one with a single entry has nothing to reorder.
       s.dismiss("2 lists sorted.");
       s.leave();
     },
     [](const PeerBoard& board) {
       EXPECT_EQ(board.files(0).entries, kSysopByName);
       EXPECT_EQ(board.files(1).entries, Entries{kBar});
     }},
    {"SizesOfAllAreas", growReadme,
     [](PeerBoard& board) {
       Screens s(board);
       s.keys({"z"});
       s.answer("Update File Sizes in All Areas (Y/N)?", "y");
       // Three entries in Sysop and one in Miscellaneous make 4; readme.txt is the one file that
       // grew.
       s.dismiss("2 areas: 4 entries checked, 1 size changed.");
       s.leave();
     },
     expectReadmeMeasured},
    {"EditAreaOnABoardThatReadsDirsDat", withoutDirsJson, renameSysopArea, expectSysopRenamed},
    {"DeleteAreaOnABoardThatReadsDirsDat", withoutDirsJson, deleteMiscArea, expectMiscDeleted},
    {"EditArea",
     {},
     renameSysopArea,
     [](const PeerBoard& board) {
       expectSysopRenamed(board);
       // Read from the file itself, because the listing of areas gives number, file name, name and
       // folder but not the access rule. An edit of the name must carry that rule over.
       const nlohmann::json dirs = nlohmann::json::parse(board.bytes("data/dirs.json"));
       EXPECT_EQ(dirs["dirs"][0]["acs"], "user.dsl >= 100") << "the area's access as the board had it";
     }},
    {"DeleteArea", {}, deleteMiscArea, expectMiscDeleted},
    {"ImportJobPutsTheNewestFirst", twoNewFilesInMisc,
     [](PeerBoard& board) {
       job(board, {"import", "--area", "1"});
     },
     expectTwoImportedFirst},
    {"ImportOnTheScreensPutsTheNewestFirst", twoNewFilesInMisc, importOnScreens, expectTwoImportedFirst},
    {"PurgeTakesTheNameOutOfTheIndex", [](PeerBoard& board) { fs::remove(board.path("dloads/sysop/foo.zip")); },
     [](PeerBoard& board) { job(board, {"purge"}); },
     [](const PeerBoard& board) {
       EXPECT_EQ(allowIndex(board), (std::set<std::string>{"bar.txt", "old.txt", "readme.txt"}));
     }},
    {"DeleteTakesTheNameOutOfTheIndex",
     {},
     [](PeerBoard& board) { deleteOnScreens(board, 0, "README.TXT", "y"); },
     [](const PeerBoard& board) {
       EXPECT_EQ(allowIndex(board), (std::set<std::string>{"bar.txt", "foo.zip", "old.txt"}));
     }},
    {"DeleteTakesTheDescriptionAlong",
     {},
     [](PeerBoard& board) { deleteOnScreens(board, 1, "FOO.ZIP", "n"); },
     [](const PeerBoard& board) {
       // The n keeps the file on disk, but the extended description belongs to the entry and must
       // go with it.
       EXPECT_EQ(board.files(0).entries, (Entries{kReadme, numbered(kOld, 2)}));
       EXPECT_EQ(board.extEntries("SYSOP.ext"), std::vector<PeerExtEntry>{});
     }},
    {"Rename",
     {},
     [](PeerBoard& board) {
       Screens s(board);
       s.files(0, "Sysop #0, 3 Records");
       s.onEntry(0, "README.TXT");
       s.keys({"Enter"});
       s.text("notes.txt");
       s.keys({"PageDown"});
       // The list shows names in capitals and padded, so the lower-case name typed above appears
       // as NOTES, three spaces and .TXT.
       ASSERT_TRUE(s.waitForText("1 NOTES   .TXT"));
       s.leaveFromFiles();
     },
     [](const PeerBoard& board) {
       EXPECT_EQ(board.files(0).entries, (Entries{{1, "notes.txt", "A readme", {}}, kFoo, kOld}));
       // The file on disk is renamed along with its entry, in the case it was typed in. Where the
       // disk tells case apart, NOTES.TXT would be a different file, hence the separate check
       // below.
       EXPECT_TRUE(fs::exists(board.path("dloads/sysop/notes.txt")));
       EXPECT_FALSE(fs::exists(board.path("dloads/sysop/readme.txt")));
       EXPECT_FALSE(fs::exists(board.path("dloads/sysop/NOTES.TXT")));
       EXPECT_EQ(allowIndex(board), (std::set<std::string>{"bar.txt", "foo.zip", "notes.txt", "old.txt"}));
     }},
    {"Move",
     {},
     moveFooToMisc,
     [](const PeerBoard& board) {
       EXPECT_EQ(board.files(0).entries, (Entries{kReadme, numbered(kOld, 2)}));
       // foo.zip goes in front as an upload would, so bar.txt moves from 1 to 2. Comparing whole
       // entries also shows that the DIZ lines came along to the new area.
       EXPECT_EQ(board.files(1).entries, (Entries{numbered(kFoo, 1), numbered(kBar, 2)}));
       EXPECT_EQ(board.extEntries("SYSOP.ext"), std::vector<PeerExtEntry>{});
       EXPECT_TRUE(fs::exists(board.path("dloads/misc/foo.zip")));
       EXPECT_FALSE(fs::exists(board.path("dloads/misc/FOO.ZIP")));
       EXPECT_FALSE(fs::exists(board.path("dloads/sysop/foo.zip")));
     }},
    {"MoveTagged",
     {},
     [](PeerBoard& board) {
       Screens s(board);
       s.files(0, "Sysop #0, 3 Records");
       s.onEntry(0, "README.TXT");
       s.keys({"t"});
       s.onEntry(1, "FOO.ZIP");
       s.keys({"t", "M-m"});
       ASSERT_TRUE(s.waitForText("[ Destination ]"));
       s.keys({"Down", "Enter"});
       s.dismiss("2 files moved to Miscellaneous #1.");
       ASSERT_TRUE(s.waitForText("Sysop #0, 1 Records"));
       s.leaveFromFiles();
     },
     [](const PeerBoard& board) {
       EXPECT_EQ(board.files(0).entries, (Entries{numbered(kOld, 1)}));
       const Entries misc = board.files(1).entries;
       ASSERT_EQ(misc.size(), 3u);
       // The order of the two moved files is left open; what counts is that they stand before
       // bar.txt, now entry 3.
       EXPECT_EQ(std::set<std::string>({misc[0].fileName, misc[1].fileName}),
                 (std::set<std::string>{"foo.zip", "readme.txt"}));
       EXPECT_EQ(misc[2], numbered(kBar, 3));
       EXPECT_TRUE(fs::exists(board.path("dloads/misc/foo.zip")));
       EXPECT_TRUE(fs::exists(board.path("dloads/misc/readme.txt")));
     }},
    {"AddArea", {}, addUploadsArea, expectUploadsAdded},
    {"AddAreaOnABoardThatReadsDirsDat", withoutDirsJson, addUploadsArea, expectUploadsAdded},
};

TEST_P(EveryWriteOnPeerBoardTest, TheBoardShowsWhatTheOperatorDidWithNothingToRepair) { runRow(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Commands, EveryWriteOnPeerBoardTest, ::testing::ValuesIn(kEveryWrite), rowName);

// The other way round: the board's programs write after kav, kav shows
// what they wrote and keeps it, to the byte, through its own next writes.
class BoardWritesAfterKavTest : public ::testing::Test {
 protected:
  void SetUp() override { fillBoard(board); }
  PeerBoard board{PeerBoard::Config::withConfigDat};
};

// A list's records, 144 bytes each, the header first.
std::vector<std::string> recordBytes(const PeerBoard& board, const std::string& list) {
  const std::string bytes = board.bytes("data/" + list);
  std::vector<std::string> records;
  // Record 0 is the header, so entry N is at index N. Four entries give five records, 5 x 144 =
  // 720 bytes; a tail shorter than a record would be left out.
  for (std::size_t at = 0; at + kPeerRecord <= bytes.size(); at += kPeerRecord)
    records.push_back(bytes.substr(at, kPeerRecord));
  return records;
}
// A record with its size (and for the header: its count) left out.
std::string withoutSize(const std::string& record) { return record.substr(0, 140); }

TEST_F(BoardWritesAfterKavTest, KavShowsWhatTheBoardAddedAfterItsWriteAndKeepsItThroughItsNextWrites) {
  job(board, {"sort"});  // foo.zip, old.txt, readme.txt
  // The upload goes in front of the sorted list, which becomes late.txt, foo.zip, old.txt,
  // readme.txt. The indexes further down follow from this order.
  board.addFile(0, "late.txt", "late\n", "Late upload", {.ext = "late line one\nlate line two"});

  ProgramRun list = kavJob(board, {"list", "--json"});
  ASSERT_EQ(list.status, 0) << list.standardError;
  const nlohmann::json sysop = nlohmann::json::parse(list.standardOutput)["areas"][0];
  // The header's count and the number of entries read are checked apart, since they are stored
  // apart and must agree.
  EXPECT_EQ(sysop["headerCount"], 4);
  ASSERT_EQ(sysop["entries"].size(), 4u);
  std::vector<std::string> shown;
  for (const auto& entry : sysop["entries"]) shown.push_back(entry["fileName"]);
  EXPECT_EQ(shown, (std::vector<std::string>{"LATE    .TXT", "FOO     .ZIP", "OLD     .TXT", "README  .TXT"}));
  EXPECT_EQ(sysop["entries"][0]["description"], "Late upload");
  EXPECT_EQ(sysop["entries"][0]["mask"], kPeerDescribed);
  EXPECT_EQ(sysop["entries"][0]["extendedDescription"], "late line one\nlate line two");

  // A size written in place: only old.txt's size changes.
  const std::vector<std::string> before = recordBytes(board, "SYSOP.dir");
  const std::string extBefore = board.bytes("data/SYSOP.ext");
  // From 4 to 10 bytes.
  std::ofstream(board.path("dloads/sysop/old.txt"), std::ios::app) << "grown\n";
  job(board, {"sizes"});
  std::vector<std::string> sized = recordBytes(board, "SYSOP.dir");
  ASSERT_EQ(sized.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i].substr(0, 12));
    // Index 3 is old.txt: header 0, late.txt 1, foo.zip 2. The other records, header included,
    // must match in full, as writing a size does not change the count.
    if (i == 3)
      EXPECT_EQ(withoutSize(sized[i]), withoutSize(before[i]));
    else
      EXPECT_EQ(sized[i], before[i]);
  }
  EXPECT_EQ(board.records("SYSOP.dir")[3].size, fs::file_size(board.path("dloads/sysop/old.txt")));

  // A rewrite of the whole list: readme.txt's entry goes, the others stay
  // as they were, the header with one entry fewer.
  fs::remove(board.path("dloads/sysop/readme.txt"));
  job(board, {"purge"});
  const std::vector<std::string> purged = recordBytes(board, "SYSOP.dir");
  // The header and the three entries that are left.
  ASSERT_EQ(purged.size(), 4u);
  EXPECT_EQ(withoutSize(purged[0]), withoutSize(sized[0]));
  // For the header the size field holds the count, now 3 instead of 4. The line above leaves those
  // bytes out so that the rest of the header can be compared.
  EXPECT_EQ(board.records("SYSOP.dir")[0].size, 3u);
  // Indexes 1 to 3, the entries that stay; the end of the range leaves out sized[4], which was
  // readme.txt.
  EXPECT_EQ(std::vector<std::string>(purged.begin() + 1, purged.end()),
            std::vector<std::string>(sized.begin() + 1, sized.begin() + 4));
  // readme.txt had no extended description, so its removal gives no reason to touch this file, and
  // the texts of late.txt and foo.zip must be there to the byte.
  EXPECT_EQ(board.bytes("data/SYSOP.ext"), extBefore);

  // With late.txt in front, foo.zip is again entry 2, as in kFoo, and old.txt again entry 3.
  EXPECT_EQ(board.files(0).entries,
            (Entries{{1, "late.txt", "Late upload", {"late line one", "late line two"}}, kFoo, numbered(kOld, 3)}));
  expectNothingToRepair(board);
}

}  // namespace
}  // namespace kav::testing
