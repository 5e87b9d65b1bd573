// kav dupes on a board the board's own programs made, its files added by
// wwiv_addfile as uploads are: the names in several areas, the files of
// the same content whatever case their names have on the disk, and the
// board as its programs see it afterwards.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kav_on_peer.h"
#include "support/peer_board.h"
#include "support/temporary_folder.h"

namespace kav::testing {
namespace {

using Json = nlohmann::json;

class DupesOnPeerBoardTest : public ::testing::Test {
 protected:
  ProgramRun dupes(std::vector<std::string> arguments) const {
    std::vector<std::pair<std::string, std::string>> environment = kavEnvironment();
    environment.emplace_back("XDG_CACHE_HOME", cache.path());
    arguments.insert(arguments.begin(), "dupes");
    return runProgram(KAV_PATH, board.directory(), {.environment = environment, .arguments = std::move(arguments)});
  }

  PeerBoard board{PeerBoard::Config::withConfigDat};
  TemporaryFolder cache{"kav-dupes-cache"};
};

TEST_F(DupesOnPeerBoardTest, FindsTheUploadsOfTheSameNameAndContentAndLeavesTheBoardAsItWas) {
  board.addFile(0, "foo.zip", "same bytes", "Foo");
  board.addFile(0, "other.zip", "other byte", "Of the same size");
  board.addFile(1, "foo.zip", "same bytes", "Foo again");
  board.addFile(1, "copy.zip", "same bytes", "A copy of foo");
  const PeerListing sysop = board.files(0), second = board.files(1);

  ProgramRun run = dupes({"--json"});
  ASSERT_EQ(run.status, 1) << run.standardOutput << run.standardError;
  const Json report = Json::parse(run.standardOutput);
  ASSERT_EQ(report["byName"].size(), 1u);
  EXPECT_EQ(report["byName"][0]["fileName"], "FOO.ZIP");
  EXPECT_EQ(report["byName"][0]["entries"][0]["area"], 0);
  EXPECT_EQ(report["byName"][0]["entries"][1]["area"], 1);

  ASSERT_EQ(report["byContent"].size(), 1u);
  const Json& files = report["byContent"][0]["files"];
  ASSERT_EQ(files.size(), 3u);
  // The board lists the newest first: in area 1 copy.zip is entry 1.
  const std::pair<int, int> places[] = {{0, 2}, {1, 1}, {1, 2}};
  const char* names[] = {"foo.zip", "copy.zip", "foo.zip"};
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(files[i]["entries"][0]["area"], places[i].first);
    EXPECT_EQ(files[i]["entries"][0]["entry"], places[i].second);
    const std::string path = files[i]["path"];
    EXPECT_TRUE(path.ends_with(names[i])) << path << ": the name as it is on the disk";
  }
  EXPECT_EQ(report["byContent"][0]["size"], 10);
  EXPECT_EQ(report["filesRead"], 4) << "other.zip has the same size, so it is read too";

  ProgramRun again = dupes({});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.standardOutput.find("(4 of a size in common: 0 read, 4 from the cache): 1 name in several areas, "
                                      "1 content in several files."),
            std::string::npos)
      << again.standardOutput;

  EXPECT_EQ(board.files(0).entries, sysop.entries);
  EXPECT_EQ(board.files(1).entries, second.entries);
  expectNothingToRepair(board);
}

}  // namespace
}  // namespace kav::testing
