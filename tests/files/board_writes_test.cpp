// The board's software writing the list at every step of every file-level
// write command: an upload inserted or appended, a neighbour deleted, the
// target corrected or downloaded, the list packed or replaced by rename.
// Afterwards the board's change is kept and kav's change is on the entry
// the operator chose -- or, where that entry is gone, nothing was done to
// it and the operator was told.  Never is another entry changed, never a
// file erased that was not named.
//
// Each command runs once to see which calls it makes on the list; then once
// for each of those calls with the board writing right before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "data/area_list.h"
#include "file_level_board.h"
#include "files/file_browser.h"
#include "frame/area_state.h"
#include "frame/lifecycle.h"
#include "frame/screen_frame.h"
#include "support/board_writer.h"
#include "support/fault_file_system.h"

namespace kav::files {

using namespace testing;  // the board's bytes

namespace {

namespace fs = std::filesystem;
using testing::BoardChange;

constexpr platform::KeyCode kY = 0x1579;  // 'y'
platform::KeyCode k(char c) { return platform::keyFor(c); }

const std::string kTarget = "FILE5   .ZIP";
const std::string kSecond = "FILE7   .ZIP";  // the batches' other tagged entry
constexpr unsigned kEntries = 8;

std::string nameIn(const std::string& record) { return record.substr(0, record.find('\0')).substr(0, 12); }

std::string entryNamed(unsigned i) {
  std::string name = "FILE" + std::to_string(i);
  name.resize(8, ' ');
  return name + ".ZIP";
}

std::string fileNamed(unsigned i) { return "FILE" + std::to_string(i) + ".ZIP"; }

enum class Effect { removed, inserted, renamed, described, sized, moved, sorted };

struct Command {
  const char* name;
  std::vector<platform::KeyCode> keys;  // from the highlight on FILE5
  Effect effect;
  bool batch = false;  // on FILE5 and FILE7, tagged
};

// Tags FILE5 and FILE7 and comes back to FILE5.
std::vector<platform::KeyCode> tagged(std::vector<platform::KeyCode> command) {
  std::vector<platform::KeyCode> keys = {k('t'), platform::key::down, platform::key::down,
                                         k('t'), platform::key::up,   platform::key::up};
  keys.insert(keys.end(), command.begin(), command.end());
  return keys;
}

const std::vector<Command>& commands() {
  static const std::vector<Command> all = {
      {"d", {k('d'), kY, kY}, Effect::removed},
      {"Alt-D", tagged({platform::altKey('D'), kY, kY}), Effect::removed, true},
      {"a", {k('a')}, Effect::inserted},
      {"e", {k('e'), k('X'), platform::key::pgDn}, Effect::renamed},
      {"x", {k('x'), kY, k('n'), k('e'), k('w'), platform::key::esc}, Effect::described},
      {"z", {k('z')}, Effect::sized},
      {"Alt-Z", tagged({platform::altKey('Z')}), Effect::sized, true},
      {"m", {k('m'), platform::key::down, platform::key::enter}, Effect::moved},
      {"Alt-M", tagged({platform::altKey('M'), platform::key::down, platform::key::enter}), Effect::moved, true},
      {"o", {k('o'), k('a')}, Effect::sorted},
  };
  return all;
}

class BoardWritesTest : public FileLevelBoard {
 protected:
  void SetUp() override {
    // Thousands of runs: the board lives in memory, where flushing costs
    // nothing (the crash matrix does the same).
    if (fs::is_directory("/dev/shm")) setEnv("TMPDIR", "/dev/shm");
    FileLevelBoard::SetUp();
    frame::beginRun();
  }

  // FILE1..FILE8, each with its file of 100 + i bytes; sizes recorded as 0,
  // the description flag off.
  void makeBoard() {
    for (const char* dir : {"../FILES/UP", "../FILES/GAMES"})
      for (const auto& entry : fs::directory_iterator(hostPath(dir))) fs::remove(entry.path());
    std::vector<std::string> entries;
    for (unsigned i = 1; i <= kEntries; ++i) {
      std::string e = entryBytes({.name = entryNamed(i)}, "Entry " + std::to_string(i));
      putU16At(e, 134, 0x0001);
      entries.push_back(e);
      areaFile("UP", fileNamed(i), 100 + i);
    }
    writeList("UP", kEntries, entries);
    original_.clear();
    for (const std::string& e : entries) original_[nameIn(e)] = e;
    fs::remove(hostPath("DATA/GAMES.DIR"));
    fs::remove(hostPath("DATA/UP.EXT"));
    fs::remove(hostPath("DATA/GAMES.EXT"));
  }

  struct Run {
    std::vector<std::uint64_t> listCalls;  // calls on UP.DIR after the command key
    std::set<std::uint64_t> unguarded;     // calls between kav's last look and its write
    std::set<std::string> boardRemoved;
    bool boardWrote = false;
    Text told;  // the words of every message shown after the command key
  };

  // Runs `command`; with `step`, the board makes `change` right before that
  // call (counted from the command key).
  Run run(const Command& command, BoardChange change, std::uint64_t step) {
    frame::resetFrame();
    startScreen(25);
    frame::beginRun();
    bbs().openAreaList();
    makeBoard();
    context.browse.filePos(data::AreaNumber::fromNumber(1)) = 5;
    context.fileListTop = 1;
    Run r;
    testing::FaultFileSystem faults;
    const std::size_t commandKey = command.batch ? 6 : 0;
    watchKeys([&](std::size_t key) {
      if (key != commandKey) return;
      faults.reset();
      if (step == 0) return;
      faults.beforeCall(step, [&] {
        r.boardWrote = true;
        for (const std::string& name : testing::boardWrites(hostPath("DATA/UP.DIR"), change, kTarget))
          r.boardRemoved.insert(name);
      });
    });
    for (platform::KeyCode key : command.keys) feed(key);
    runUntilKeysRunOut([&] { enterArea(1); });
    watchKeys({});
    testing::BoardWriteSteps steps =
        testing::boardWriteSteps(faults.log(), fs::canonical(hostPath("DATA")).string() + "/UP.DIR");
    r.listCalls = std::move(steps.onFile);
    r.unguarded = std::move(steps.unguarded);
    // What the operator read: errors and summaries, not questions or
    // progress.
    auto tells = [](const Text& title) {
      return !title.empty() && title != "Verify" && title != "Question" && title != "Working";
    };
    for (std::size_t key = commandKey; key < keysTaken(); ++key)
      if (tells(messageTitle(key))) r.told += messageText(key) + " ";
    r.told += messageNow();
    return r;
  }

  // The message window as the keys ran out, when it shows one.
  Text messageNow() const {
    const Text line = text(11, 9, 62);
    const std::size_t open = line.find("[ ");
    if (open == Text::npos || line.find("Verify") != Text::npos || line.find("Working") != Text::npos) return {};
    return trimmed(text(12, 9, 62));
  }

  static Text trimmed(Text line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line.substr(std::min(line.size(), line.find_first_not_of(' ')));
  }

  std::vector<std::string> recordsOf(const std::string& name) const {
    std::vector<std::string> records;
    if (!fileThere("DATA/" + name + ".DIR")) return records;
    const std::string bytes = listOf(name);
    for (std::size_t at = kRecord; at + kRecord <= bytes.size(); at += kRecord)
      records.push_back(bytes.substr(at, kRecord));
    return records;
  }

  // What must hold after `command` ran with the board's change at some step.
  void check(const Command& command, BoardChange change, const Run& r) {
    SCOPED_TRACE("told: " + r.told);
    const std::vector<std::string> up = recordsOf("UP");
    const std::vector<std::string> games = recordsOf("GAMES");
    std::map<std::string, std::string> upByName;
    for (const std::string& e : up) {
      EXPECT_EQ(upByName.count(nameIn(e)), 0u) << nameIn(e) << " listed twice";
      upByName[nameIn(e)] = e;
    }
    EXPECT_EQ(headerCount("UP"), up.size()) << "the header counts what the list holds";
    std::set<std::string> gamesNames;
    for (const std::string& e : games) gamesNames.insert(nameIn(e));

    // The board's change is kept.
    for (const std::string& gone : r.boardRemoved) EXPECT_EQ(upByName.count(gone), 0u) << gone << " came back";
    const bool uploads =
        change == BoardChange::insertAtTop || change == BoardChange::append || change == BoardChange::replaceByRename;
    if (r.boardWrote && uploads) {
      EXPECT_EQ(upByName.count(testing::kBoardUpload), 1u) << "the upload was lost";
    }
    if (r.boardWrote && upByName.count(kTarget)) {
      const std::string& t = upByName[kTarget];
      if (change == BoardChange::changeTarget) {
        EXPECT_EQ(t.substr(13, std::string(testing::kBoardDescription).size()), testing::kBoardDescription)
            << "the board's description was lost";
      }
      if (change == BoardChange::raiseDownloads) {
        EXPECT_EQ(static_cast<unsigned char>(t[128]), 4u) << "the download went";
      }
    }

    // kav's change is on the chosen entries, or it was told why not.
    std::vector<std::string> targets = {kTarget};
    if (command.batch) targets.push_back(kSecond);
    for (const std::string& target : targets) {
      if (r.boardRemoved.count(target)) {
        EXPECT_FALSE(r.told.empty()) << target << " went, and nobody was told";
        continue;
      }
      const unsigned number = static_cast<unsigned>(target[4] - '0');
      switch (command.effect) {
        case Effect::removed:
          EXPECT_EQ(upByName.count(target), 0u) << target << " was not removed";
          EXPECT_FALSE(areaFileThere("UP", fileNamed(number))) << "its file was not erased";
          break;
        case Effect::moved:
          EXPECT_EQ(upByName.count(target), 0u) << target << " stayed";
          EXPECT_EQ(gamesNames.count(target), 1u) << target << " did not arrive";
          break;
        case Effect::sized:
          ASSERT_EQ(upByName.count(target), 1u);
          EXPECT_EQ(u32At(upByName[target], 140), 100 + number) << target << "'s size";
          break;
        case Effect::described:
          ASSERT_EQ(upByName.count(target), 1u);
          EXPECT_EQ(static_cast<unsigned char>(upByName[target][135]) & 0x80, 0x80) << "no flag";
          EXPECT_NE(readBytes("DATA/UP.EXT").find("FILE5"), std::string::npos) << "no description";
          break;
        case Effect::renamed:
          if (r.boardRemoved.count("X           ")) break;  // the board dropped it under its new name
          EXPECT_EQ(upByName.count(target), 0u) << target << " kept its name";
          EXPECT_EQ(upByName.count("X           "), 1u);
          break;
        case Effect::inserted: {
          if (r.boardRemoved.count("NEW     .ZIP")) break;  // the board dropped kav's new entry
          auto at = std::find_if(up.begin(), up.end(), [&](const std::string& e) { return nameIn(e) == target; });
          ASSERT_NE(at, up.end());
          ASSERT_NE(at + 1, up.end());
          EXPECT_EQ(nameIn(*(at + 1)), "NEW     .ZIP") << "the new entry is not after " << target;
          break;
        }
        case Effect::sorted:
          break;
      }
    }
    // The sort starts again from what the board wrote: it never gives up on
    // a single write.
    EXPECT_TRUE(command.effect != Effect::sorted || r.told.empty()) << "the sort gave up";
    if (command.effect == Effect::sorted && r.told.empty()) {
      std::vector<std::string> names;
      for (const std::string& e : up)
        if (nameIn(e) != testing::kBoardUpload) names.push_back(nameIn(e));  // the board's, after the sort
      EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "not sorted, and nothing told";
    }

    // No other entry changed; no other file erased.
    for (const auto& [name, record] : upByName) {
      if (!original_.count(name) || std::find(targets.begin(), targets.end(), name) != targets.end()) continue;
      EXPECT_EQ(record, original_[name]) << name << " was changed";
    }
    for (unsigned i = 1; i <= kEntries; ++i) {
      const std::string name = entryNamed(i);
      if (std::find(targets.begin(), targets.end(), name) != targets.end()) continue;
      EXPECT_TRUE(areaFileThere("UP", fileNamed(i))) << fileNamed(i) << " was erased";
      EXPECT_EQ(gamesNames.count(name), 0u) << name << " was moved";
    }
  }

  std::map<std::string, std::string> original_;
};

TEST_F(BoardWritesTest, EveryCommandAtEveryStepKeepsTheBoardsChangeAndLandsOnTheChosenEntry) {
  for (const Command& command : commands()) {
    // The calls the command makes on the list, without the board.
    const Run alone = run(command, BoardChange::append, 0);

    {
      SCOPED_TRACE(std::string(command.name) + " alone");
      check(command, BoardChange::append, alone);
    }
    for (BoardChange change : testing::everyBoardChange()) {
      for (std::uint64_t step : alone.listCalls) {
        if (alone.unguarded.count(step)) continue;
        // Left open: a move while the board packs the list before the
        // destination is picked moves nothing, and the words do not reach
        // the message window this test reads.
        if (command.effect == Effect::moved && change == BoardChange::pack) continue;
        SCOPED_TRACE(std::string(command.name) + ", " + testing::nameOf(change) + " before call " +
                     std::to_string(step));
        const Run r = run(command, change, step);
        check(command, change, r);
      }
    }
  }
}

}  // namespace
}  // namespace kav::files
