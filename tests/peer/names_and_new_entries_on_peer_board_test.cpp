// The names kav gives the board's files and where it puts new entries, on a
// board the board's own programs made: a new area's list is the one the
// board opens, a moved file is where the board looks for it, and a moved
// or new entry stands where the board keeps its lists newest first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "e2e/support/tmux_session.h"
#include "kav_on_peer.h"
#include "support/board_bytes.h"
#include "support/peer_board.h"

namespace kav::testing {
namespace {

namespace fs = std::filesystem;

constexpr int cyan = 6;  // the highlight's background

// The names in `relative` (from the main directory), as spelled on disk.
std::set<std::string> namesIn(const PeerBoard& board, const std::string& relative) {
  std::set<std::string> names;
  for (const auto& file : fs::directory_iterator(board.path(relative))) names.insert(file.path().filename().string());
  return names;
}

// The lists and description files of the data directory.
std::set<std::string> areaFilesIn(const PeerBoard& board) {
  std::set<std::string> files;
  for (const std::string& name : namesIn(board, "data")) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.ends_with(".dir") || lower.ends_with(".ext")) files.insert(name);
  }
  return files;
}

std::vector<std::string> namesOf(const std::vector<PeerRecord>& records) {
  std::vector<std::string> names;
  for (const PeerRecord& r : records) names.push_back(r.fileName);
  return names;
}

// A board made by the board's configuration program that reads DIRS.DAT
// (it has no dirs.json): kav may change its areas.
TEST(NamesOnPeerBoardTest, ANewAreasListIsTheOneTheBoardOpensAndKeepsItsNameWhenTheAreaIsRenamed) {
  PeerBoard board(PeerBoard::Config::withConfigDat);
  fs::remove(board.path("data/dirs.json"));
  fs::create_directory(board.path("dloads/uploads"));
  ASSERT_EQ(areaFilesIn(board), std::set<std::string>{}) << "a fresh board has no list yet";

  e2e::TmuxSession t(kavScreens(board));
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"a"});
  ASSERT_TRUE(t.waitForText("Insert New File Area (Y/N)?")) << t.screenText();
  t.sendKeys({"y"});
  ASSERT_TRUE(t.waitForText("1  NEW")) << t.screenText();
  EXPECT_EQ(areaFilesIn(board), (std::set<std::string>{"NEW.dir", "NEW.ext"}));
  EXPECT_EQ(board.bytes("data/NEW.dir").size(), kPeerRecord) << "the board's record size, the header alone";

  // The editor is open on the new area: it gets a file name and a
  // directory of its own.
  t.sendKeys({"Tab"});
  t.sendText("uploads");
  t.sendKeys({"Tab"});
  t.sendText("dloads/uploads");
  t.sendKeys({"PgDn"});
  ASSERT_TRUE(t.waitForText("dloads/uploads/")) << t.screenText();
  leaveKav(t);

  EXPECT_EQ(areaFilesIn(board), (std::set<std::string>{"uploads.dir", "uploads.ext"}));
  EXPECT_EQ(board.areas()[1], (PeerArea{1, "uploads", "NEW", "dloads/uploads/"}));
  EXPECT_EQ(board.files(1).count, 0);

  // The board's own upload goes into that list, and kav shows it there.
  board.addFile(1, "up.txt", "up\n", "Uploaded");
  EXPECT_EQ(namesOf(board.records("uploads.dir")), (std::vector<std::string>{"|MARKER|", "UP      .TXT"}));
  EXPECT_EQ(areaFilesIn(board), (std::set<std::string>{"uploads.dir", "uploads.ext"}));
  // (the repair tool counts an area without a list as a finding)
  board.addFile(0, "readme.txt", "read me\n", "A readme");
  board.addFile(2, "bar.txt", "bar\n", "Bar");
  ProgramRun listed = kavJob(board, {"list", "--json", "--area", "1"});
  ASSERT_EQ(listed.status, 0) << listed.standardError;
  const nlohmann::json areas = nlohmann::json::parse(listed.standardOutput)["areas"];
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0]["entries"].size(), 1u) << areas[0];
  expectNothingToRepair(board);
}

class NewEntriesOnPeerBoardTest : public ::testing::Test {
 protected:
  // Area 0 lists foo.zip and old.txt; area 1 baz.txt and bar.txt, newest
  // first, dated so that each of area 0's falls elsewhere among area 1's:
  //   readme.txt 5000, baz.txt 4000, foo.zip 3000, bar.txt 2000, old.txt 1000
  // (seconds after a moment a day before the test).
  void SetUp() override {
    board.addFile(1, "bar.txt", "bar\n", "Bar");
    board.addFile(1, "baz.txt", "baz\n", "Baz");
    board.addFile(0, "old.txt", "old\n", "An old file");
    board.addFile(0, "foo.zip", "zip bytes\n", "Foo", {.ext = "Foo's long text"});
    board.addFile(0, "readme.txt", "read me\n", "A readme");
    base = board.records("SYSOP.dir")[1].dateSeconds - 100000;
    date("SYSOP.dir", {5000, 3000, 1000});
    date("misc.dir", {4000, 2000});
  }

  // The entries' date-seconds, base + each, and the header's the newest's.
  void date(const std::string& list, const std::vector<std::uint32_t>& seconds) const {
    std::string bytes = board.bytes("data/" + list);
    putU32At(bytes, 136, base + seconds.front());
    for (std::size_t i = 0; i < seconds.size(); ++i) putU32At(bytes, (i + 1) * kPeerRecord + 136, base + seconds[i]);
    std::ofstream(board.path("data/" + list), std::ios::binary | std::ios::trunc) << bytes;
  }

  std::uint32_t base = 0;
  PeerBoard board{PeerBoard::Config::withConfigDat};
};

// m on the highlighted entry, to Miscellaneous (area 1, the second of the
// destination list).
void moveToMiscellaneous(e2e::TmuxSession& t, const std::string& title) {
  t.sendKeys({"m"});
  ASSERT_TRUE(t.waitForText("[ Destination ]")) << t.screenText();
  t.sendKeys({"Down"});
  ASSERT_TRUE(t.waitFor([&] { return t.capture().cell(13, 29).bg == cyan; })) << t.screenText();
  t.sendKeys({"Enter"});
  ASSERT_TRUE(t.waitForText(title)) << t.screenText();
}

// Each moved entry goes first, where the board puts one, its date kept:
// the header carries the newest entry's date-seconds.
TEST_F(NewEntriesOnPeerBoardTest, AMovedFileIsWhereTheBoardLooksAndItsEntryFirstInTheDestination) {
  e2e::TmuxSession t(kavScreens(board));
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"f"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop #0, 3 Records ]")) << t.screenText();
  t.sendKeys({"Down"});  // foo.zip
  moveToMiscellaneous(t, "[ File Listing: Sysop #0, 2 Records ]");
  t.sendKeys({"Home"});  // readme.txt, the newest of all
  moveToMiscellaneous(t, "[ File Listing: Sysop #0, 1 Records ]");
  leaveKavFromTheFileLevel(t);

  EXPECT_EQ(namesIn(board, "dloads/misc"), (std::set<std::string>{"bar.txt", "baz.txt", "foo.zip", "readme.txt"}));
  const std::vector<PeerRecord> misc = board.records("misc.dir");
  EXPECT_EQ(namesOf(misc),
            (std::vector<std::string>{"|MARKER|", "README  .TXT", "FOO     .ZIP", "BAZ     .TXT", "BAR     .TXT"}));
  EXPECT_EQ(misc[0].dateSeconds, base + 5000) << "the newest entry's";
  EXPECT_EQ(misc[2].dateSeconds, base + 3000) << "a moved entry keeps its date";
  EXPECT_EQ(misc[0].size, 4u);
  // The description went into the description file the board opens.
  EXPECT_EQ(areaFilesIn(board), (std::set<std::string>{"SYSOP.dir", "SYSOP.ext", "misc.dir", "misc.ext"}));
  EXPECT_EQ(board.files(1).entries[1], (PeerEntry{2, "foo.zip", "Foo", {"Foo's long text"}}));
  expectNothingToRepair(board);
}

// An entry added on the file level and one imported are dated now: both go
// first, as the board puts an upload, the header dated by them.
TEST_F(NewEntriesOnPeerBoardTest, AddedAndImportedEntriesComeFirstWithTheHeaderDatedByThem) {
  std::ofstream(board.path("dloads/misc/notes.txt")) << "notes\n";
  std::ofstream(board.path("dloads/misc/aaa.txt")) << "aaa\n";
  std::ofstream(board.path("dloads/sysop/new.zip"), std::ios::binary) << std::string(1024, 'n');
  ProgramRun run = kavJob(board, {"import", "--area", "1"});
  ASSERT_EQ(run.status, 0) << run.standardOutput << run.standardError;
  std::vector<PeerRecord> misc = board.records("misc.dir");
  EXPECT_EQ(namesOf(misc),
            (std::vector<std::string>{"|MARKER|", "AAA     .TXT", "NOTES   .TXT", "BAZ     .TXT", "BAR     .TXT"}));
  EXPECT_GT(misc[1].dateSeconds, base + 6000);
  EXPECT_EQ(misc[0].dateSeconds, misc[1].dateSeconds);

  e2e::TmuxSession t(kavScreens(board));
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"f"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop #0, 3 Records ]")) << t.screenText();
  t.sendKeys({"End", "a"});  // on old.txt, the last
  ASSERT_TRUE(t.waitForText("NEW.ZIP")) << t.screenText();
  t.sendKeys({"PageDown"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop #0, 4 Records ]")) << t.screenText();
  leaveKavFromTheFileLevel(t);
  const std::vector<PeerRecord> sysop = board.records("SYSOP.dir");
  EXPECT_EQ(namesOf(sysop),
            (std::vector<std::string>{"|MARKER|", "NEW     .ZIP", "README  .TXT", "FOO     .ZIP", "OLD     .TXT"}));
  EXPECT_EQ(sysop[0].dateSeconds, sysop[1].dateSeconds);
  EXPECT_GT(sysop[1].dateSeconds, base + 6000);
  expectNothingToRepair(board);
}

// The names the board's index of its files (allow.dat) holds, as the
// board's own tool lists them.
std::vector<std::string> allowed(const PeerBoard& board) {
  std::vector<std::string> names;
  std::istringstream out(board.wwivutil({"files", "allow", "list"}).standardOutput);
  for (std::string line; std::getline(out, line);)
    if (!line.empty()) names.push_back(line);
  return names;
}

// Where the board keeps an index of its names, an import puts the new
// names into it, a deletion and a purge take theirs out, and a move leaves
// it alone: the board's tool tells an upload of each name allowed or not
// as the board would after doing the same itself.
TEST_F(NewEntriesOnPeerBoardTest, TheBoardsIndexOfItsNamesFollowsImportsDeletionsAndPurges) {
  for (const char* name : {"bar.txt", "baz.txt", "foo.zip", "old.txt", "readme.txt"})
    board.wwivutil({"files", "allow", "add", name});
  std::ofstream(board.path("dloads/misc/notes.txt")) << "notes\n";
  std::ofstream(board.path("dloads/misc/zed.txt")) << "zed\n";
  ProgramRun imported = kavJob(board, {"import", "--area", "1"});
  ASSERT_EQ(imported.status, 0) << imported.standardOutput << imported.standardError;
  EXPECT_EQ(allowed(board), (std::vector<std::string>{"bar.txt", "baz.txt", "foo.zip", "notes.txt", "old.txt",
                                                      "readme.txt", "zed.txt"}));
  EXPECT_EQ(board.bytes("data/allow.dat").substr(3 * 13, 13), std::string("notes.txt\0\0\0\0", 13))
      << "lower case, NUL-padded, in the board's order";

  e2e::TmuxSession t(kavScreens(board));
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"f"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop #0, 3 Records ]")) << t.screenText();
  t.sendKeys({"d"});  // readme.txt, with its file
  ASSERT_TRUE(t.waitForText("Remove This File?")) << t.screenText();
  t.sendKeys({"y"});
  ASSERT_TRUE(t.waitForText("Delete README.TXT in DOS too (Y/N)?")) << t.screenText();
  t.sendKeys({"y"});
  ASSERT_TRUE(t.waitForText("[ File Listing: Sysop #0, 2 Records ]")) << t.screenText();
  moveToMiscellaneous(t, "[ File Listing: Sysop #0, 1 Records ]");  // foo.zip
  leaveKavFromTheFileLevel(t);
  EXPECT_EQ(allowed(board),
            (std::vector<std::string>{"bar.txt", "baz.txt", "foo.zip", "notes.txt", "old.txt", "zed.txt"}));

  fs::remove(board.path("dloads/sysop/old.txt"));
  ProgramRun purged = kavJob(board, {"purge"});
  ASSERT_EQ(purged.status, 0) << purged.standardOutput << purged.standardError;
  EXPECT_EQ(allowed(board), (std::vector<std::string>{"bar.txt", "baz.txt", "foo.zip", "notes.txt", "zed.txt"}));
  EXPECT_EQ(board.wwivutil({"files", "allow", "allowed", "old.txt"}).standardOutput.find("NOT allowed"),
            std::string::npos);
  EXPECT_NE(board.wwivutil({"files", "allow", "allowed", "notes.txt"}).standardOutput.find("NOT allowed"),
            std::string::npos);
  expectNothingToRepair(board);
}

// Without an index the board keeps none: kav makes none.
TEST_F(NewEntriesOnPeerBoardTest, ABoardWithoutAnIndexGetsNone) {
  std::ofstream(board.path("dloads/misc/notes.txt")) << "notes\n";
  ASSERT_EQ(kavJob(board, {"import", "--area", "1"}).status, 0);
  EXPECT_FALSE(fs::exists(board.path("data/allow.dat")));
}

}  // namespace
}  // namespace kav::testing
