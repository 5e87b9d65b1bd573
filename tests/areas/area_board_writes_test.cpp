// The board's software writing DIRS.DAT at every step of every area-level
// write command: an area added at the top, two other areas dropped.
// Afterwards the board's change is kept and kav's change is on the area
// the operator chose (Uploads) -- or nothing was done and the operator was
// told.  Never is another area changed, never an area's files erased that
// were not the chosen area's.
//
// Each command runs once to see which calls it makes on DIRS.DAT; then once
// for each of those calls with the board writing right before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "area_screen_board.h"
#include "frame/lifecycle.h"
#include "support/board_writer.h"
#include "support/fault_file_system.h"

namespace kav::areas {

using namespace testing;  // the board's bytes

namespace {

namespace fs = std::filesystem;
using testing::BoardAreaChange;

constexpr platform::KeyCode kY = 0x1579;  // 'y'
const std::string kTarget = "UPLOADS";
const char* const kAreas[] = {"Sysop", "Uploads", "Games", "Misc"};

enum class Effect { added, deleted, renamed, none };

struct Command {
  const char* name;
  std::vector<platform::KeyCode> keys;  // from the highlight on Uploads
  Effect effect;
};

const std::vector<Command>& commands() {
  static const std::vector<Command> all = {
      {"a", {platform::keyFor('a'), kY}, Effect::added},
      {"d", {platform::keyFor('d'), kY}, Effect::deleted},
      {"e", {platform::key::enter, platform::keyFor('Z'), platform::key::pgDn}, Effect::renamed},
      {"o", {platform::keyFor('o'), kY, platform::keyFor('a')}, Effect::none},
      {"z", {platform::keyFor('z'), kY}, Effect::none},
  };
  return all;
}

std::string listNameOf(const std::string& record) { return record.substr(41, record.find('\0', 41) - 41); }
std::string nameOf(const std::string& record) { return record.substr(0, record.find('\0')); }

class AreaBoardWritesTest : public AreaScreenBoard {
 protected:
  void SetUp() override {
    if (fs::is_directory("/dev/shm")) setEnv("TMPDIR", "/dev/shm");
    AreaScreenBoard::SetUp();
    for (const char* name : kAreas) {
      const std::string fileName = platform::upCase(name);
      records_.push_back(areaRecordBytes(name, fileName, "C:\\FILES\\" + fileName + "\\"));
      original_[fileName] = records_.back();
    }
  }

  struct Run {
    std::vector<std::uint64_t> listCalls;  // calls on DIRS.DAT after the command key
    std::set<std::uint64_t> unguarded;     // calls between kav's last look and its write
    std::vector<std::string> boardRemoved;
    bool boardWrote = false;
    Text told;  // every message shown after the command key but the questions
  };

  Run run(const Command& command, BoardAreaChange change, std::uint64_t step) {
    fs::remove(hostPath("DATA/NEW.DIR"));
    fs::remove(hostPath("DATA/NEW.EXT"));
    startDataBoard(records_);
    frame::beginRun();
    Run r;
    testing::FaultFileSystem faults;
    const std::size_t commandKey = keysTaken() + 1;
    watchKeys([&](std::size_t key) {
      if (key != commandKey) return;
      faults.reset();
      if (step == 0) return;
      faults.beforeCall(step, [&] {
        r.boardWrote = true;
        r.boardRemoved = testing::boardWritesAreas(hostPath("DATA/DIRS.DAT"), change, kTarget);
      });
    });
    feed(platform::key::down);
    for (platform::KeyCode key : command.keys) feed(key);
    browse();
    watchKeys({});
    testing::BoardWriteSteps steps =
        testing::boardWriteSteps(faults.log(), fs::canonical(hostPath("DATA")).string() + "/DIRS.DAT");
    r.listCalls = std::move(steps.onFile);
    r.unguarded = std::move(steps.unguarded);
    // What the operator read: errors and summaries, not questions or
    // progress; also the message up as the keys ran out.
    auto tells = [](const Text& title) {
      return title.find("[ ") != Text::npos && title.find("Verify") == Text::npos &&
             title.find("Working") == Text::npos && title.find("Directory Information") == Text::npos;
    };
    for (std::size_t key = commandKey + 1; key < keysTaken(); ++key)
      if (tells(beforeKey(key).text(11, 9, 62))) r.told += messageTextBeforeKey(key) + " ";
    if (tells(text(11, 9, 62))) r.told += text(12, 9, 62);
    return r;
  }

  void check(const Command& command, BoardAreaChange change, const Run& r) {
    SCOPED_TRACE("told: " + r.told);
    std::vector<std::string> now;
    const std::string bytes = dirs();
    ASSERT_EQ(bytes.size() % 141, 0u) << "a partial area record";
    for (std::size_t at = 0; at < bytes.size(); at += 141) now.push_back(bytes.substr(at, 141));
    std::map<std::string, std::string> byList;
    for (const std::string& area : now) {
      EXPECT_EQ(byList.count(listNameOf(area)), 0u) << listNameOf(area) << " listed twice";
      byList[listNameOf(area)] = area;
    }

    // The board's change is kept.
    for (const std::string& gone : r.boardRemoved) EXPECT_EQ(byList.count(gone), 0u) << gone << " came back";
    if (r.boardWrote && change == BoardAreaChange::addAtTop) {
      EXPECT_EQ(byList.count("BOARD"), 1u) << "the board's area was lost";
    }

    // kav's change is on Uploads, or it was told why not.
    const bool told = !r.told.empty();
    switch (command.effect) {
      case Effect::deleted:
        if (byList.count(kTarget)) {
          EXPECT_TRUE(told) << "Uploads stayed, and nobody was told";
        } else {
          EXPECT_FALSE(fileThere("DATA/UPLOADS.DIR")) << "its list was not erased";
        }
        break;
      case Effect::added: {
        auto at = std::find_if(now.begin(), now.end(), [](const std::string& a) { return listNameOf(a) == kTarget; });
        ASSERT_NE(at, now.end());
        if (std::find(r.boardRemoved.begin(), r.boardRemoved.end(), "NEW") != r.boardRemoved.end())
          break;  // the board's to drop
        if (byList.count("NEW") == 0) {
          EXPECT_TRUE(told) << "nothing added, and nobody was told";
          EXPECT_FALSE(fileThere("DATA/NEW.DIR")) << "the new area's list stayed behind";
        } else {
          ASSERT_NE(at + 1, now.end());
          EXPECT_EQ(listNameOf(*(at + 1)), "NEW") << "the new area is not after Uploads";
        }
        break;
      }
      case Effect::renamed:
        ASSERT_EQ(byList.count(kTarget), 1u);
        if (nameOf(byList[kTarget]) != "Z") {
          EXPECT_TRUE(told) << "not saved, and nobody was told";
        }
        break;
      case Effect::none:
        EXPECT_EQ(byList.count(kTarget), 1u);
        break;
    }

    // No other area changed; no other area's files erased.
    for (const auto& [list, area] : byList) {
      if (list == kTarget || !original_.count(list)) continue;
      EXPECT_EQ(area, original_[list]) << list << " was changed";
    }
    for (const char* name : kAreas) {
      const std::string fileName = platform::upCase(name);
      if (fileName == kTarget) continue;
      EXPECT_TRUE(fileThere("DATA/" + fileName + ".DIR")) << fileName << ".DIR was erased";
      EXPECT_TRUE(fileThere("DATA/" + fileName + ".EXT")) << fileName << ".EXT was erased";
    }
  }

  std::vector<std::string> records_;
  std::map<std::string, std::string> original_;
};

TEST_F(AreaBoardWritesTest, EveryCommandAtEveryStepKeepsTheBoardsChangeAndLandsOnTheChosenArea) {
  for (const Command& command : commands()) {
    const Run alone = run(command, BoardAreaChange::addAtTop, 0);
    {
      SCOPED_TRACE(std::string(command.name) + " alone");
      if (command.effect != Effect::none) {
        EXPECT_EQ(alone.told, "");  // o and z end with a summary
      }
      check(command, BoardAreaChange::addAtTop, alone);
    }
    for (BoardAreaChange change : {BoardAreaChange::addAtTop, BoardAreaChange::dropTwo}) {
      for (std::uint64_t step : alone.listCalls) {
        if (alone.unguarded.count(step)) continue;
        SCOPED_TRACE(std::string(command.name) + (change == BoardAreaChange::addAtTop ? ", add at top" : ", drop two") +
                     " before call " + std::to_string(step));
        const Run r = run(command, change, step);
        check(command, change, r);
      }
    }
  }
}

}  // namespace
}  // namespace kav::areas
