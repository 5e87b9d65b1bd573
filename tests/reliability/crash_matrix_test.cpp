// The crash matrix: every write operation of the table (write_operations.h)
// run once cleanly to count its file-system operations, then once per
// operation k with operation k failing and once with the process killed
// after operation k.  Afterwards every file of the board is byte for byte
// its old or its new version (files the operation may not change: the old
// one), a failure that did not leave the new version was told to the
// operator, a failure leaves no temporary file, and the next start reads
// whole files, never a temporary one.  After a kill that left the old
// version -- or any version, for a command whose next run completes what a
// kill left half done -- running the command again gives exactly the new
// version.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <set>

#include "data/area_list.h"
#include "data/bbs_config.h"
#include "data/open_list.h"
#include "platform/dos_path.h"
#include "platform/io_errors.h"
#include "reliability_board.h"
#include "settings/settings.h"
#include "standard_board_fixture.h"
#include "support/board_fixture.h"
#include "support/exit_trap.h"
#include "support/fault_file_system.h"
#include "write_operations.h"

namespace kav::reliability {
namespace {

enum class Fault { none, failAt, crashAfter };

struct CommandRun {
  FileTree before, after;
  Outcome outcome;
  std::uint64_t operations = 0;
  std::vector<testing::FaultFileSystem::Call> calls;
};

// Crash points tried by the rows run in this process, for the total.
std::uint64_t& pointsInAll() {
  static std::uint64_t points = 0;
  return points;
}

class CrashMatrixTotal : public ::testing::Environment {
 public:
  void TearDown() override {
    if (pointsInAll() > 0) std::cout << "[ crash matrix ] in all: " << pointsInAll() << " failure and crash points\n";
  }
};

const ::testing::Environment* const kTotal = ::testing::AddGlobalTestEnvironment(new CrashMatrixTotal);

class CrashMatrixTest : public StandardBoardFixture {
 protected:
  // A fresh start of the program on the standard board.
  void freshStart() {
    testing::resetProgramState();
    platform::setCurrentDirectory(board);
  }

  CommandRun runOnce(const WriteOperation& op, Fault fault, std::uint64_t k, bool restore = true) {
    if (restore) restoreTree(driveC, standard);
    freshStart();
    CommandRun run;
    {
      if (op.board) op.board(driveC);
      testing::FaultFileSystem faults;
      startCommand(op);
      run.before = readTree(driveC);
      faults.reset();
      faults.crossDevice(op.acrossFileSystems);
      if (fault == Fault::failAt) faults.failOperation(k);
      if (fault == Fault::crashAfter) faults.crashAfter(k);
      run.outcome = runCommand(op);
      run.operations = faults.operations();
      run.calls = faults.log();
    }
    run.after = readTree(driveC);
    freshStart();  // a kill ends everything the process held
    return run;
  }

  // What the next start of kav reads: DIRS.DAT, every area's list, KAV.CFG,
  // each as the file on disk holds it.
  void expectNextStartReadsWholeFiles(const FileTree& disk, const std::string& at) {
    testing::ExitOutcome end = testing::runUntilExit([&] {
      startKav();
      const std::string areas = fileIn(disk, "WWIV/DATA/DIRS.DAT").value_or("");
      ASSERT_EQ(kavBoard().areaCount(), areas.size() / data::kAreaRecordSize) << at;
      for (unsigned i = 0; i < kavBoard().areaCount(); ++i) {
        data::AreaRecord area;
        ASSERT_TRUE(kavBoard().readArea(i, area)) << at;
        const std::string listed = "WWIV/DATA/" + data::fieldText(area.fileName) + ".DIR";
        const std::optional<std::string> bytes = fileIn(disk, listed);
        EXPECT_EQ(kavList().open(kavBoard(), data::AreaNumber::fromIndex(i)), bytes.has_value())
            << at << ", " << listed;
        if (bytes && bytes->size() >= data::kFileRecordSize) {
          data::FileRecord header;
          kavList().readEntry(0, header);
          EXPECT_EQ(kavList().entryCount(), data::headerEntryCount(data::decodeFileRecord(
                                                data::ConstFileBytes(bytes->data(), data::kFileRecordSize))))
              << at << ", " << listed;
        }
        kavList().close();
      }
      settings::Settings settings;
      settings::SettingsFileRead read = loadSettingsFile(settings);
      if (fileIn(disk, "WWIV/KAV.CFG")) {
        EXPECT_EQ(read.state, settings::SettingsFileState::complete) << at;
        const std::string cfg = *fileIn(disk, "WWIV/KAV.CFG");
        EXPECT_EQ(std::string(settings.record.begin(), settings.record.end()), cfg) << at;
      }
    });
    EXPECT_FALSE(end.exited) << at << ": " << end.standardError;
    freshStart();
  }

  // Every file old or new; a failure that kept the old version cleans up
  // after itself.  (When the new version is in place, a temporary whose
  // removal was the failing step is harmless: the next rewrite overwrites
  // it.)
  Versions expectOldOrNew(const WriteOperation& op, const CommandRun& run, const FileTree& clean, bool killed,
                          const std::string& at) {
    // A strict failure ends the run where it happens, as a kill does.
    const Versions v = compareVersions(op, run.before, clean, run.after, killed || run.outcome.ended);
    for (const std::string& problem : v.problems) ADD_FAILURE() << at << ": " << problem;
    EXPECT_TRUE(killed || v.allNew || !v.temporaryLeft) << at << ": a temporary file outlived a failure";
    return v;
  }

  static int failures() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
  }

  std::uint64_t prove(const WriteOperation& op) {
    const int failuresBefore = failures();
    const CommandRun clean = runOnce(op, Fault::none, 0);
    EXPECT_FALSE(clean.outcome.failed()) << op.name << ": " << clean.outcome.told;
    bool changedSomething = false;
    for (const std::string& path : op.changes)
      changedSomething |= fileIn(clean.before, path) != fileIn(clean.after, path);
    EXPECT_TRUE(changedSomething) << op.name << ": a clean run changed none of its files";
    expectOldOrNew(op, clean, clean.after, false, op.name + ", clean run");

    std::uint64_t tried = 0;
    for (Fault fault : {Fault::failAt, Fault::crashAfter}) {
      for (std::uint64_t k = 0; k < clean.operations; ++k) {
        // Operation k + 1 fails, or the process dies after operation k.
        const std::uint64_t at = fault == Fault::failAt ? k + 1 : k;
        const CommandRun run = runOnce(op, fault, at);
        const bool killed = fault == Fault::crashAfter;
        // The call that failed, or the last one done before the kill.
        const testing::FaultFileSystem::Call& call = run.calls.at(at == 0 ? 0 : at - 1);
        const std::string where = op.name + (killed ? ", killed after operation " : ", operation failing: ") +
                                  std::to_string(at) + " of " + std::to_string(clean.operations) +
                                  (at == 0 ? "" : " (" + call.kind + " " + call.path + ")");
        EXPECT_EQ(differences(run.before, clean.before), std::vector<std::string>{})
            << where << ": the setup is not the same every time";
        const Versions v = expectOldOrNew(op, run, clean.after, killed, where);
        // A failure that kept the new version from the disk is told, with
        // two exceptions.  A failing read that made the command do nothing
        // at all leaves the board as it was.  A failing existence test or
        // directory search answers "not there", as on DOS, and the command
        // does what it does for a missing file (the versions are checked
        // all the same).
        const bool search = call.kind == "info" || call.kind == "link info" || call.kind == "list";
        const bool mustTell = call.changesDisk ? !v.allNew : !search && !v.allNew && !v.allOld;
        if (!killed && mustTell) {
          EXPECT_TRUE(run.outcome.failed() && !run.outcome.told.empty())
              << where << ": the new version is not there, and nobody was told";
        }
        expectNextStartReadsWholeFiles(run.after, where);
        if (killed && (v.allOld || op.runAgainCompletes)) {
          // Whatever temporary file the kill left, and whatever part of the
          // work, the command done again now is the command done once.
          const CommandRun again = runOnce(op, Fault::none, 0, false);
          EXPECT_FALSE(again.outcome.failed()) << where << ", run again: " << again.outcome.told;
          for (const std::string& path : op.changes)
            EXPECT_EQ(fileIn(again.after, path), fileIn(clean.after, path)) << where << ", run again: " << path;
          // A temporary file a kill left once its file's new version was in
          // place stays until that file is rewritten again (it is never
          // read): the run again may have nothing more to write there.
          for (const std::string& path : op.temporaries) {
            if (!v.allOld) continue;
            EXPECT_FALSE(fileIn(again.after, path)) << where << ", run again: " << path << " left behind";
          }
        }
        ++tried;
        if (failures() > failuresBefore) return tried;  // a row's first fault is enough to see
      }
    }
    return tried;
  }
};

// One test per row of the table, so that the rows run side by side.
TEST_P(CrashMatrixTest, OldOrNewFilesAtEveryFailureAndCrashPoint) {
  const WriteOperation& op = writeOperations().at(GetParam());
  const std::uint64_t tried = prove(op);
  pointsInAll() += tried;
  std::cout << "[ crash matrix ] " << op.name << ": " << tried << " failure and crash points\n";
  RecordProperty("crash points", std::to_string(tried));
}

std::string rowName(const ::testing::TestParamInfo<std::size_t>& info) {
  return testName(writeOperations().at(info.param));
}

INSTANTIATE_TEST_SUITE_P(WriteOperations, CrashMatrixTest, ::testing::ValuesIn(rowNumbers()), rowName);

}  // namespace
}  // namespace kav::reliability
