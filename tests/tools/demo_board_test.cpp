// The demo board is a board kav can work on: every list entry has its file
// with the recorded size and date, descriptions match their flags, and the
// archives are valid.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "data/area_list.h"
#include "data/bbs_config.h"
#include "data/open_list.h"
#include "data/text_cut.h"
#include "platform/dos_path.h"
#include "support/board_fixture.h"
#include "tools/demo_board.h"
#include "tools/zip_writer.h"

namespace kav::tools {
namespace {

namespace fs = std::filesystem;

class DemoBoardTest : public testing::BoardFixture {
 protected:
  // A failed write is recorded as a test failure, but the path is still returned and the test goes
  // on.
  std::string writeBoard(const std::string& name) {
    std::string dir = root + "/" + name, problem;
    EXPECT_TRUE(writeDemoBoard(dir, problem)) << problem;
    return dir;
  }

  static std::string contentOf(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The name fields of the entries of an .EXT file.
  static std::set<std::string> extNames(const std::string& bytes) {
    std::set<std::string> names;
    // An entry is a 13-byte name, a two-byte length with the low byte first, then the text. Length
    // bytes 2C 01 mean 44 + 256 = 300, so the next entry starts 315 bytes on. A length that runs
    // past the end fails the expectation and also ends the loop.
    for (std::size_t at = 0; at + 15 <= bytes.size();) {
      names.insert(bytes.substr(at, 13));
      std::size_t length = std::uint8_t(bytes[at + 13]) | (std::uint8_t(bytes[at + 14]) << 8);
      at += 15 + length;
      EXPECT_LE(at, bytes.size());
    }
    return names;
  }
};

// Walks the generated board through kav's own readers and checks each entry against the file on
// disk and the .EXT file beside its list. The counters gathered on the way show at the end that
// the special cases really occurred.
TEST_F(DemoBoardTest, EveryEntryHasItsFileDateAndDescription) {
  const std::string dir = writeBoard("demo");
  // readBbsConfig takes no path, so the current directory is set first; the data directory it
  // yields must be in use before the area list is opened.
  platform::setCurrentDirectory(dir);
  setEnv("KAV_DRIVE_C", dir + "/C");
  const std::optional<data::BbsConfig> config = data::readBbsConfig();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->dataDir, "DATA\\");
  useDataDirectory(config->dataDir);
  EXPECT_EQ(fs::file_size(dir + "/CONFIG.DAT"), 5148u);
  EXPECT_TRUE(fs::is_directory(dir + "/C/UTIL"));
  bbs().openAreaList();
  ASSERT_EQ(bbs().areaCount(), 8);

  std::string names;
  unsigned biggest = 0, headerOnly = 0, missing = 0, flagged = 0;
  for (unsigned area = 0; area < 8; ++area) {
    data::AreaRecord record;
    ASSERT_TRUE(bbs().readArea(area, record));
    names += data::fieldText(record.name);
    const std::string directory = bbs().areaDirectory(data::AreaNumber::fromIndex(area));
    EXPECT_EQ(directory.rfind("C:\\FILES\\", 0), 0u) << directory;
    EXPECT_TRUE(platform::directoryExists(directory)) << directory;
    // A list that won't open is counted rather than failed here; the total is checked after the
    // loop.
    if (!openList().open(bbs(), data::AreaNumber::fromIndex(area))) {
      ++missing;
      continue;
    }
    const unsigned count = openList().entryCount();
    // The extra record is the header at index 0, which is why the entries below run from 1 to
    // count.
    EXPECT_EQ(openList().file().recordCount(), count + 1u);
    if (count == 0) ++headerOnly;
    biggest = std::max(biggest, count);
    // The last three characters of the list's path give way to EXT. If that file doesn't exist,
    // contentOf returns an empty string and the set is empty, so no entry of the area may carry
    // the flag.
    const std::string extPath = data::leftCut(openList().path().size() - 3, openList().path()) + "EXT";
    const std::set<std::string> described = extNames(contentOf(platform::resolveDosPath(extPath).path));
    for (unsigned i = 1; i <= count; ++i) {
      data::FileRecord entry;
      ASSERT_TRUE(openList().readEntry(i, entry));
      // The name field is padded with blanks, the name on disk is not: "FOO     .ZIP" becomes
      // "FOO.ZIP".
      const std::string plain = data::stripChar('A', ' ', data::fieldText(entry.fileName));
      std::uint64_t size = 0;
      EXPECT_TRUE(platform::measureFile(platform::joinPlainName(directory, plain), size)) << plain;
      EXPECT_EQ(size, std::uint64_t(entry.size)) << plain;
      // 43200 is 12 * 3600: the stamp must be noon UTC, which falls on the same calendar day in
      // zones less than twelve hours away.
      EXPECT_EQ(entry.dateSeconds % 86400, 43200u) << plain;
      // Compares all 13 raw bytes, padding included, because extNames stores them uncut.
      const bool hasText = described.count(std::string(entry.fileName.data(), 13)) > 0;
      // Works both ways: a flag without a text fails, and so does a text without a flag.
      EXPECT_EQ((entry.mask & data::kDosEraDescribedFlag) != 0, hasText) << plain;
      flagged += hasText;
      const std::string date = data::fieldText(entry.date);
      EXPECT_TRUE(date.size() == 8 && date[2] == '/' && date[5] == '/') << date;
    }
    openList().close();
  }
  // Exactly one area must be empty and exactly one must lack its list. The flagged count keeps the
  // check above from passing on a board without any descriptions.
  EXPECT_EQ(biggest, 2000u);
  EXPECT_EQ(headerOnly, 1u);
  EXPECT_EQ(missing, 1u);
  EXPECT_GT(flagged, 0u);
  // The names of all eight areas were joined, so each of these non-ASCII bytes may come from a
  // different area.
  for (char national : {'\x84', '\x94', '\x81'}) EXPECT_NE(names.find(national), std::string::npos);
}

TEST_F(DemoBoardTest, SameBytesEveryTimeAndNeverOverAnExistingBoard) {
  const std::string a = writeBoard("a"), b = writeBoard("b");
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(a)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), a).string();
    std::ifstream x(entry.path(), std::ios::binary), y(b + "/" + relative, std::ios::binary);
    ASSERT_TRUE(y) << relative;
    // The form of std::equal with both end iterators also fails when one file is merely a prefix
    // of the other.
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(x), {}, std::istreambuf_iterator<char>(y), {})) << relative;
    ++files;
  }
  // Keeps the comparison from passing on a nearly empty tree.
  EXPECT_GT(files, 2000u);
  std::string problem;
  // Board a still exists from above, so writing there again must be refused with a message.
  EXPECT_FALSE(writeDemoBoard(a, problem));
  EXPECT_NE(problem.find("already holds a board"), std::string::npos);
}

TEST(ZipWriter, WritesArchivesUnzipAccepts) {
  // The standard check value of CRC-32 for these nine digits.
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
  // The process id keeps test processes running at the same time out of each other's folder.
  const std::string dir = fs::temp_directory_path() / ("kav-zip-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const struct {
    const char* name;
    std::vector<ZipMember> members;
    std::string comment;
  } cases[] = {
      {"ONE.ZIP", {{"A.TXT", "hello\r\n", 0x1B8E, 0x6000}}, ""},
      {"TWO.ZIP", {{"A.TXT", "x", 0x1B8E, 0}, {"B.DOC", std::string(5000, 'b'), 0x1B8E, 0}}, "A comment"},
      {"EMPTY.ZIP", {{"E.TXT", "", 0x1B8E, 0}}, ""},
  };
  for (const auto& k : cases) {
    const std::string path = dir + "/" + k.name;
    // The temporary stream is destroyed at the end of this statement, so the archive is flushed
    // and closed before unzip reads it.
    std::ofstream(path, std::ios::binary) << makeZip(k.members, k.comment);
    // unzip -t checks the stored CRCs without extracting. A missing unzip also gives a nonzero
    // status and fails the test.
    EXPECT_EQ(std::system(("unzip -tqq " + path + " >/dev/null 2>&1").c_str()), 0) << k.name;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kav::tools
