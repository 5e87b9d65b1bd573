// kav's start-up checks: the banner from the real program in a board
// directory (it needs no terminal), the rest of the start-up in this process
// on a headless screen (the real program at a terminal: tests/e2e).
#include <gtest/gtest.h>

#include "app/startup.h"
#include "data/area_list.h"
#include "frame/screen_frame.h"
#include "platform/headless_screen.h"
#include "support/board_fixture.h"
#include "support/exit_trap.h"
#include "support/fault_file_system.h"
#include "support/program_run.h"

namespace kav {
namespace {

class KavStartupTest : public testing::BoardFixture {
 protected:
  testing::ProgramRun runKav(const std::string& lang = "C") {
    testing::ProgramOptions options;
    options.environment = {{"KAV_DRIVE_C", driveC}, {"LANG", lang}, {"LC_ALL", ""}, {"LC_CTYPE", ""}};
    return testing::runProgram(KAV_PATH, board, options);
  }

  // The run in this process, on a headless screen that gets `keys`.
  testing::ExitOutcome runInProcess(std::initializer_list<platform::KeyCode> keys = {}) {
    return testing::runUntilExit([keys] {
      platform::exitProgram(app::runKav([keys] {
        auto screen = std::make_unique<platform::HeadlessScreen>(25);
        screen->feed(keys);
        return app::ScreenOpening{std::move(screen), {}};
      }));
    });
  }

  static std::string config(std::string_view dataDir) {
    std::string record(5148, '\0');
    record.replace(204, dataDir.size(), dataDir);
    return record;
  }
};

constexpr const char* kBanner = "KAV v1.00\xE1 - file area manager for WWIV bulletin boards";
constexpr const char* kNotice = "CONFIG.DAT not found: start KAV in the board's main directory.";

TEST_F(KavStartupTest, WithoutConfigurationPrintsTheBannerAndEndsWithOne) {
  const struct {
    const char* lang;
    std::string banner;
  } cases[] = {
      {"C", kBanner},
      {"C.UTF-8", "KAV v1.00\xC3\x9F - file area manager for WWIV bulletin boards"},  // the beta sign in UTF-8
  };
  for (const auto& k : cases) {
    testing::ProgramRun run = runKav(k.lang);
    EXPECT_EQ(run.status, 1) << k.lang;
    EXPECT_EQ(run.standardOutput, "\n" + k.banner + "\n" + kNotice + "\n") << k.lang;
    EXPECT_EQ(run.standardError, "") << k.lang;
  }
  makeDirectories("CONFIG.DAT");  // a directory of that name does not count
  testing::ProgramRun run = runKav();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standardOutput, "\n" + std::string(kBanner) + "\n" + kNotice + "\n");
}

TEST_F(KavStartupTest, WithoutAreaListEndsWithOneSilently) {
  writeBytes("CONFIG.DAT", config("C:\\WWIV\\DATA"));
  makeDirectories("DATA");
  ::testing::internal::CaptureStdout();
  testing::ExitOutcome run = runInProcess();
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(run.standardError, "");
}

TEST_F(KavStartupTest, WithBoardFilesEndsCleanly) {
  const char* dataDirs[] = {"DATA", "C:\\WWIV\\DATA\\", "c:data", ""};
  for (const char* dataDir : dataDirs) {
    writeBytes("CONFIG.DAT", config(dataDir));
    writeBytes(std::string(*dataDir ? "DATA/" : "") + "DIRS.DAT", std::string(141 * 2, '\0'));
    ::testing::internal::CaptureStdout();
    testing::ExitOutcome run = runInProcess({platform::key::esc, platform::keyFor('y')});
    EXPECT_EQ(run.code, 0) << dataDir << run.standardError;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << dataDir;
    bbs().closeAreaList();
  }
}

// Not a missing area list: the operator is told which variable to set.
TEST_F(KavStartupTest, DataDirectoryOnAnUnmappedDriveNamesTheVariableToSet) {
  writeBytes("CONFIG.DAT", config("E:\\DATA"));
  testing::ExitOutcome run = runInProcess();
  EXPECT_EQ(run.code, 3);
  EXPECT_EQ(run.standardError,
            "Runtime error 3: open E:\\DATA\\DIRS.DAT (path not found; Drive E: is not mapped: set KAV_DRIVE_E)\n");
}

// A strict failure of the area list's open, with the file system failing on
// purpose (the real program on a read-only DIRS.DAT: tests/e2e).
TEST_F(KavStartupTest, StrictFailureOfTheAreaListOpenEndsWithItsNumber) {
  writeBytes("CONFIG.DAT", config("DATA"));
  writeBytes("DATA/DIRS.DAT", std::string(141, '\0'));
  const struct {
    DosError code;
    const char* says;
  } cases[] = {
      {dos::accessDenied, "Runtime error 5: open DATA\\DIRS.DAT (access denied)"},
      {dos::tooManyOpenFiles, "Runtime error 4: open DATA\\DIRS.DAT (too many open files)"},
  };
  for (const auto& k : cases) {
    testing::FaultFileSystem faults;
    faults.failOpens("/DIRS.DAT", k.code);
    testing::ExitOutcome out = runInProcess();
    EXPECT_TRUE(out.exited);
    EXPECT_EQ(out.code, k.code);
    EXPECT_EQ(out.standardError, std::string(k.says) + "\n");
    bbs().closeAreaList();
  }
}

}  // namespace
}  // namespace kav
