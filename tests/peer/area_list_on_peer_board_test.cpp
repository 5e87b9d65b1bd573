// kav on a board of the board's current releases as their configuration
// program leaves it: config.json alone, the areas in dirs.json.  Each of
// kav's commands, and what the board's own programs show afterwards.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/area_record.h"
#include "data/json_area_list.h"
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
  for (const std::vector<std::string>& job : std::vector<std::vector<std::string>>{{"check"},
                                                                                   {"purge", "--dry-run"},
                                                                                   {"sort", "--dry-run"},
                                                                                   {"sizes", "--dry-run"},
                                                                                   {"import", "--area", "1"}}) {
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

// kav's reading of the board's area list, written back with nothing
// changed, is the board's own files to the byte: dirs.json and the DIRS.DAT
// the board writes from it.
TEST_F(AreaListOnPeerBoardTest, TheBoardsAreaListReadAndWrittenBackIsTheSameBytes) {
  const std::string json = board.bytes("data/dirs.json");
  ASSERT_NE(json.back(), '\n') << "the board ends the file without a line break";
  std::string problem;
  const std::optional<data::JsonAreaList> list = data::JsonAreaList::parse(json, problem);
  ASSERT_TRUE(list) << problem;
  std::vector<data::PlacedArea> placed;
  for (unsigned i = 0; i < list->areas().size(); ++i) placed.push_back({list->areas()[i], i});
  EXPECT_EQ(list->text(placed), json);

  std::string dat;
  for (const data::AreaRecord& area : list->areas()) {
    std::array<char, data::kAreaRecordSize> bytes{};
    data::encodeAreaRecord(data::areaListDatRecord(area), bytes);
    dat.append(bytes.data(), bytes.size());
  }
  EXPECT_EQ(dat, board.bytes("data/dirs.dat"));
}

}  // namespace
}  // namespace kav::testing
