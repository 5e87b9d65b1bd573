// The board's own programs as the other tests use them: a board made by
// its configuration program, files added through its own code, and what
// its utility and repair tool then say, read back from their output and
// from the bytes of the files they wrote.
#include <gtest/gtest.h>

#include <time.h>

#include <filesystem>
#include <fstream>

#include "support/peer_board.h"

namespace kav::testing {
namespace {

namespace fs = std::filesystem;

// The files below data/, name by name, for "nothing changed" checks.
std::vector<std::pair<std::string, std::string>> dataFiles(const PeerBoard& board) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(board.path("data"))) {
    // Subdirectories are passed over, as there are no bytes of theirs to compare.
    if (entry.is_regular_file())
      files.emplace_back(entry.path().filename(), board.bytes("data/" + entry.path().filename().string()));
  }
  // A directory is iterated in no specified order; sorted, two snapshots of the same files compare
  // equal.
  std::sort(files.begin(), files.end());
  return files;
}

// mm/dd/yy of Unix seconds, in local time as the board writes it.
std::string localDate(std::uint32_t seconds) {
  // The conversion uses the zone of the test process, so it matches the board's date text when the
  // board's programs ran in the same zone.
  time_t t = seconds;
  struct tm local {};
  ::localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m/%d/%y", &local);
  return text;
}

// Number, list file name without extension, shown name and path, as the configuration program
// leaves them.
const std::vector<PeerArea> kFreshAreas = {{0, "SYSOP", "Sysop", "dloads/sysop/"},
                                           {1, "misc", "Miscellaneous", "dloads/misc/"}};

TEST(PeerBoardTest, ABoardMadeByTheConfigurationProgramHasItsSettingsAreasAndNothingToRepair) {
  const struct {
    PeerBoard::Config config;
    bool configDat;
  } cases[] = {{PeerBoard::Config::jsonOnly, false}, {PeerBoard::Config::withConfigDat, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configDat ? "with config.dat" : "config.json only");
    PeerBoard board(c.config);
    EXPECT_TRUE(fs::exists(board.path("config.json")));
    EXPECT_EQ(fs::exists(board.path("config.dat")), c.configDat);
    EXPECT_EQ(fs::exists(board.path("config.ovr")), c.configDat);
    if (c.configDat) {
      const std::string config = board.bytes("config.dat");
      // Makes sure the 81 bytes from offset 204 exist before they are read; the string built below
      // ends at the first NUL.
      ASSERT_GT(config.size(), 204u + 81u);
      EXPECT_EQ(std::string(config.c_str() + 204), "data") << "the data directory, relative to the main directory";
    }
    EXPECT_TRUE(fs::exists(board.path("data/dirs.json")));
    // One record of 141 bytes for each of the two fresh areas, 282 in all.
    EXPECT_EQ(fs::file_size(board.path("data/dirs.dat")), 2u * 141u);
    EXPECT_FALSE(fs::exists(board.path("data/SYSOP.dir"))) << "a list is made on the area's first use";
    EXPECT_EQ(board.areas(), kFreshAreas);

    const auto before = dataFiles(board);
    PeerFixReport fix = board.fixDryRun();
    // Neither area has a list before its first upload, and the repair tool reports that. A test
    // that expects no findings must therefore put a file into both areas first.
    EXPECT_EQ(fix.findings, (std::vector<std::string>{"Unable to open file area: Sysop (SYSOP)",
                                                      "Unable to open file area: Miscellaneous (misc)"}))
        << fix.output;
    // The conference notes are kept apart from the findings, so a fresh board's notes do not spoil
    // a check for empty findings.
    EXPECT_EQ(fix.areaNotes, (std::vector<std::string>{"** PLEASE FIX: Dir: SYSOP is not part of any conference.",
                                                       "** PLEASE FIX: Dir: misc is not part of any conference."}))
        << fix.output;
    EXPECT_EQ(dataFiles(board), before) << "the dry run works on a copy";
  }
}

TEST(PeerBoardTest, FilesAddedThroughTheBoardsOwnCodeAreListedNewestFirstWithTheirDescriptions) {
  PeerBoard board;
  // The DIZ wins over the description passed in, whose text must not turn up in the listing.
  board.addFile(0, "foo.zip", "zip bytes", "ignored: the DIZ has one",
                {.diz = "Short DIZ line one\nSecond line of the DIZ.\nThird line\n"});
  // The leading blanks are there to show that the description comes back untrimmed.
  board.addFile(0, "readme.txt", "read me\n", "  A readme");
  // The blank line in the middle must survive too, as an empty string between its neighbours.
  board.addFile(1, "bar.txt", "bar", "desc", {.ext = "line one\n\nline three"});

  PeerListing sysop = board.files(0);
  EXPECT_EQ(sysop.areaName, "Sysop");
  EXPECT_EQ(sysop.count, 2);
  EXPECT_EQ(sysop.entries,
            (std::vector<PeerEntry>{{1, "readme.txt", "  A readme", {}},
                                    {2, "foo.zip", "Short DIZ line one", {"Second line of the DIZ.", "Third line"}}}));
  EXPECT_EQ(board.files(1).entries, (std::vector<PeerEntry>{{1, "bar.txt", "desc", {"line one", "", "line three"}}}));

  std::vector<PeerRecord> records = board.records("SYSOP.dir");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].fileName, "|MARKER|");
  EXPECT_EQ(records[0].size, 2u) << "the header counts the entries";
  EXPECT_EQ(records[0].dateSeconds, records[1].dateSeconds) << "the header has the newest entry's date";
  EXPECT_EQ(records[1].fileName, "README  .TXT");
  EXPECT_EQ(records[2].fileName, "FOO     .ZIP");
  // The header is left out: its size field holds the entry count, and it has no upload of its own
  // to check.
  for (std::size_t i : {1u, 2u}) {
    SCOPED_TRACE(records[i].fileName);
    EXPECT_EQ(records[i].date, localDate(records[i].dateSeconds)) << "the date text and seconds agree";
    EXPECT_EQ(records[i].actualDate, records[i].date);
    EXPECT_EQ(records[i].uploader, "THE NEW SYSOP #1");
  }
  EXPECT_EQ(records[1].size, 8u);
  EXPECT_EQ(records[2].size, 9u);
  // The mark follows the extended text, not the description: readme.txt has a description but no
  // further lines, so its mask stays 0.
  EXPECT_EQ(records[1].mask, 0u);
  EXPECT_EQ(records[2].mask, kPeerDescribed);
  EXPECT_EQ(board.extEntries("SYSOP.ext"),
            (std::vector<PeerExtEntry>{{"FOO     .ZIP", "Second line of the DIZ.\nThird line\n"}}))
      << "lines end in LF; the DIZ's first line is the description, not repeated";

  PeerFixReport fix = board.fixDryRun();
  EXPECT_EQ(fix.findings, std::vector<std::string>{}) << fix.output;
}

TEST(PeerBoardTest, WhatTheRepairToolWouldFixReachesTheTestAndTheBoardStaysAsItWas) {
  PeerBoard board;
  board.addFile(0, "foo.zip", "zip bytes", "Foo");
  board.addFile(0, "readme.txt", "read me\n", "A readme");
  // Gives area 1 a list; without one the report would also hold "Unable to open file area" for it.
  board.addFile(1, "bar.txt", "bar", "Bar");
  // A size the file does not have on entry 1, and the last entry, which the
  // repair tool itself never checks, marked as described without a
  // description.
  std::string list = board.bytes("data/SYSOP.dir");
  // Entry 1 is readme.txt, whose size is stored low byte first from offset 140. Its 8 becomes 99,
  // as the upper three bytes are zero.
  list[kPeerRecord + 140] = 99;
  // The two mask bytes of foo.zip, low byte first, now read 0800h, though it was added without
  // extended text.
  list[2 * kPeerRecord + 134] = 0x00;
  list[2 * kPeerRecord + 135] = 0x08;
  std::ofstream(board.path("data/SYSOP.dir"), std::ios::binary | std::ios::trunc) << list;

  PeerFixReport fix = board.fixDryRun();
  EXPECT_EQ(fix.findings,
            (std::vector<std::string>{"Fixing file size for: readme.txt", "Fixing ext desc mask on: foo.zip"}))
      << fix.output;
  // The report names both faults, yet the list keeps its wrong bytes and no SYSOP.tmp is left in
  // the board's own data directory.
  EXPECT_EQ(board.bytes("data/SYSOP.dir"), list);
  EXPECT_FALSE(fs::exists(board.path("data/SYSOP.tmp")));
}

}  // namespace
}  // namespace kav::testing
