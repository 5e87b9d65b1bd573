// KAV.CFG on the disk: kav's strict start-up read, kavcfg's careful one, and
// the crash-safe write both share.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "settings/settings.h"
#include "settings/settings_bytes.h"
#include "support/board_fixture.h"
#include "support/exit_trap.h"
#include "support/fault_file_system.h"

namespace kav::settings {
namespace {

using test::handMadeDefaults;
using test::noiseRecord;

std::string asBytes(const SettingsRecord& record) { return std::string(record.begin(), record.end()); }

class SettingsFileTest : public testing::BoardFixture {};

// readSettings answers false when it had to create KAV.CFG and true when it found one, so the two
// calls below expect different results. KAV.$$$ must be gone after the first call, since no
// temporary file may outlast a finished write.
TEST_F(SettingsFileTest, FirstStartCreatesTheDefaultFile) {
  Settings settings;
  EXPECT_FALSE(readSettings(settings));
  EXPECT_EQ(readBytes("KAV.CFG"), asBytes(handMadeDefaults()));
  EXPECT_FALSE(fileThere("KAV.$$$"));
  EXPECT_EQ(settings.explodeDelay, 5);
  EXPECT_EQ(settings.archiveTypes[1].extension, "LZH");

  // The next start reads what the first one wrote.
  Settings again;
  EXPECT_TRUE(readSettings(again));
  EXPECT_EQ(again, settings);
}

TEST_F(SettingsFileTest, AnExistingFileIsReadAsItIsAndWrittenBackFieldForField) {
  const SettingsRecord noise = noiseRecord();
  // The tail makes the file longer than one record. The read has to accept that and take the
  // leading record as it stands, and the write further down has to bring the file back to 8192
  // bytes, without the tail.
  writeBytes("KAV.CFG", asBytes(noise) + "tail beyond the record");
  Settings settings;
  EXPECT_TRUE(readSettings(settings));
  EXPECT_EQ(settings.record, noise);

  // Three fields change, while explodingWindows and explodeDelay keep their noise values. The
  // comparison after the second read therefore covers edited fields and untouched ones alike.
  settings.archiveTypes[4].extension = "RAR";
  settings.scannerPath = "C:\\AV\\SCAN.EXE";
  settings.squeakyWindows = 1;
  IoFailure failure;
  ASSERT_TRUE(writeSettingsFile(settings, failure));
  EXPECT_EQ(readBytes("KAV.CFG").size(), 8192u);

  Settings read;
  ASSERT_TRUE(readSettings(read));
  EXPECT_EQ(read.archiveTypes, settings.archiveTypes);
  EXPECT_EQ(read.scannerPath, settings.scannerPath);
  EXPECT_EQ(read.explodingWindows, settings.explodingWindows);
  EXPECT_EQ(read.squeakyWindows, 1);
  EXPECT_EQ(read.explodeDelay, settings.explodeDelay);
}

TEST_F(SettingsFileTest, AFailingStartUpReadOrCreationEndsKav) {
  const std::string shortFile(100, 'x');
  const struct {
    const char* name;
    bool shortFileThere;  // else no KAV.CFG at the start
    std::function<void(testing::FaultFileSystem&)> arm;
    int code;
  } cases[] = {
      {"shorter than a record", true, [](testing::FaultFileSystem&) {}, 100},
      {"cannot be created", false, [](testing::FaultFileSystem& f) { f.failRenames(dos::accessDenied); }, 5},
      {"disk full while creating", false, [](testing::FaultFileSystem& f) { f.diskFullAfter(4000); }, 101},
  };
  // Each row arms its fault, runs the start-up read until it ends the program, then checks exit
  // code, message and disk. The 4000 bytes allowed in the last row are fewer than the 8192 of a
  // record, so creation breaks off in the middle of the data.
  for (const auto& c : cases) {
    // The first row leaves its short file behind. Without this removal the creation rows would
    // find a KAV.CFG and not try to create one.
    std::filesystem::remove(hostPath("KAV.CFG"));
    if (c.shortFileThere) writeBytes("KAV.CFG", shortFile);
    testing::ExitOutcome outcome;
    {
      // The inner block ends the fault file system's life before the checks below look at the
      // disk.
      testing::FaultFileSystem faults;
      c.arm(faults);
      outcome = testing::runUntilExit([] {
        Settings settings;
        readSettings(settings);
      });
    }
    EXPECT_TRUE(outcome.exited) << c.name;
    EXPECT_EQ(outcome.code, c.code) << c.name;
    EXPECT_NE(outcome.standardError.find("Runtime error " + std::to_string(c.code)), std::string::npos)
        << c.name << ": " << outcome.standardError;
    // A file that is too short must stay byte for byte as it was, while a failed creation must not
    // leave a partial KAV.CFG.
    if (c.shortFileThere) {
      EXPECT_EQ(readBytes("KAV.CFG"), shortFile) << c.name;
    } else {
      EXPECT_FALSE(fileThere("KAV.CFG")) << c.name;
    }
    EXPECT_FALSE(fileThere("KAV.$$$")) << c.name;
  }
}

TEST_F(SettingsFileTest, TheCarefulReadTellsWhatItFoundAndWritesNothing) {
  Settings settings;
  SettingsFileRead found = loadSettingsFile(settings);
  EXPECT_EQ(found.state, SettingsFileState::missing);
  EXPECT_EQ(settings.record, handMadeDefaults());
  EXPECT_FALSE(fileThere("KAV.CFG"));

  // Half a noise record: the 4130 bytes found must win, and the remaining 4062 of the 8192 come
  // from the defaults. The expected record is built the same way, by copying the prefix over the
  // defaults.
  const std::string prefix = asBytes(noiseRecord()).substr(0, 4130);
  writeBytes("KAV.CFG", prefix);
  found = loadSettingsFile(settings);
  EXPECT_EQ(found.state, SettingsFileState::tooShort);
  EXPECT_EQ(found.bytesFound, 4130u);
  SettingsRecord completed = handMadeDefaults();
  std::copy(prefix.begin(), prefix.end(), completed.begin());
  EXPECT_EQ(settings.record, completed);
  EXPECT_EQ(readBytes("KAV.CFG"), prefix);

  writeBytes("KAV.CFG", asBytes(noiseRecord()));
  found = loadSettingsFile(settings);
  EXPECT_EQ(found.state, SettingsFileState::complete);
  EXPECT_EQ(settings.record, noiseRecord());

  // Whichever step fails, the result is the file's record or a refusal that
  // leaves the settings alone -- never the defaults in place of the file.
  std::uint64_t steps = 0;
  {
    // A run without faults counts the file operations of one read, which gives the loop below its
    // upper bound. The complete file written above must stay in place for both, or the counts
    // would not match.
    testing::FaultFileSystem counting;
    loadSettingsFile(settings);
    steps = counting.operations();
  }
  bool refusedOnce = false;
  for (std::uint64_t k = 1; k <= steps; ++k) {
    // Fresh defaults in each round make a refusal that had already changed the settings visible,
    // because the file holds noise.
    Settings loaded = defaultSettings();
    {
      testing::FaultFileSystem faults;
      faults.failOperation(k, dos::accessDenied);
      found = loadSettingsFile(loaded);
    }
    if (found.state == SettingsFileState::unreadable) {
      refusedOnce = true;
      EXPECT_EQ(found.failure.code, dos::accessDenied) << "fault at step " << k;
      EXPECT_EQ(loaded, defaultSettings()) << "fault at step " << k;
    } else {
      // Some steps may fail without harm to the read, but then the whole record must have arrived.
      // A fault reported as missing or tooShort fails here, since the caller would take defaults
      // for the user's file.
      EXPECT_EQ(found.state, SettingsFileState::complete) << "fault at step " << k;
      EXPECT_EQ(loaded.record, noiseRecord()) << "fault at step " << k;
    }
  }
  // Without this the loop would also pass if no fault reached the read, or if the count of steps
  // were 0.
  EXPECT_TRUE(refusedOnce);
}

TEST_F(SettingsFileTest, AFailedWriteLeavesTheOldFile) {
  writeBytes("KAV.CFG", asBytes(noiseRecord()));
  Settings settings = defaultSettings();
  IoFailure failure;
  {
    testing::FaultFileSystem faults;
    // 8000 bytes is just short of the 8192 needed, so the write fails near its end, when most of
    // the new data is already out.
    faults.diskFullAfter(8000);
    EXPECT_FALSE(writeSettingsFile(settings, failure));
  }
  EXPECT_EQ(failure.code, dos::diskWriteError);
  EXPECT_EQ(readBytes("KAV.CFG"), asBytes(noiseRecord()));
  EXPECT_FALSE(fileThere("KAV.$$$"));
}

}  // namespace
}  // namespace kav::settings
