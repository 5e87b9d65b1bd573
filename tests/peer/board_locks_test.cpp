// kav and the board's own programs taking turns on a list: the board's
// lock on the file is waited for by kav, and kav's by the board.  Only the
// order of events is looked at: what the list holds while the other one
// has the lock, and after it let go.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/list_append.h"
#include "data/bbs_config.h"
#include "data/board.h"
#include "data/board_writes.h"
#include "e2e/support/tmux_session.h"
#include "platform/board_lock.h"
#include "platform/dos_path.h"
#include "platform/file_journal.h"
#include "platform/file_replace.h"
#include "support/board_fixture.h"
#include "support/board_holding.h"
#include "support/fault_file_system.h"
#include "support/peer_board.h"

extern char** environ;

namespace kav::testing {
namespace {

namespace fs = std::filesystem;

// True once a process `pid` waits in flock() for a lock on the file
// `path` (the kernel lists such a waiter in /proc/locks with "->").
bool waitsForLockOn(pid_t pid, const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, arrow, kind, advisory, mode, owner;
    fields >> number >> arrow >> kind >> advisory >> mode >> owner;
    if (arrow == "->" && kind == "FLOCK" && owner == std::to_string(pid) && line.find(inode) != std::string::npos)
      return true;
  }
  return false;
}

class BoardLocksOnPeerTest : public ::testing::Test {
 protected:
  // Area 0 lists, newest first: readme.txt, foo.zip (described), old.txt;
  // area 1: bar.txt.
  void SetUp() override {
    board.addFile(0, "old.txt", "old", "An old file");
    board.addFile(0, "foo.zip", "zip bytes", "", {.diz = "Foo from its DIZ\nSecond line of the DIZ.\n"});
    board.addFile(0, "readme.txt", "read me\n", "A readme");
    board.addFile(1, "bar.txt", "bar", "Bar");
    list = board.path("data/SYSOP.dir");
  }

  e2e::TmuxOptions kavOnATerminal(std::vector<std::string> arguments = {}) const {
    arguments.insert(arguments.begin(), KAV_PATH);
    return {.command = std::move(arguments),
            .environment = {{"LANG", "C.UTF-8"}, {"LC_ALL", ""}},
            .workDir = board.directory()};
  }

  std::vector<std::string> namesListed() const {
    std::vector<std::string> names;
    for (const PeerEntry& entry : board.files(0).entries) names.push_back(entry.fileName);
    return names;
  }

  void expectNothingToRepair() const {
    const PeerFixReport fix = board.fixDryRun();
    EXPECT_EQ(fix.findings, std::vector<std::string>{}) << fix.output;
  }

  PeerBoard board{PeerBoard::Config::withConfigDat};
  std::string list;
};

// A job waits while the board holds the list (its progress line says so on
// a terminal) and writes once the board let go: the size in place, the
// purge's whole new list.
TEST_F(BoardLocksOnPeerTest, AJobWaitsWhileTheBoardHoldsTheListAndWritesOnceItLetsGo) {
  const struct {
    std::string job;
    std::function<void()> prepare;
    std::vector<std::string> namesAfter;
  } cases[] = {
      {"sizes",
       [&] { std::ofstream(board.path("dloads/sysop/old.txt"), std::ios::app) << " grown\n"; },
       {"readme.txt", "foo.zip", "old.txt"}},
      {"purge", [&] { fs::remove(board.path("dloads/sysop/readme.txt")); }, {"foo.zip", "old.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    c.prepare();
    auto holding = std::make_unique<BoardHolding>(list);
    const std::string held = board.bytes("data/SYSOP.dir");
    e2e::TmuxSession t(kavOnATerminal({c.job}));
    ASSERT_TRUE(t.waitForText("Waiting for the board's software to let")) << t.screenText();
    EXPECT_EQ(board.bytes("data/SYSOP.dir"), held) << "kav wrote under the board's lock";
    holding->letGo();
    EXPECT_EQ(t.waitForExit(std::chrono::seconds(30)), 0) << t.screenText();
    EXPECT_EQ(namesListed(), c.namesAfter);
  }
  EXPECT_EQ(board.records("SYSOP.dir")[2].size, std::string("old grown\n").size());
  expectNothingToRepair();
}

// On the screens the wait shows, and Esc ends it with the list as it was;
// the same command once the board let go changes it.
TEST_F(BoardLocksOnPeerTest, OnTheScreensTheWaitForTheBoardShowsAndEscStopsIt) {
  auto holding = std::make_unique<BoardHolding>(list);
  const std::string held = board.bytes("data/SYSOP.dir");
  e2e::TmuxSession t(kavOnATerminal());
  ASSERT_TRUE(t.waitForText("[ Directory Listing ]")) << t.screenText();
  t.sendKeys({"f"});
  ASSERT_TRUE(t.waitForText("3 Records ]")) << t.screenText();
  auto removeTheFirstEntry = [&] {
    ASSERT_TRUE(t.waitForText("Name \u2580  README.TXT")) << t.screenText();
    t.sendKeys({"d"});
    ASSERT_TRUE(t.waitForText("Remove This File?")) << t.screenText();
    t.sendKeys({"y"});
    ASSERT_TRUE(t.waitForText("Delete README.TXT in DOS too (Y/N)?")) << t.screenText();
    t.sendKeys({"n"});
  };
  removeTheFirstEntry();
  ASSERT_TRUE(t.waitForText("The board's software holds")) << t.screenText();
  t.sendKeys({"Escape"});
  ASSERT_TRUE(t.waitForText("not changed")) << t.screenText();
  EXPECT_EQ(board.bytes("data/SYSOP.dir"), held);
  // The message's rows, one key each.
  while (t.screenText().find("Error!") != std::string::npos) {
    t.sendKeys({"Enter"});
    t.waitFor([&] { return t.screenText().find("Error!") == std::string::npos; }, std::chrono::seconds(2));
  }

  holding->letGo();
  removeTheFirstEntry();
  ASSERT_TRUE(t.waitForText("2 Records ]")) << t.screenText();
  t.sendKeys({"Escape", "Escape"});
  ASSERT_TRUE(t.waitForText("Leave KAV Now (Y/N)?")) << t.screenText();
  t.sendKeys({"y"});
  EXPECT_EQ(t.waitForExit(), 0);
  EXPECT_EQ(namesListed(), (std::vector<std::string>{"foo.zip", "old.txt"}));
  expectNothingToRepair();
}

// The other order: kav holds the list while it writes its new version (here
// the entries in the other order), and the board's own upload, started
// then, waits for it and adds its file to kav's new list -- not to the old
// one it would still hold open after a rename.
TEST_F(BoardLocksOnPeerTest, TheBoardsUploadWaitsForKavAndAddsItsFileToKavsNewList) {
  resetProgramState();
  const std::string savedDirectory = platform::currentDirectory();
  platform::setCurrentDirectory(board.directory());
  std::optional<data::BbsConfig> config = data::readBbsConfig();
  ASSERT_TRUE(config);
  data::Board kavsBoard(std::move(*config));
  ASSERT_TRUE(kavsBoard.openAreaList(platform::OpenMode::readOnly));
  ASSERT_TRUE(data::prepareBoardWrites(kavsBoard));
  ASSERT_EQ(platform::boardLocking(), platform::BoardLocking::perFile);
  std::ofstream(board.path("dloads/sysop/new.txt")) << "new\n";

  pid_t upload = 0;
  IoFailure failure;
  const bool rewritten = board::rewriteList(
      kavsBoard, kavsBoard.fileListPath(data::AreaNumber::fromIndex(0)),
      [&](platform::DosFile& oldList, platform::DosFile& newList) {
        const std::string program = peerProgram("bin/wwiv_addfile");
        std::vector<std::string> words = {program, board.directory(), "0", "new.txt", "A new file"};
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&upload, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        // The upload has opened the list and waits for kav's lock.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!waitsForLockOn(upload, list) && std::chrono::steady_clock::now() < giveUp) {
          EXPECT_EQ(::waitpid(upload, nullptr, WNOHANG), 0) << "the upload ended while kav held the list";
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(waitsForLockOn(upload, list));
        return board::copyListRecords(oldList, 0, 1, newList) && board::copyListRecords(oldList, 3, 1, newList) &&
               board::copyListRecords(oldList, 2, 1, newList) && board::copyListRecords(oldList, 1, 1, newList);
      },
      failure);
  EXPECT_TRUE(rewritten) << failureWords(failure);
  int status = -1;
  ASSERT_EQ(::waitpid(upload, &status, 0), upload);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  kavsBoard.closeAreaList();
  platform::setCurrentDirectory(savedDirectory);
  resetProgramState();

  EXPECT_EQ(namesListed(), (std::vector<std::string>{"new.txt", "old.txt", "foo.zip", "readme.txt"}));
  expectNothingToRepair();
}

// A kav killed while it wrote a list in place leaves the journal; the next
// kav, whatever its command, finishes that list before it reads the board.
TEST_F(BoardLocksOnPeerTest, TheNextKavFinishesTheListAKilledKavWasWriting) {
  const std::string old = board.bytes("data/SYSOP.dir");
  std::string reversed = old.substr(0, kPeerRecord);
  for (std::size_t record = 3; record >= 1; --record) reversed += old.substr(record * kPeerRecord, kPeerRecord);
  resetProgramState();
  const std::string savedDirectory = platform::currentDirectory();
  platform::setCurrentDirectory(board.directory());
  platform::setBoardLocking(platform::BoardLocking::perFile);
  auto rewrite = [&] {
    return platform::replaceFile("data\\SYSOP.dir", "$0$0$0$0.$0$", kPeerRecord, [&](platform::DosFile& temp) {
      for (std::size_t at = 0; at < reversed.size(); at += kPeerRecord) {
        if (!temp.write(reversed.data() + at)) return false;
      }
      return true;
    });
  };
  std::uint64_t firstListWrite = 0;
  {
    FaultFileSystem probe;
    ASSERT_TRUE(rewrite().replaced);
    firstListWrite = FaultFileSystem::nthCall(probe.log(), 1, "write", "data/SYSOP.dir");
  }
  std::ofstream(list, std::ios::binary | std::ios::trunc) << old;
  {
    FaultFileSystem faults;
    faults.crashAfter(firstListWrite - 1);  // killed right before the list is written
    rewrite();
  }
  platform::setCurrentDirectory(savedDirectory);
  resetProgramState();
  ASSERT_TRUE(fs::exists(board.path("data/") + platform::kJournalName));

  const ProgramRun run = runProgram(KAV_PATH, board.directory(),
                                    {.environment = {{"LANG", "C.UTF-8"}, {"LC_ALL", ""}}, .arguments = {"check"}});
  EXPECT_EQ(board.bytes("data/SYSOP.dir"), reversed) << run.standardError;
  EXPECT_FALSE(fs::exists(board.path("data/") + platform::kJournalName));
  EXPECT_EQ(namesListed(), (std::vector<std::string>{"old.txt", "foo.zip", "readme.txt"}));
  expectNothingToRepair();
}

}  // namespace
}  // namespace kav::testing
