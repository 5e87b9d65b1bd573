/*
 * Checks what readBbsConfig makes of the settings file that each test first writes to the
 * fixture's board. Binary contents come from configWith, JSON ones are literal text. Where
 * config.json is present it is the file that counts, so the tests of the binary layout never write
 * one. An empty optional means there is no settings file to read; a config.json without a usable
 * data directory still gives a value, with `problem` filled in.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/bbs_config.h"
#include "platform/io_errors.h"
#include "support/board_bytes.h"
#include "support/board_fixture.h"

namespace kav::data {

using namespace testing;  // the board's bytes

namespace {

class BbsConfigTest : public testing::BoardFixture {};

std::string configWith(std::string_view field, std::size_t size = 5148) {
  std::string record(5148, '\0');
  putBytes(record, 204, field);
  // 204 + 79 = 283, the first byte after the field: a reader that takes more than 79 bytes picks
  // this text up.
  putBytes(record, 283, "not part of the data directory");
  // Resized last, so the field is laid down before a short file is cut. With size 210 the bytes
  // 204 to 209 remain, enough for DATA and its NUL; with 100 the field is gone.
  record.resize(size);
  return record;
}

TEST_F(BbsConfigTest, TakesTheDataDirectoryAtOffset204) {
  const std::string seventyNine(79, 'D');
  const struct {
    std::string file;
    const char* dataDir;
  } cases[] = {
      {configWith("C:\\WWIV\\DATA"), "C:\\WWIV\\DATA\\"},
      {configWith("C:\\WWIV\\DATA\\"), "C:\\WWIV\\DATA\\"},
      {configWith("D:"), "D:"},
      {configWith(""), ""},
      {configWith("DATA\\\0JUNK"), "DATA\\"},
      {configWith(seventyNine + "EXTRA"), nullptr},  // no NUL in 79 bytes: all 79 count
      {configWith("DATA", 210), "DATA\\"},           // short file, read as far as it goes
      {configWith("DATA", 100), ""},
      {"", ""},
  };
  for (const auto& k : cases) {
    writeBytes("CONFIG.DAT", k.file);
    const std::optional<BbsConfig> config = readBbsConfig();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->dataDir, k.dataDir ? k.dataDir : seventyNine + "\\") << k.file.size();
  }
}

TEST_F(BbsConfigTest, MissingOrADirectoryIsNotFound) {
  EXPECT_FALSE(readBbsConfig());
  makeDirectories("CONFIG.DAT");
  EXPECT_FALSE(readBbsConfig());
}

TEST_F(BbsConfigTest, ReadOnlyConfigurationIsRead) {
  writeBytes("CONFIG.DAT", configWith("DATA"));
  // With the owner's read bit alone, an open that also asks for write access is normally refused.
  std::filesystem::permissions(hostPath("CONFIG.DAT"), std::filesystem::perms::owner_read);
  const std::optional<BbsConfig> config = readBbsConfig();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->dataDir, "DATA\\");
}

// WWIV 5.x keeps its settings in config.json: the data directory relative
// to the main directory, with '/' between its parts, and the most areas.
TEST_F(BbsConfigTest, TakesTheDataDirectoryTheDownloadsAndTheAreaLimitFromConfigJson) {
  // The separator added to datadir follows the ones it has: "bbs/data" gets '/', "data" with none
  // gets a backslash. max_dirs falls back to 64 when absent or negative, and 0 becomes 1.
  const struct {
    const char* json;
    const char* dataDir;
    unsigned maxAreas;
    const char* downloadsDir = "";
  } cases[] = {
      {R"({"version": 1, "config": {"datadir": "data", "max_dirs": 128, "dloadsdir": "dloads"}})", "data\\", 128,
       "dloads/"},
      {R"({"config": {"datadir": "data/", "dloadsdir": "files/dl/"}})", "data/", 64, "files/dl/"},
      {R"({"config": {"datadir": "bbs/data", "max_dirs": 500}})", "bbs/data/", 500},
      {R"({"config": {"datadir": "", "max_dirs": -3, "dloadsdir": 7}})", "", 64},
      {R"({"config": {"datadir": "data", "max_dirs": 0}})", "data\\", 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.json);
    writeBytes("config.json", k.json);
    const std::optional<BbsConfig> config = readBbsConfig();
    ASSERT_TRUE(config);
    // A dloadsdir of the wrong type and an empty datadir both pass without a problem.
    EXPECT_EQ(config->problem, "");
    EXPECT_EQ(config->dataDir, k.dataDir);
    EXPECT_EQ(config->maxAreas, k.maxAreas);
    EXPECT_EQ(config->downloadsDir, k.downloadsDir);
  }
}

TEST_F(BbsConfigTest, ConfigJsonIsTheOneReadWhateverTheCaseOfTheNames) {
  writeBytes("config.dat", configWith("OLD"));
  EXPECT_EQ(readBbsConfig()->dataDir, "OLD\\") << "config.dat, as WWIV 5.x spells it";
  // config.dat stays on the board, so OLD would show here if the binary file still won.
  writeBytes("CONFIG.JSON", R"({"config": {"datadir": "data"}})");
  EXPECT_EQ(readBbsConfig()->dataDir, "data\\") << "config.json beside it is the one the board reads";
}

TEST_F(BbsConfigTest, AConfigJsonWithoutADataDirectoryIsAProblemNamed) {
  writeBytes("CONFIG.DAT", configWith("DATA"));  // not taken over config.json
  for (const char* json :
       {"{\"config\": {\"datadir\": ", "[1, 2]", "{\"config\": {\"datadir\": 7}}", "{\"config\": {}}", ""}) {
    SCOPED_TRACE(json);
    writeBytes("config.json", json);
    const std::optional<BbsConfig> config = readBbsConfig();
    // The optional is filled even though nothing usable was read, so a caller has to look at
    // `problem` as well.
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->problem.starts_with("config.json ")) << config->problem;
    EXPECT_TRUE(config->problem.ends_with(": kav cannot tell where the board's data directory is.")) << config->problem;
  }
}

}  // namespace
}  // namespace kav::data
