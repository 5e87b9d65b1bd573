// The long descriptions, their mark and the dates of new entries on a board
// the board's own programs made and filled: what kav writes there -- from
// its screens and its jobs -- is what the board's programs write
// themselves, and they show it with nothing to repair.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "e2e/support/tmux_session.h"
#include "kav_on_peer.h"
#include "support/peer_board.h"
#include "tools/zip_writer.h"

namespace kav::testing {
namespace {

namespace fs = std::filesystem;

class DescriptionsOnPeerBoardTest : public ::testing::Test {
 protected:
  // Area 0 lists, newest first: readme.txt, foo.zip (described, from its
  // DIZ), old.txt; area 1: bar.txt (described).
  void SetUp() override {
    board.addFile(0, "old.txt", "old\n", "An old file");
    board.addFile(0, "foo.zip", "zip bytes\n", "", {.diz = "Foo from its DIZ\nSecond line of the DIZ.\nThird line\n"});
    board.addFile(0, "readme.txt", "read me\n", "A readme");
    board.addFile(1, "bar.txt", "bar\n", "Bar", {.ext = "line one\nline two"});
  }

  ProgramRun kav(std::vector<std::string> arguments) const { return kavJob(board, std::move(arguments)); }

  // kav's screens on the board, in the first area's file list.
  std::unique_ptr<e2e::TmuxSession> screensInSysop() const {
    auto t = std::make_unique<e2e::TmuxSession>(kavScreens(board));
    EXPECT_TRUE(t->waitForText("[ Directory Listing ]")) << t->screenText();
    t->sendKeys({"f"});
    EXPECT_TRUE(t->waitForText("[ File Listing: Sysop #0")) << t->screenText();
    return t;
  }

  // Screen text at a position of the file panel (its inside starts at row
  // 13, column 4): "Ext Desc" at 8, 67.
  static std::string panel(e2e::TmuxSession& t, int row, int col, int width) {
    return t.capture().text(12 + row, 3 + col, width);
  }

  void setMask(const std::string& list, std::size_t record, std::uint16_t mask) const {
    std::string bytes = board.bytes("data/" + list);
    bytes[record * kPeerRecord + 134] = static_cast<char>(mask & 0xFF);
    bytes[record * kPeerRecord + 135] = static_cast<char>(mask >> 8);
    std::ofstream(board.path("data/" + list), std::ios::binary | std::ios::trunc) << bytes;
  }

  PeerBoard board{PeerBoard::Config::withConfigDat};
};

TEST_F(DescriptionsOnPeerBoardTest, TheCheckKnowsTheBoardsMarkForADescription) {
  ProgramRun check = kav({"check", "--json"});
  ASSERT_FALSE(check.standardOutput.empty()) << check.standardError;
  const nlohmann::json report = nlohmann::json::parse(check.standardOutput);
  ASSERT_EQ(report["areas"].size(), 2u);
  for (const auto& area : report["areas"]) {
    EXPECT_EQ(area["descriptionWithoutFlag"], nlohmann::json::array()) << area["title"];
    EXPECT_EQ(area["flagWithoutDescription"], nlohmann::json::array()) << area["title"];
  }
  // The same entries, marked the DOS-era way, are the ones it finds.
  setMask("misc.dir", 1, 0x8000);
  const nlohmann::json marked = nlohmann::json::parse(kav({"check", "--json"}).standardOutput);
  EXPECT_EQ(marked["areas"][1]["descriptionWithoutFlag"].size(), 1u) << marked["areas"][1];
}

// An entry an older kav marked with both bits (8800h): taking its
// description away on the screens clears the board's bit, and the other
// stays as it was.
TEST_F(DescriptionsOnPeerBoardTest, ADescriptionTakenAwayClearsOnlyTheBoardsMark) {
  setMask("SYSOP.dir", 2, 0x8800);
  auto t = screensInSysop();
  t->sendKeys({"Down"});
  ASSERT_TRUE(t->waitFor([&] { return panel(*t, 8, 67, 3) == "Yes"; })) << t->screenText();
  t->sendKeys({"x"});
  ASSERT_TRUE(t->waitForText("Extended Description")) << t->screenText();
  t->sendKeys({"C-y", "C-y", "C-y", "C-y"});
  ASSERT_TRUE(t->waitFor([&] { return t->screenText().find("Third line") == std::string::npos; })) << t->screenText();
  t->sendKeys({"Escape"});
  ASSERT_TRUE(t->waitFor([&] { return panel(*t, 8, 67, 3) == "Nah"; })) << t->screenText();
  leaveKavFromTheFileLevel(*t);

  EXPECT_EQ(board.records("SYSOP.dir")[2].mask, 0x8000);
  EXPECT_EQ(board.extEntries("SYSOP.ext"), std::vector<PeerExtEntry>{});
  EXPECT_EQ(board.files(0).entries[1], (PeerEntry{2, "foo.zip", "Foo from its DIZ", {}}));
  expectNothingToRepair(board);
}

// The board separates a description's lines by LF alone: the editor shows
// them as lines and writes an edit the same way; one too long to edit
// shows its lines read-only.
TEST_F(DescriptionsOnPeerBoardTest, TheBoardsLinesShowAsLinesAndAnEditIsWrittenWithTheBoardsLineBreak) {
  std::string longText;
  for (int line = 1; line <= 30; ++line) longText += "Line " + std::to_string(line) + " of a long description\n";
  board.addFile(0, "long.txt", "long\n", "Long", {.ext = longText});
  auto t = screensInSysop();

  // long.txt, the newest: read only, a line a row.
  t->sendKeys({"x"});
  ASSERT_TRUE(t->waitForText("too long to edit, read only")) << t->screenText();
  EXPECT_EQ(t->capture().text(8, 17, 30), "Line 1 of a long description  ");
  EXPECT_EQ(t->capture().text(9, 17, 30), "Line 2 of a long description  ");
  t->sendKeys({"Escape"});
  ASSERT_TRUE(t->waitFor([&] { return t->screenText().find("read only") == std::string::npos; })) << t->screenText();

  // foo.zip: the lines of its DIZ, and one more.
  t->sendKeys({"Down", "Down"});
  ASSERT_TRUE(t->waitFor([&] { return panel(*t, 2, 11, 7) == "FOO.ZIP"; })) << t->screenText();
  EXPECT_EQ(panel(*t, 8, 67, 3), "Yes") << "marked 0800h, as the board marks it";
  t->sendKeys({"x"});
  ASSERT_TRUE(t->waitForText("Extended Description")) << t->screenText();
  EXPECT_EQ(t->capture().text(8, 17, 24), "Second line of the DIZ. ");
  EXPECT_EQ(t->capture().text(9, 17, 11), "Third line ");
  t->sendKeys({"C-End"});
  t->sendText("Added by kav.");
  ASSERT_TRUE(t->waitFor([&] { return t->capture().text(10, 17, 13) == "Added by kav."; })) << t->screenText();
  t->sendKeys({"Escape"});
  ASSERT_TRUE(t->waitFor([&] { return t->screenText().find("Extended Description") == std::string::npos; }))
      << t->screenText();
  leaveKavFromTheFileLevel(*t);

  const std::vector<PeerExtEntry> ext = board.extEntries("SYSOP.ext");
  ASSERT_EQ(ext.size(), 2u);
  EXPECT_EQ(ext[0], (PeerExtEntry{"FOO     .ZIP", "Second line of the DIZ.\nThird line\nAdded by kav."}));
  EXPECT_EQ(ext[1].text, longText);
  EXPECT_EQ(board.records("SYSOP.dir")[3].mask, kPeerDescribed);
  EXPECT_EQ(board.files(0).entries[2],
            (PeerEntry{3, "foo.zip", "Foo from its DIZ", {"Second line of the DIZ.", "Third line", "Added by kav."}}));
  expectNothingToRepair(board);
}

// The import, as the board takes an upload: the DIZ's first line is the
// one-line description and not repeated, the rest in lines ended by LF;
// the board's mark; the uploader cut to the board's 35 characters; the
// upload dated now, the file's own date as its actual date.
TEST_F(DescriptionsOnPeerBoardTest, AnImportIsStoredAsTheBoardStoresAnUpload) {
  std::ofstream(board.path("dloads/misc/newtool.zip"), std::ios::binary)
      << tools::makeZip({{.name = "FILE_ID.DIZ", .content = "New tool from its DIZ\r\nIt does things.\r\nReally.\r\n"},
                         {.name = "tool.exe", .content = "x"}});
  std::ofstream(board.path("dloads/misc/notes.txt")) << "notes\n";
  const std::time_t longAgo = std::time(nullptr) - 400 * 24 * 3600;
  fs::last_write_time(board.path("dloads/misc/notes.txt"),
                      fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  char notesDate[16];
  std::strftime(notesDate, sizeof notesDate, "%m/%d/%y", std::localtime(&longAgo));
  const std::uint32_t before = static_cast<std::uint32_t>(std::time(nullptr));
  ProgramRun run = kav({"import", "--area", "1", "--uploader", std::string(40, 'U')});
  const std::uint32_t after = static_cast<std::uint32_t>(std::time(nullptr));
  ASSERT_EQ(run.status, 0) << run.standardOutput << run.standardError;

  const std::vector<PeerEntry> listed = board.files(1).entries;
  auto shown = [&](const std::string& name) {
    for (const PeerEntry& e : listed)
      if (e.fileName == name) return e;
    return PeerEntry{};
  };
  EXPECT_EQ(shown("newtool.zip").description, "New tool from its DIZ");
  EXPECT_EQ(shown("newtool.zip").extLines, (std::vector<std::string>{"It does things.", "Really."}));
  EXPECT_EQ(shown("notes.txt").extLines, std::vector<std::string>{});
  EXPECT_EQ(board.extEntries("misc.ext").back(), (PeerExtEntry{"NEWTOOL .ZIP", "It does things.\nReally.\n"}));

  int added = 0;
  for (const PeerRecord& r : board.records("misc.dir")) {
    if (r.fileName != "NEWTOOL .ZIP" && r.fileName != "NOTES   .TXT") continue;
    SCOPED_TRACE(r.fileName);
    ++added;
    EXPECT_EQ(r.uploader, std::string(35, 'U'));
    EXPECT_GE(r.dateSeconds, before);
    EXPECT_LE(r.dateSeconds, after);
    EXPECT_EQ(r.mask, r.fileName == "NEWTOOL .ZIP" ? kPeerDescribed : 0);
    EXPECT_EQ(r.actualDate, r.fileName == "NEWTOOL .ZIP" ? r.date : notesDate);
  }
  EXPECT_EQ(added, 2);
  expectNothingToRepair(board);
}

// The edges of a DIZ on this board: a first line too long for the one-line
// description stays whole in the long one (none of it is lost); a single
// line gives no long description; a long text is cut to whole lines below
// the 10,000 bytes from which the board skips a description it reads.
TEST_F(DescriptionsOnPeerBoardTest, ADizIsCutWhereTheBoardWouldLoseIt) {
  const std::string wide = "A first line far wider than the one-line description of an entry holds";
  std::string big, bigKept;
  for (int i = 0; big.size() < 12000; ++i) {
    const std::string line = "Line " + std::to_string(i) + std::string(60, '.');
    big += line + "\r\n";
    if (bigKept.size() + line.size() + 1 < 10000) bigKept += line + "\n";
  }
  const struct {
    const char* name;
    const char* stored;
    std::string diz;
    std::string description;
    std::string ext;  // the .ext text; empty: none
  } cases[] = {
      {"wide.zip", "WIDE    .ZIP", wide + "\r\nsecond\r\n", wide.substr(0, 58), wide + "\nsecond\n"},
      {"one.zip", "ONE     .ZIP", "Just one line\r\n", "Just one line", ""},
      {"big.zip", "BIG     .ZIP", "Big one\r\n" + big, "Big one", bigKept},
  };
  for (const auto& c : cases)
    std::ofstream(board.path(std::string("dloads/misc/") + c.name), std::ios::binary)
        << tools::makeZip({{.name = "FILE_ID.DIZ", .content = c.diz}});
  ASSERT_EQ(kav({"import", "--area", "1"}).status, 0);

  std::map<std::string, std::string> ext;
  for (const PeerExtEntry& e : board.extEntries("misc.ext")) ext[e.fileName] = e.text;
  std::map<std::string, PeerEntry> listed;
  for (const PeerEntry& e : board.files(1).entries) listed[e.fileName] = e;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(listed[c.name].description, c.description);
    EXPECT_EQ(ext[c.stored].size(), c.ext.size());
    EXPECT_TRUE(ext[c.stored] == c.ext) << ext[c.stored].substr(0, 200);
    EXPECT_EQ(listed[c.name].extLines.size(), static_cast<std::size_t>(std::count(c.ext.begin(), c.ext.end(), '\n')));
  }
  expectNothingToRepair(board);
}

// A new entry on the file level (a, then PgDn in the record editor) is
// dated today, its actual date filled, and keeps that date when saved; it
// goes where the board puts an upload, first (the list is newest first),
// the header dated by it.
TEST_F(DescriptionsOnPeerBoardTest, ANewEntryIsDatedTodayAndKeepsItsDateWhenSaved) {
  std::ofstream(board.path("dloads/sysop/new.zip"), std::ios::binary) << std::string(1024, 'n');
  const std::uint32_t before = static_cast<std::uint32_t>(std::time(nullptr));
  auto t = screensInSysop();
  t->sendKeys({"a"});
  ASSERT_TRUE(t->waitFor([&] { return panel(*t, 2, 11, 7) == "NEW.ZIP"; })) << t->screenText();
  t->sendKeys({"PageDown"});
  ASSERT_TRUE(t->waitForText("[ File Listing: Sysop #0, 4 Records ]")) << t->screenText();
  leaveKavFromTheFileLevel(*t);
  const std::uint32_t after = static_cast<std::uint32_t>(std::time(nullptr));

  const std::vector<PeerRecord> records = board.records("SYSOP.dir");
  ASSERT_EQ(records.size(), 5u);
  const PeerRecord& added = records[1];
  EXPECT_EQ(added.fileName, "NEW     .ZIP");
  EXPECT_GE(added.dateSeconds, before);
  EXPECT_LE(added.dateSeconds, after);
  EXPECT_EQ(records[0].dateSeconds, added.dateSeconds);
  EXPECT_EQ(added.date, records[2].date) << "today, as the board dated readme.txt";
  EXPECT_EQ(added.actualDate, added.date);
  expectNothingToRepair(board);
}

// A QuickBBS FILES.BBS in the area's directory, written by hand as such
// lists are (CP437, CR LF, indented continuation lines): the board shows
// each file's description from it, the long one in its own form (LF, the
// first line not repeated), with its mark, and finds nothing to repair;
// FILES.BBS itself is not listed.
TEST_F(DescriptionsOnPeerBoardTest, AFilesBbsDescribesAnImportAsTheBoardShowsIt) {
  std::ofstream(board.path("dloads/misc/FILES.BBS"), std::ios::binary)
      << "TOOL.ZIP    Ein Werkzeug f\x81r M\x84nner\r\n"
         "            und gr\x94\xE1"
         "ere Aufgaben\r\n"
         "            Version 2\r\n"
         "NOTES.TXT   Notes of the sysop\r\n"
         "MISSING.ZIP Not here\r\n";
  std::ofstream(board.path("dloads/misc/tool.zip"), std::ios::binary) << tools::makeZip({{"TOOL.EXE", "x"}});
  std::ofstream(board.path("dloads/misc/notes.txt")) << "notes\n";
  ProgramRun run = kav({"import", "--area", "1", "--json"});
  ASSERT_EQ(run.status, 0) << run.standardOutput << run.standardError;
  EXPECT_EQ(nlohmann::json::parse(run.standardOutput)["descriptionList"]["dialect"], "quickbbs");

  std::map<std::string, PeerEntry> listed;
  for (const PeerEntry& e : board.files(1).entries) listed[e.fileName] = e;
  EXPECT_EQ(listed.count("files.bbs"), 0u);
  EXPECT_EQ(listed["tool.zip"].description, "Ein Werkzeug f\x81r M\x84nner");
  EXPECT_EQ(listed["tool.zip"].extLines, (std::vector<std::string>{"und gr\x94\xE1"
                                                                   "ere Aufgaben",
                                                                   "Version 2"}));
  EXPECT_EQ(listed["notes.txt"].description, "Notes of the sysop");
  EXPECT_EQ(listed["notes.txt"].extLines, std::vector<std::string>{});
  EXPECT_EQ(board.extEntries("misc.ext").back(), (PeerExtEntry{"TOOL    .ZIP",
                                                               "und gr\x94\xE1"
                                                               "ere Aufgaben\nVersion 2\n"}));
  for (const PeerRecord& r : board.records("misc.dir"))
    if (r.fileName == "TOOL    .ZIP") {
      EXPECT_EQ(r.mask, kPeerDescribed);
    }
  expectNothingToRepair(board);
}

}  // namespace
}  // namespace kav::testing
