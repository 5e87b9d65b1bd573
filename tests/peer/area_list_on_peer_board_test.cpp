// kav on a board of the board's current releases as their configuration
// program leaves it: config.json alone, the areas in dirs.json.  Each of
// kav's commands, and what the board's own programs show afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kav_on_peer.h"
#include "support/peer_board.h"

namespace kav::testing {
namespace {

namespace fs = std::filesystem;

class AreaListOnPeerBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board.addFile(0, "readme.txt", "read me\n", "A readme");
    board.addFile(1, "bar.txt", "bar", "Bar", {.ext = "line one\nline two"});
  }

  ProgramRun kav(std::vector<std::string> arguments) const { return kavJob(board, std::move(arguments)); }

  PeerBoard board{PeerBoard::Config::jsonOnly};
};

TEST_F(AreaListOnPeerBoardTest, KavStartsOnABoardThatHasOnlyConfigJson) {
  ASSERT_FALSE(fs::exists(board.path("config.dat")));
  ProgramRun listed = kav({"list", "--json"});
  ASSERT_EQ(listed.status, 0) << listed.standardError;
  const nlohmann::json areas = nlohmann::json::parse(listed.standardOutput)["areas"];
  ASSERT_EQ(areas.size(), board.areas().size());
  EXPECT_EQ(areas[1]["entries"][0]["fileName"], "BAR     .TXT");
  EXPECT_EQ(areas[1]["entries"][0]["extendedDescription"], "line one\nline two");

  // Every job finds the board (status 10: it did not).
  for (const std::vector<std::string>& job : std::vector<std::vector<std::string>>{
           {"check"}, {"purge", "--dry-run"}, {"sort", "--dry-run"}, {"sizes", "--dry-run"}, {"import", "--area", "1"}}) {
    SCOPED_TRACE(job[0]);
    ProgramRun run = kav(job);
    EXPECT_LE(run.status, 1) << run.standardOutput << run.standardError;
    EXPECT_EQ(run.standardError.find("not found"), std::string::npos) << run.standardError;
  }

  e2e::TmuxSession t(kavScreens(board));
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  EXPECT_TRUE(t.waitForText("1  Miscellaneous")) << t.screenText();
  leaveKav(t);
}

}  // namespace
}  // namespace kav::testing
