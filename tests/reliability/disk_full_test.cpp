// Every write operation of the table (write_operations.h) on a small real
// file system that is full, out of inodes or read-only: the old data stays
// whole (each file the operation may change is its old or its new version,
// every other file as it was), the failure is told in words -- the runtime
// error line or the result carries the DOS error's words -- and once the
// disk has room again the same command goes through.
//
// Needs root, to mount a tmpfs; skipped with a message otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <set>

#include "platform/dos_path.h"
#include "reliability_board.h"
#include "small_disk.h"
#include "standard_board_fixture.h"
#include "support/board_fixture.h"
#include "support/exit_trap.h"
#include "write_operations.h"

namespace kav::reliability {
namespace {

constexpr std::uint64_t kDiskBytes = 256 * 1024;
constexpr std::uint64_t kDiskInodes = 64;

// Where the small disk holds the board.
struct Layout {
  const char* name;
  const char* mountedAt;  // relative to drive C
};

const Layout kLayouts[] = {
    {"whole board on the small disk", "WWIV"},
    // The lists' scratch file, in the main directory, then lies on another
    // file system: the rename becomes a copy into the data directory.
    {"data directory alone on the small disk", "WWIV/DATA"},
};

// What is wrong with the disk while the command runs.
struct Situation {
  const char* name;
  std::function<void(SmallDisk&)> beforeStart;  // before kav starts
  std::function<void(SmallDisk&)> afterStart;   // between the start and the command
  const char* words;                            // what the operator must read
};

const Situation kSituations[] = {
    {"full", [](SmallDisk& d) { d.fill(0); }, {}, "disk write error"},
    {"one page left", [](SmallDisk& d) { d.fill(SmallDisk::kPage); }, {}, "disk write error"},
    {"two pages left", [](SmallDisk& d) { d.fill(2 * SmallDisk::kPage); }, {}, "disk write error"},
    {"no inode left", [](SmallDisk& d) { d.useAllInodes(); }, {}, "disk write error"},
    {"read-only from the start", [](SmallDisk& d) { d.readOnlyView(true); }, {}, "access denied"},
    {"made read-only after the start", {}, [](SmallDisk& d) { d.readOnlyView(true); }, "access denied"},
};

class DiskFullTest : public StandardBoardFixture {
 protected:
  void TearDown() override {
    disk_.reset();
    BoardFixture::TearDown();
  }

  // Mounts the small disk for `layout` and puts the standard board on it.
  bool mountFor(const Layout& layout, std::string& whyNot) {
    disk_.reset();
    const std::string at = driveC + "/" + layout.mountedAt;
    disk_ = SmallDisk::mount(at, kDiskBytes, kDiskInodes, whyNot);
    fillerPrefix_ = std::string(layout.mountedAt) + "/" + SmallDisk::kFillerDirectory + "/";
    return disk_ != nullptr;
  }

  FileTree tree() const {
    FileTree all = readTree(driveC);
    for (auto it = all.begin(); it != all.end();)
      it = it->first.rfind(fillerPrefix_, 0) == 0 ? all.erase(it) : std::next(it);
    return all;
  }

  void freshBoard() {
    testing::resetProgramState();
    disk_->readOnlyView(false);
    disk_->release();
    restoreTree(driveC, standard);
    for (const auto& [path, bytes] : tree())
      if (!standard.count(path)) std::filesystem::remove(driveC + "/" + path);
    platform::setCurrentDirectory(board);
  }

  // Runs the row from the start; `situation` (may be null) goes wrong
  // around the start.  Leaves the disk as the situation made it.
  Outcome runRow(const WriteOperation& op, const Situation* situation, FileTree& before) {
    freshBoard();
    if (op.board) op.board(driveC);
    before = tree();
    if (situation && situation->beforeStart) situation->beforeStart(*disk_);
    testing::ExitOutcome started = testing::runUntilExit([&] { startCommand(op); });
    if (started.exited) {
      std::string told = started.standardError;
      while (!told.empty() && told.back() == '\n') told.pop_back();
      return Outcome{true, started.code, told};
    }
    if (situation && situation->afterStart) situation->afterStart(*disk_);
    return runCommand(op);
  }

  void prove(const WriteOperation& op, const Layout& layout) {
    FileTree before;
    const Outcome clean = runRow(op, nullptr, before);
    ASSERT_FALSE(clean.failed()) << op.name << ", " << layout.name << ": " << clean.told;
    testing::resetProgramState();
    const FileTree fresh = tree();

    for (const Situation& situation : kSituations) {
      const std::string at = op.name + ", " + layout.name + ", disk " + situation.name;
      const Outcome outcome = runRow(op, &situation, before);
      testing::resetProgramState();
      disk_->readOnlyView(false);
      disk_->release();
      const FileTree after = tree();

      const Versions v = compareVersions(op, before, fresh, after);
      for (const std::string& problem : v.problems) ADD_FAILURE() << at << ": " << problem;
      EXPECT_TRUE(v.allNew || !v.temporaryLeft) << at << ": a temporary file was left behind";
      if (!v.allNew) {
        EXPECT_TRUE(outcome.failed()) << at << ": the new version is not there, and nobody was told";
        EXPECT_NE(outcome.told.find(situation.words), std::string::npos)
            << at << ": the operator reads \"" << outcome.told << "\", not \"" << situation.words << "\"";
      }
      if (v.allOld) {
        // With room on the disk again, the same command goes through.
        const Outcome again = runRow(op, nullptr, before);
        EXPECT_FALSE(again.failed()) << at << ", with room again: " << again.told;
        testing::resetProgramState();
        const FileTree done = tree();
        for (const std::string& path : op.changes)
          EXPECT_EQ(fileIn(done, path), fileIn(fresh, path)) << at << ", with room again: " << path;
      }
      std::cout << "[ disk ] " << at << ": "
                << (v.allNew   ? "done"
                    : v.allOld ? "refused"
                               : "partly done")
                << (outcome.told.empty() ? "" : ": " + outcome.told) << "\n";
    }
  }

  std::unique_ptr<SmallDisk> disk_;
  std::string fillerPrefix_;
};

TEST_P(DiskFullTest, OldDataStaysAndTheFailureIsToldInWords) {
  const WriteOperation& op = writeOperations().at(GetParam());
  for (const Layout& layout : kLayouts) {
    std::string whyNot;
    if (!mountFor(layout, whyNot)) GTEST_SKIP() << whyNot;
    prove(op, layout);
  }
}

std::string rowName(const ::testing::TestParamInfo<std::size_t>& info) {
  return testName(writeOperations().at(info.param));
}

INSTANTIATE_TEST_SUITE_P(WriteOperations, DiskFullTest, ::testing::ValuesIn(rowNumbers()), rowName);

}  // namespace
}  // namespace kav::reliability
