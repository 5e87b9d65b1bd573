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
  putBytes(record, 283, "not part of the data directory");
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
  std::filesystem::permissions(hostPath("CONFIG.DAT"), std::filesystem::perms::owner_read);
  const std::optional<BbsConfig> config = readBbsConfig();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->dataDir, "DATA\\");
}

}  // namespace
}  // namespace kav::data
