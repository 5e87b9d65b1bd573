// kav import --short-names on a board the board's own programs made: the
// files with long names get short ones in the board's lower case, unique
// against the directory, the lists and the board's index of names, and the
// board's own tools list them with their long names as the first line of
// their long descriptions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "kav_on_peer.h"
#include "support/peer_board.h"
#include "tools/zip_writer.h"

namespace kav::testing {
namespace {

namespace fs = std::filesystem;

TEST(ShortNamesOnPeerBoardTest, LongNamesAreListedByTheBoardUnderShortOnes) {
  PeerBoard board;
  board.addFile(0, "old.txt", "old\n", "An old file");
  board.addFile(1, "bar.txt", "bar\n", "Bar");
  board.wwivutil({"files", "allow", "add", "thebes~1.zip"});  // uploaded elsewhere once
  std::ofstream(board.path("dloads/misc/The Best Game Ever v2.zip"), std::ios::binary)
      << tools::makeZip({{.name = "FILE_ID.DIZ", .content = "Best game\r\nIt has levels.\r\n"}});
  std::ofstream(board.path("dloads/misc/The Best Game Ever v3.zip"), std::ios::binary)
      << tools::makeZip({{.name = "game.exe", .content = "x"}});

  ProgramRun run = kavJob(board, {"import", "--area", "1", "--short-names"});
  ASSERT_EQ(run.status, 0) << run.standardOutput << run.standardError;
  EXPECT_NE(run.standardOutput.find("Renamed The Best Game Ever v2.zip to thebes~2.zip"), std::string::npos)
      << run.standardOutput;

  std::set<std::string> onDisk;
  for (const auto& f : fs::directory_iterator(board.path("dloads/misc"))) onDisk.insert(f.path().filename());
  EXPECT_EQ(onDisk, (std::set<std::string>{"bar.txt", "thebes~2.zip", "thebes~3.zip"}));

  std::map<std::string, PeerEntry> listed;
  for (const PeerEntry& e : board.files(1).entries) listed[e.fileName] = e;
  EXPECT_EQ(listed["thebes~2.zip"].description, "Best game");
  EXPECT_EQ(listed["thebes~2.zip"].extLines, (std::vector<std::string>{"The Best Game Ever v2.zip", "It has levels."}));
  EXPECT_EQ(listed["thebes~3.zip"].description, "The Best Game Ever v3.zip");
  EXPECT_EQ(listed["thebes~3.zip"].extLines, std::vector<std::string>{"The Best Game Ever v3.zip"});
  const std::string allowed = board.wwivutil({"files", "allow", "list"}).standardOutput;
  EXPECT_NE(allowed.find("thebes~2.zip"), std::string::npos) << allowed;
  EXPECT_NE(allowed.find("thebes~3.zip"), std::string::npos) << allowed;
  expectNothingToRepair(board);
}

}  // namespace
}  // namespace kav::testing
